/*
 * Passes each game report on to a set of analytics services. Init builds the providers and
 * subscribes to game events, whose handlers end in the same sending methods that direct callers
 * use; these gather the parameters and go through FanOut, which calls the providers one after
 * another. With analytics disabled or no config the provider list stays empty and reports reach
 * nobody. The preference store keeps the last tutorial step reported and the count of
 * interstitials watched.
 */
#include "game/services/AnalyticsManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/ElementData.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/ExperienceManager.h"
#include "game/services/AnalyticsFile.h"
#include "game/services/AnalyticsProviders.h"

namespace qm {

namespace {
constexpr const char* kTag = "ANALYTICS: ";
}

// The file takes its folder from s_, since the services parameter has already been moved from; s_
// must therefore be declared before file_ in the class.
AnalyticsManager::AnalyticsManager(Services services)
    : s_(std::move(services)), file_(std::make_unique<AnalyticsFile>(s_.dataDir)) {}

AnalyticsManager::~AnalyticsManager() {
  // The handlers capture this, so they are removed before anything they use is torn down.
  if (listening_ && s_.eventManager) s_.eventManager->StopAllOf(this);
  // The providers were given a raw pointer to file_, so they are destroyed here while the file
  // object still exists, whatever the order of the members.
  providers.clear();
}

void AnalyticsManager::Init() {
  eng::Log::Trace("AnalyticsManager: Init");
  if (init_) return;
  // Set before the config is checked, so a first Init with analytics off is final: a later call
  // does not build the providers even if the setting has changed.
  init_ = true;
  if (!s_.gameConfig || !s_.gameConfig->analyticsEnabled) return;
  AnalyticsContext ctx{file_.get(), s_.gameConfig, s_.prefs, s_.clock, s_.scheduler, s_.eventManager, s_.appVersion};
  providers.push_back(std::make_unique<EngineAnalyticsProvider>(ctx));
  providers.push_back(std::make_unique<FirebaseAnalyticsProvider>(ctx, s_.firebaseReadyDelay));
  providers.push_back(std::make_unique<D2DAnalyticsProvider>(ctx));
  FanOut("Init", [](IAnalyticsProvider& p) { p.Init(); });
  EventManager* bus = s_.eventManager;
  // Subscribing comes after the providers' Init, so no game event reaches a service that has not
  // been initialised. Without an event manager, direct calls to the sending methods still work.
  if (!bus) return;
  listening_ = true;
  // The tag keeps the handlers of this one object apart, while the destructor drops them all by
  // this alone.
  auto key = [this](const char* tag) { return ListenerKey::Of(this, tag); };
  bus->StartListening(GameEvent_TUTORIAL_START, key("tutorial_start"),
                      MyEvent::Empty([this] { SendEventTutorial(TUTORIAL_START_STEP); }));
  bus->StartListening(GameEvent_TUTORIAL_COMPLETED, key("tutorial_completed"),
                      MyEvent::Empty([this] { SendEventTutorial(TUTORIAL_COMPLETED_STEP); }));
  bus->StartListening(GameEvent_TUTORIAL_STEP, key("tutorial_step"),
                      MyEvent::WithParam([this](const EventParam& p) { OnTutorialStep(p); }));
  bus->StartListening(GameEvent_LEVEL_UP, key("level_up"), MyEvent::Empty([this] { RegisterLevelUpEvent(); }));
  bus->StartListening(GameEvent_NEW_CELL_CREATED, key("new_cell"), MyEvent::Empty([this] { SendEvent("buy_tile"); }));
  bus->StartListening(GameEvent_COIN_SHOP_ITEM_PURCHASED, key("coin_shop_item"), MyEvent::Empty([this] {
                        // The event carries no item, so the name is fetched when the event
                        // arrives; with no source for it the report is just "buy_item_".
                        std::string name = s_.lastCoinShopCommodity ? s_.lastCoinShopCommodity() : std::string();
                        SendEvent("buy_item_" + name);
                      }));
  bus->StartListening(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED, key("bonus_chest"),
                      MyEvent::Empty([this] { SendEvent("chest_purchased"); }));
}

void AnalyticsManager::FanOut(const char* what, const std::function<void(IAnalyticsProvider&)>& call) {
  // The flags belong to providers by position, so the list must not be reordered once reports have
  // gone out. Resizing keeps the flags already set.
  failureLogged_.resize(providers.size(), false);
  for (size_t i = 0; i < providers.size(); ++i) {
    if (!providers[i]) continue;
    // One service failing loses only its own copy of the report.
    try {
      call(*providers[i]);
    } catch (const std::exception& e) {
      // One flag covers every kind of report: a service that has failed on Update stays silent in
      // the log when it later fails on an event, though it is still called each time.
      if (!failureLogged_[i]) {
        failureLogged_[i] = true;
        eng::Log::Error(std::string(kTag) + providers[i]->ProviderName() + " failed on " + what + ": " + e.what() +
                        " (later failures of this service are not logged)");
      }
    } catch (...) {
      if (!failureLogged_[i]) {
        failureLogged_[i] = true;
        eng::Log::Error(std::string(kTag) + providers[i]->ProviderName() + " failed on " + what);
      }
    }
  }
}

void AnalyticsManager::Update() {
  FanOut("Update", [](IAnalyticsProvider& p) { p.Update(); });
}

void AnalyticsManager::SendEvent(const std::string& name) {
  FanOut(name.c_str(), [&name](IAnalyticsProvider& p) { p.SendEvent(name); });
}

void AnalyticsManager::SendEvent(const std::string& name, const EventParam& params) {
  eng::Log::Trace("AnalyticsManager: SendEvent: " + name);
  FanOut(name.c_str(), [&](IAnalyticsProvider& p) { p.SendParamEvent(name, params.eventParam); });
}

void AnalyticsManager::SendParams(const std::string& name, Params params) {
  EventParam p;
  p.eventParam = std::move(params);
  SendEvent(name, p);
}

void AnalyticsManager::SendAdRevenueEvent(const std::string& placement, const std::string& networkName, double revenue,
                                          const std::string& adType, const std::string& adUnitIdentifier) {
  (void)adUnitIdentifier;  // a setting: never reported
  Params map{{AnalyticsParams::AD_NETWORK, networkName},
             {AnalyticsParams::AD_UNIT_TYPE, adType},
             {AnalyticsParams::AD_UNIT_NAME, std::string()},
             {AnalyticsParams::AD_PLATFORM, std::string("MAX")},
             {AnalyticsParams::AD_REVENUE, revenue},
             {AnalyticsParams::SHOW_FROM, placement}};
  FanOut("ad revenue", [&map](IAnalyticsProvider& p) { p.SendAdRevenueEvent(map); });
}

int32_t AnalyticsManager::Level() const { return s_.experienceManager ? s_.experienceManager->Level() : 1; }

void AnalyticsManager::RegisterLevelUpEvent() {
  // Read once before the fan-out, so each service is told the same level.
  const int32_t level = Level();
  FanOut("level up", [level](IAnalyticsProvider& p) { p.SendLevelUpEvent(level); });
}

void AnalyticsManager::SetUserProfileAttribute(const std::string& attribute, int32_t value) {
  eng::Log::Trace("SetUserProfileAttribute: attribute: " + attribute + "  avalue: " + std::to_string(value));
  FanOut("user attribute", [&](IAnalyticsProvider& p) { p.SetUserProfileAttribute(attribute, value); });
}

void AnalyticsManager::SendEventTutorial(int32_t step) {
  // Leaving here also skips the stored step, so steps passed while there are no providers are not
  // marked as reported.
  if (providers.empty()) return;
  if (s_.prefs) {
    const int64_t stored = s_.prefs->GetInt(TUTORIAL_STEP, -3);
    // Steps are reported only in rising order: with 4 stored, 3 and 4 are dropped and 5 is stored
    // and sent. With nothing stored the comparison value is -3, so -2 is the lowest step that
    // passes. The completion step skips the comparison and is sent whatever is stored. Without a
    // preference store no step is filtered.
    if (step != TUTORIAL_COMPLETED_STEP && step <= stored) return;
    s_.prefs->SetInt(TUTORIAL_STEP, step);
  }
  FanOut("tutorial", [step](IAnalyticsProvider& p) { p.SendEventTutorial(step); });
}

void AnalyticsManager::OnTutorialStep(const EventParam& param) {
  if (const auto* step = param.Get<int32_t>(TUTORIAL_STEP)) SendEventTutorial(*step);
  else eng::Log::Error(std::string(kTag) + "TUTORIAL_STEP without a whole-number \"tutorial_step\"");
}

// --- Named reports -----------------------------------------------------------------------

void AnalyticsManager::EventStartLevel(int32_t level) {
  SendParams("level_start", {{"i1", level}});
  // The level goes out twice, as a parameter and inside an event name: level 7 sends "level_start"
  // with i1 = 7, then "funnel_start_7".
  SendEvent("funnel_start_" + std::to_string(level));
}

void AnalyticsManager::EventFinishLevel(int32_t level, int64_t levelSeconds) {
  // A plain cast of a duration outside the 32-bit range would give an unrelated number; the clamp
  // turns 3000000000 seconds into 2147483647.
  const int32_t seconds = static_cast<int32_t>(std::clamp<int64_t>(levelSeconds, INT32_MIN, INT32_MAX));
  SendParams("level_finish", {{"i1", level}, {"s1", std::string("win")}, {"i2", seconds}});
  // Level 7 gives "level_finish7", with no separator before the number.
  SendEvent("level_finish" + std::to_string(level));
}

void AnalyticsManager::EventOpenGacha(BoxType box) {
  // Each box type other than BONUS_CHEST, including one added later, is reported as "Gold".
  SendParams("gotcha_chest", {{"chest", std::string(box == BoxType::BONUS_CHEST ? "Bonus" : "Gold")}});
}

void AnalyticsManager::SendElementEvent(const char* name, const ElementId& id) {
  // Stays empty without a data manager or when the element is not found; the event is sent all the
  // same.
  std::string key;
  if (s_.elementDataManager)
    if (const ElementDataItem* item = s_.elementDataManager->GetElementData(id)) key = item->key;
  SendParams(name, {{"i1", id.index},
                    {"s1", std::string(id.type == ElementType::Life ? "plant" : "energy")},
                    {"s2", key}});
}

void AnalyticsManager::NewElementUnlocked(const ElementId& id) { SendElementEvent("open_element", id); }
void AnalyticsManager::SendBuyElementEvent(const ElementId& id) { SendElementEvent("buy_element", id); }

void AnalyticsManager::NewCell(int32_t cellCount) {
  // Ten cells are reported as "1" and nine as "0", as text rather than a number. Widening to 64
  // bits first keeps the subtraction from overflowing for very low counts.
  SendParams("tile_unlock", {{"i1", std::to_string(static_cast<int64_t>(cellCount) - 9)}});
}

void AnalyticsManager::RateMeEvent(int32_t stars) {
  // The stars are sent as text but the level as a number, so the two parameters differ in type.
  SendParams("rate_us", {{"i1", std::to_string(stars)}, {"i2", Level()}});
}

void AnalyticsManager::OpenNativeRateMeEvent(int32_t stars) {
  SendParams("rate_native", {{"i1", std::to_string(stars)}, {"i2", Level()}});
}

void AnalyticsManager::SendOpenPromo() { SendParams("open_promo", {{"i1", Level()}}); }

void AnalyticsManager::SendAdWantToShowEvent(AdsType type, Placements placement) {
  SendParams("video_ads_want_to_show",
             {{"AdType", std::string(AdsTypeName(type))}, {"ShowFrom", std::string(PlacementName(placement))}});
}

void AnalyticsManager::SendAdWantToShowResultEvent(AdsType type, Placements placement) {
  // Success and failure share this event name and are told apart by "Result"; the failure form
  // adds "Error" and, where known, the codes.
  SendParams("video_ads_want_to_show_result", {{"AdType", std::string(AdsTypeName(type))},
                                               {"ShowFrom", std::string(PlacementName(placement))},
                                               {"Result", std::string("true")}});
}

void AnalyticsManager::SendAdWantToShowResultErrorEvent(AdsType type, Placements placement, const std::string& message,
                                                        int32_t mediationErrorCode, int32_t errorCode) {
  std::string error = message.empty() ? "Ads system not ready!" : message;
  // Missing internet overrides even a message from the network, since it is the likelier cause of
  // the failure. An empty slot counts as reachable.
  if (s_.internetReachable && !s_.internetReachable()) error = "Internet isn't reachability!";
  Params p{{"AdType", std::string(AdsTypeName(type))},
           {"Error", error},
           {"ShowFrom", std::string(PlacementName(placement))},
           {"Result", std::string("false")}};
  // NO_ERROR_CODE means there is no code to report, so the key is left out instead of sending the
  // marker as if it were a real error.
  if (errorCode != NO_ERROR_CODE) p["ErrorCode"] = errorCode;
  if (mediationErrorCode != NO_ERROR_CODE) p["MediatedNetworkErrorCode"] = mediationErrorCode;
  SendParams("video_ads_want_to_show_result", std::move(p));
}

void AnalyticsManager::SendAdWantToShowResultErrorEvent(AdsType type, Placements placement) {
  SendAdWantToShowResultErrorEvent(type, placement, "", NO_ERROR_CODE, NO_ERROR_CODE);
}

void AnalyticsManager::SendAdWatchedEvent(AdsType type, Placements placement, const std::string& networkName) {
  Params p;
  if (type == AdsType::interstitial) {
    // Used as it stands when there is no preference store, so each interstitial then reports "1".
    int64_t shown = 1;
    if (s_.prefs) {
      // Clamping before the addition keeps the result between 1 and INT32_MAX: a stored 4 gives 5,
      // a stored -2 gives 1, and a counter at INT32_MAX stays there instead of overflowing.
      shown = std::clamp<int64_t>(s_.prefs->GetInt(INTERSTITIAL_COUNTER, 0), 0, INT32_MAX - 1) + 1;
      s_.prefs->SetInt(INTERSTITIAL_COUNTER, shown);
    }
    p["ShownInterstitial"] = std::to_string(shown);
  }
  p["Network"] = networkName;
  p["AdType"] = std::string(AdsTypeName(type));
  p["ShowFrom"] = std::string(PlacementName(placement));
  p["Result"] = std::string("true");
  SendParams("video_watched", std::move(p));
}

}  // namespace qm
