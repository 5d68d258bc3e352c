#pragma once
// The one analytics front all game code calls. It fans every report out to its
// providers in list order (engine, Firebase-like, DevToDev-like); a provider
// that fails is logged and the others still get the report. With analytics
// switched off in the configuration every report is dropped.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ElementTypes.h"
#include "game/services/AdPlacements.h"
#include "game/services/IAnalyticsProvider.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
class Scheduler;
}  // namespace eng

namespace qm {

class AnalyticsFile;
class ElementDataManager;
class EventManager;
class EventParam;
class ExperienceManager;
class GameConfig;
class ResourceManager;

class AnalyticsManager {
 public:
  static constexpr const char* INITIAL_APP_VERSION = "initial_app_version";
  static constexpr const char* TUTORIAL_STEP = "tutorial_step";
  static constexpr const char* INTERSTITIAL_COUNTER = "interstitial_counter";
  static constexpr int32_t TUTORIAL_START_STEP = -1;
  static constexpr int32_t TUTORIAL_COMPLETED_STEP = -2;
  static constexpr int32_t NO_ERROR_CODE = -666;

  struct Services {
    EventManager* eventManager = nullptr;
    ElementDataManager* elementDataManager = nullptr;
    GameConfig* gameConfig = nullptr;
    ExperienceManager* experienceManager = nullptr;
    ResourceManager* resourceManager = nullptr;
    // The object name of the coin shop's last bought commodity (for "buy_item_").
    std::function<std::string()> lastCoinShopCommodity;
    // Whether the device reaches the internet (reachable when empty).
    std::function<bool()> internetReachable;
    eng::IPreferenceStore* prefs = nullptr;
    const eng::IWallClock* clock = nullptr;
    eng::Scheduler* scheduler = nullptr;
    // Where analytics.jsonl goes; empty: nowhere.
    std::filesystem::path dataDir;
    std::string appVersion;
    // Seconds of game time the Firebase-like service takes to become ready.
    double firebaseReadyDelay = 0.5;
  };

  explicit AnalyticsManager(Services services);
  ~AnalyticsManager();

  // Creates and starts the providers (analytics enabled) and listens on the bus. Once.
  void Init();
  void Update();
  void OnApplicationPause(bool paused) { (void)paused; }
  std::string GetUserId() const { return ""; }

  void SendEvent(const std::string& name);
  void SendEvent(const std::string& name, const EventParam& params);
  // The ad unit identifier is a setting and is not passed on.
  void SendAdRevenueEvent(const std::string& placement, const std::string& networkName, double revenue,
                          const std::string& adType, const std::string& adUnitIdentifier);
  void RegisterLevelUpEvent();
  void SetUserProfileAttribute(const std::string& attribute, int32_t value);
  void SendEventTutorial(int32_t step);

  // --- Named reports.
  void EventStartLevel(int32_t level);
  void EventFinishLevel(int32_t level, int64_t levelSeconds);
  void EventOpenGacha(BoxType box);
  void NewElementUnlocked(const ElementId& id);
  void SendBuyElementEvent(const ElementId& id);
  void NewCell(int32_t cellCount);
  void RateMeEvent(int32_t stars);
  void OpenNativeRateMeEvent(int32_t stars);
  void SendOpenPromo();
  void SendAdWantToShowEvent(AdsType type, Placements placement);
  void SendAdWantToShowResultEvent(AdsType type, Placements placement);
  void SendAdWantToShowResultErrorEvent(AdsType type, Placements placement, const std::string& message,
                                        int32_t mediationErrorCode, int32_t errorCode);
  void SendAdWantToShowResultErrorEvent(AdsType type, Placements placement);
  void SendAdWatchedEvent(AdsType type, Placements placement, const std::string& networkName);

  // The services, to complete before Init (the registry finds some later than it creates the front).
  Services& services() { return s_; }

  std::vector<std::unique_ptr<IAnalyticsProvider>> providers;
  bool initialised() const { return init_; }
  AnalyticsFile& file() { return *file_; }

 private:
  using Params = std::map<std::string, std::any>;
  void FanOut(const char* what, const std::function<void(IAnalyticsProvider&)>& call);
  void SendElementEvent(const char* name, const ElementId& id);
  void SendParams(const std::string& name, Params params);
  int32_t Level() const;
  void OnTutorialStep(const EventParam& param);

  Services s_;
  std::unique_ptr<AnalyticsFile> file_;
  bool init_ = false;
  bool listening_ = false;
  std::vector<bool> failureLogged_;
};

}  // namespace qm
