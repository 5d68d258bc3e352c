#pragma once
// The single advertising front that every "watch" button talks to. A requester
// sets the one-shot callbacks just before a request (OnRewardedVideoSuccess, and
// OnRewardedVideoFail where it must restore its buttons); the front invokes each
// at most once and clears it before calling. The game runs in the no-ads state:
// no banner ever, and interstitials only where the player asks for one
// (`forceShow`). The front drives an advert network through two IAdUnit objects
// (rewarded and interstitial), each behind its per-format object (RewardAdImpl,
// InterstitialAdImpl); a provider supplies the network. Advert unit ids and keys
// are settings and never appear in log lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/core/GameEvent.h"
#include "game/services/AdPlacements.h"

namespace qm {

class EventManager;
class EventParam;
class ExperienceManager;
class GameConfig;
class RewardAdImpl;
class InterstitialAdImpl;

// What an advert network tells about one advert.
struct AdInfo {
  std::string networkName;
  std::string placement;
  std::string adFormat;
  std::string adUnitIdentifier;
  double revenue = 0;
  std::string revenuePrecision;  // "undefined" when the network does not know the revenue
};

// What an advert network tells about a failure.
struct AdError {
  int32_t code = 0;
  std::string message;
  int32_t mediatedNetworkErrorCode = 0;
  std::string mediatedNetworkErrorMessage;
};

// One advert format of an advert network: loads one advert at a time, says whether
// one is ready and shows it under a placement name. It reports through its listener.
class IAdUnit {
 public:
  struct Listener {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> hidden;
    std::function<void(const AdInfo&)> rewardReceived;  // rewarded adverts only
    std::function<void(const AdInfo&)> revenuePaid;
  };
  virtual ~IAdUnit() = default;
  virtual void SetListener(Listener listener) = 0;
  virtual void Load() = 0;
  virtual bool IsReady() const = 0;
  virtual void Show(std::string_view placement) = 0;
};

// What the front reports to the analytics front; every slot may stay empty.
struct AdAnalytics {
  // SendAdWantToShowEvent (type, placement).
  std::function<void(AdsType, Placements)> wantToShow;
  // SendAdWantToShowResultErrorEvent (type, placement, message, mediated code, code).
  std::function<void(AdsType, Placements, const std::string& message, int32_t networkCode, int32_t code)>
      wantToShowResultError;
  // SendAdWantToShowResultEvent (type, placement).
  std::function<void(AdsType, Placements)> wantToShowResult;
  // SendAdWatchedEvent (type, placement, network name).
  std::function<void(AdsType, Placements, const std::string& network)> watched;
  // SendAdRevenueEvent (network placement, network name, revenue, ad format, ad unit).
  std::function<void(const std::string& placement, const std::string& network, double revenue,
                     const std::string& format, const std::string& adUnit)>
      revenue;
  // A named event with its parameters ("init_ads_system_start", "reward_video_ads_started", ...).
  std::function<void(const std::string& name, const EventParam& params)> event;
};

class AdProvider : public eng::Component {
 public:
  using Placements = qm::Placements;

  static constexpr const char* MESSAGE_INTERNET_NOT_REACHABILITY = "Internet isn't reachability!";
  static constexpr const char* MESSAGE_ADS_SYSTEM_NOT_READY = "Ads system not ready!";
  static constexpr const char* INTERSTITIAL_COUNTER = "interstitial_counter";
  static constexpr const char* PLACEMENT = "ShowFrom";
  static constexpr const char* SHOWN_INTERSTITIAL = "ShownInterstitial";
  static constexpr int32_t NoErrorCode = -666;
  // Seconds after an advert closed before a non-forced interstitial may show.
  static constexpr double INTERSTITIAL_PAUSE = 15;
  // Interstitials never show below this level, forced or not.
  static constexpr int32_t INTERSTITIAL_MIN_LEVEL = 2;

  AdProvider();
  ~AdProvider() override;

  // Counts the interstitial pause down.
  void Update() override;
  void OnDestroy() override;

  // --- Services (looked up in the registry by Init unless set before).
  GameConfig* gameConfig = nullptr;
  EventManager* eventManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  AdAnalytics analytics;
  // Whether the device reports internet reachability; reachable when empty.
  std::function<bool()> reachability;

  // --- State.
  bool isInit = false;
  bool bannerIsShow = false;
  double lastTimeShowInterstitial = 0;  // seconds left before a non-forced interstitial may show
  bool noAdsMode = false;
  Placements Placement = Placements::BANNER;  // of the latest request

  // --- Callbacks. OnRewardedVideoLoaded is called on every load and never cleared;
  // the others are one-shot: set just before a request, cleared before being called.
  std::function<void()> OnRewardedVideoLoaded;
  std::function<void()> OnRewardedVideoSuccess;
  std::function<void()> OnRewardedVideoFail;
  std::function<void()> OnInterstitialShown;
  std::function<void()> OnInterstitialDismissed;

  bool IsInit() const { return isInit; }
  bool IsNoAdsMode() const { return noAdsMode; }

  // --- The front.
  virtual bool IsRewardedVideoLoaded() const;
  virtual bool IsInterstitialLoaded() const;
  // Looks up the services, listens for BANNER_LOADED, and (adverts enabled) starts the
  // advert network; when it is up, both formats start loading. Once per provider.
  virtual void Init();
  // Shows a ready rewarded advert (and loads the next one at once); without one, loads,
  // reports the failed wish and invokes OnRewardedVideoFail. Adverts disabled: nothing.
  virtual void ShowRewardedVideo(Placements placement);
  // No banner exists in the no-ads state: nothing happens.
  virtual void EnableBanner(bool sendEvent, bool now);
  // Clears bannerIsShow (raising BANNER_HIDDEN with `sendEvent`); nothing before Init.
  virtual void DisableBanner(bool sendEvent);
  // Interstitials: refused with adverts disabled, below level 2 (forced too), during
  // the pause after an advert and in the no-ads state unless forced.
  virtual void ShowInterstitial(Placements placement, bool forceShow);
  virtual void AcceptGDRP() {}

  // A requester's wish that could not be met (nothing loaded): the wish and its failure,
  // with no message and no codes.
  void ReportWantedNotShown(AdsType type, Placements placement);

  // The pause before a non-forced interstitial starts again (15 seconds).
  void ResetADTimer();
  // Always 0: no banner is shown.
  float BannerHeight() const;
  bool IsConnected() const;

  // --- For the per-format objects: invoke-and-clear of the one-shot callbacks.
  void InvokeRewardedVideoSuccess();
  void InvokeRewardedVideoFail();
  void InvokeInterstitialShown();
  void InvokeInterstitialDismissed();
  void InvokeRewardedVideoLoaded();
  void Raise(GameEvent event);
  void SendEvent(const std::string& name);
  void SendEvent(const std::string& name, const EventParam& params);
  bool AdsEnabled() const;

  RewardAdImpl* rewardImpl() const { return rewardImpl_.get(); }
  InterstitialAdImpl* interstitialImpl() const { return interstitialImpl_.get(); }

 protected:
  // The advert network behind the front: started once; `done` is called when it is up.
  virtual void InitializeNetwork(std::function<void()> done) = 0;
  virtual IAdUnit* RewardedUnit() = 0;
  virtual IAdUnit* InterstitialUnit() = 0;
  // A short name of the network for trace lines.
  virtual std::string NetworkName() const = 0;

  void TakeServices();
  void EnableNoAdsMode();
  void OnNetworkReady();
  void OnBannerLoaded() { bannerIsShow = true; }

  std::unique_ptr<RewardAdImpl> rewardImpl_;
  std::unique_ptr<InterstitialAdImpl> interstitialImpl_;
  bool initStarted_ = false;
  bool listening_ = false;
};

// A setting in a log line: whether it is set and how long it is, never its text.
std::string RedactedSetting(std::string_view value);

}  // namespace qm
