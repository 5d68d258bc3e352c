/*
 * Starts the advert network once and sends each request either to a per-format object or to the
 * failure reports. Init takes the services and hands OnNetworkReady to the network; until that
 * callback has built the per-format objects, both loaded checks are false and requests end as
 * unmet wishes. Requesters' one-shot callbacks are fired through the Invoke methods. The pause
 * between interstitials is a countdown in lastTimeShowInterstitial, which ResetADTimer refills and
 * Update lowers.
 */
#include "game/services/AdProvider.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/services/InterstitialAdImpl.h"
#include "game/services/RewardAdImpl.h"

namespace qm {

namespace {
constexpr const char* kTag = "AdProvider: ";

// Calls a one-shot callback after clearing it, so that it may set a new one.
void InvokeAndClear(std::function<void()>& slot) {
  if (!slot) return;
  auto fn = std::move(slot);
  // A moved-from std::function has an unspecified value, so the slot is emptied explicitly;
  // otherwise a second invoke could run the same callback again.
  slot = nullptr;
  fn();
}
}  // namespace

// A 12-character setting gives "<set, 12 characters>"; the length is counted in bytes.
std::string RedactedSetting(std::string_view value) {
  if (value.empty()) return "<not set>";
  return "<set, " + std::to_string(value.size()) + " characters>";
}

AdProvider::AdProvider() = default;
AdProvider::~AdProvider() = default;

void AdProvider::OnDestroy() {
  // The per-format objects hold the network's listeners and retry timers.
  rewardImpl_.reset();
  interstitialImpl_.reset();
  // TakeServices registered OnBannerLoaded under this, so the listener has to go before the object
  // does.
  if (eventManager) eventManager->StopAllOf(this);
}

void AdProvider::Update() {
  // Unscaled time keeps the pause in real seconds when game time is slowed or stopped. The last
  // step may pass zero (0.01 left minus a 0.016 frame is -0.006), which is why the checks test for
  // greater than zero.
  if (lastTimeShowInterstitial > 0) lastTimeShowInterstitial -= engine().time.UnscaledDeltaTime();
}

bool AdProvider::AdsEnabled() const { return gameConfig && gameConfig->adsEnabled; }

void AdProvider::TakeServices() {
  if (auto* registry = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = registry->EventManager();
    if (!experienceManager) experienceManager = registry->ExperienceManager();
    if (!gameConfig) gameConfig = registry->Config();
  }
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_BANNER_LOADED, this, &AdProvider::OnBannerLoaded);
    listening_ = true;
  }
}

void AdProvider::Init() {
  if (initStarted_) {
    eng::Log::Trace(std::string(kTag) + "Init again is ignored");
    return;
  }
  // Set before the network starts, so a second Init is ignored even while the first still waits;
  // isInit turns true only in OnNetworkReady. DisableBanner, reached through EnableNoAdsMode, also
  // needs this flag.
  initStarted_ = true;
  TakeServices();
  eng::Log::Trace("try init ads");
  if (!AdsEnabled()) {
    EnableNoAdsMode();
    return;
  }
  eng::Log::Trace("*** init ads network " + NetworkName() + " ***");
  // Rewarded adverts do not look at this flag, so with adverts enabled it holds back only the
  // interstitials that are not forced.
  noAdsMode = true;
  SendEvent("init_ads_system_start");
  InitializeNetwork([this] { OnNetworkReady(); });
}

void AdProvider::EnableNoAdsMode() {
  eng::Log::Trace("EnableNoAdsMode");
  noAdsMode = true;
  DisableBanner(false);
}

void AdProvider::OnNetworkReady() {
  // A second ready report must not rebuild the per-format objects, which would throw away the
  // loads and retries in progress.
  if (isInit) return;
  eng::Log::Trace(NetworkName() + " is initialized, start loading ads");
  eng::Scheduler* scheduler = &engine().scheduler();
  // A network may return null for a format it lacks; that format then has no object and never
  // counts as loaded.
  if (IAdUnit* unit = InterstitialUnit()) interstitialImpl_ = std::make_unique<InterstitialAdImpl>(*this, *unit, scheduler);
  if (IAdUnit* unit = RewardedUnit()) rewardImpl_ = std::make_unique<RewardAdImpl>(*this, *unit, scheduler);
  isInit = true;
  SendEvent("init_ads_system_end");
}

bool AdProvider::IsRewardedVideoLoaded() const { return isInit && rewardImpl_ && rewardImpl_->IsReady(); }

bool AdProvider::IsInterstitialLoaded() const {
  return isInit && interstitialImpl_ && interstitialImpl_->IsReady();
}

void AdProvider::ShowRewardedVideo(Placements placement) {
  if (!AdsEnabled()) return;
  Placement = placement;
  if (analytics.wantToShow) analytics.wantToShow(AdsType::reward, placement);
  if (IsRewardedVideoLoaded()) {
    rewardImpl_->Show(placement);
    rewardImpl_->Load();
    return;
  }
  eng::Log::Trace(std::string(kTag) + "No Rewarded loaded.");
  if (rewardImpl_) rewardImpl_->Load();
  if (analytics.wantToShowResultError)
    analytics.wantToShowResultError(AdsType::reward, placement, "", NoErrorCode, NoErrorCode);
  // Called last, so a callback that starts another request finds the reports of this one already
  // sent.
  InvokeRewardedVideoFail();
}

void AdProvider::ShowInterstitial(Placements placement, bool forceShow) {
  if (!AdsEnabled()) return;
  // Without an experience manager the level counts as 1, which is below the minimum, so no
  // interstitial shows at all.
  const int32_t level = experienceManager ? experienceManager->Level() : 1;
  if (level < INTERSTITIAL_MIN_LEVEL) {
    eng::Log::Trace(std::string(kTag) + "ShowInterstitial Level < 2 : = " + std::to_string(level));
    return;
  }
  // At level 2 with 5 seconds left, a plain request stops here and a forced one goes on. Requests
  // refused up to this point and by the next check leave Placement unchanged and send no
  // analytics.
  if (lastTimeShowInterstitial > 0 && !forceShow) return;
  if (noAdsMode && !forceShow) {
    eng::Log::Trace(std::string(kTag) + "ShowInterstitial: no ads mode<<");
    return;
  }
  Placement = placement;
  if (analytics.wantToShow) analytics.wantToShow(AdsType::interstitial, placement);
  if (!IsInterstitialLoaded()) {
    eng::Log::Trace("No ad is available.  Perform failover logic...");
    if (analytics.wantToShowResultError)
      analytics.wantToShowResultError(AdsType::interstitial, placement, "", NoErrorCode, NoErrorCode);
    return;
  }
  interstitialImpl_->Show(placement);
  interstitialImpl_->Load();
}

void AdProvider::EnableBanner(bool, bool) {
  // The no-ads state has no banner object.
}

void AdProvider::DisableBanner(bool sendEvent) {
  if (!initStarted_) return;
  bannerIsShow = false;
  if (sendEvent) Raise(GameEvent_BANNER_HIDDEN);
}

void AdProvider::ReportWantedNotShown(AdsType type, Placements placement) {
  if (analytics.wantToShow) analytics.wantToShow(type, placement);
  if (analytics.wantToShowResultError) analytics.wantToShowResultError(type, placement, "", NoErrorCode, NoErrorCode);
}

void AdProvider::ResetADTimer() {
  eng::Log::Trace("AdProvider: ResetADTimer");
  lastTimeShowInterstitial = INTERSTITIAL_PAUSE;
}

float AdProvider::BannerHeight() const {
  eng::Log::Trace("BannerHeight: 0");
  return 0;
}

bool AdProvider::IsConnected() const { return reachability ? reachability() : true; }

void AdProvider::InvokeRewardedVideoSuccess() { InvokeAndClear(OnRewardedVideoSuccess); }
void AdProvider::InvokeRewardedVideoFail() { InvokeAndClear(OnRewardedVideoFail); }
void AdProvider::InvokeInterstitialShown() { InvokeAndClear(OnInterstitialShown); }
void AdProvider::InvokeInterstitialDismissed() { InvokeAndClear(OnInterstitialDismissed); }

void AdProvider::InvokeRewardedVideoLoaded() {
  if (OnRewardedVideoLoaded) OnRewardedVideoLoaded();
}

void AdProvider::Raise(GameEvent event) {
  if (eventManager) eventManager->TriggerEvent(event);
}

void AdProvider::SendEvent(const std::string& name) { SendEvent(name, EventParam()); }

void AdProvider::SendEvent(const std::string& name, const EventParam& params) {
  if (analytics.event) analytics.event(name, params);
}

}  // namespace qm
