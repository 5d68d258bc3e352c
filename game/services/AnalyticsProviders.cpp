/*
 * Turns reports, which arrive as event names and maps of std::any, into JSON entries of the shared
 * AnalyticsFile, each tagged with its provider's NAME. The engine provider writes at once, and the
 * DevToDev-like one first filters parameter events by name. The Firebase-like one depends on
 * order: Init starts the check, OnDependencyCheck raises the ready flag, and the next Update
 * writes the session records and then empties the queue. Without a file nothing is written, but
 * the session values in the preferences are still kept up to date.
 */
#include "game/services/AnalyticsProviders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Scheduler.h"
#include "engine/time/WallClock.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/TimeUtils.h"
#include "game/services/AnalyticsFile.h"

namespace qm {

namespace {
using Json = nlohmann::ordered_json;

const std::any* Find(const std::map<std::string, std::any>& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// A missing key and a value that AnalyticsText cannot convert both give an empty string, so a
// revenue entry keeps the same set of fields whatever the report left out.
std::string TextOf(const std::map<std::string, std::any>& map, const char* key) {
  const std::any* v = Find(map, key);
  auto text = v ? AnalyticsText(*v) : std::nullopt;
  return text ? *text : std::string();
}

// any_cast matches the exact stored type, so an int64_t or a number held as text gives 0 here, as
// does a missing key. NaN and infinity also become 0, because JSON has no number for them.
double NumberOf(const std::map<std::string, std::any>& map, const char* key) {
  const std::any* v = Find(map, key);
  if (!v) return 0;
  if (const auto* d = std::any_cast<double>(v)) return std::isfinite(*d) ? *d : 0;
  if (const auto* f = std::any_cast<float>(v)) return std::isfinite(*f) ? *f : 0;
  if (const auto* i = std::any_cast<int32_t>(v)) return *i;
  return 0;
}
}  // namespace

std::string ReadInitialAppVersion(eng::IPreferenceStore* prefs, const std::string& appVersion) {
  if (!prefs) return appVersion;
  std::string stored = prefs->GetString("initial_app_version", "");
  if (stored.empty()) {
    stored = appVersion;
    prefs->SetString("initial_app_version", stored);
  }
  return stored;
}

// --- The engine's service ----------------------------------------------------------

void EngineAnalyticsProvider::SendEvent(const std::string& name) {
  if (ctx_.file) ctx_.file->WriteEvent(NAME, name, Json::object());
}

void EngineAnalyticsProvider::SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) {
  Json p = Json::object();
  for (const auto& [key, value] : params) p[key] = AnalyticsJson(value);
  if (ctx_.file) ctx_.file->WriteEvent(NAME, name, std::move(p));
}

// The level goes out as text here, so level 7 is written as "7", while the other two providers
// write the number 7.
void EngineAnalyticsProvider::SendLevelUpEvent(int32_t level) {
  if (ctx_.file) ctx_.file->WriteEvent(NAME, "LevelUp", Json{{"Level", std::to_string(level)}});
}

// --- The Firebase-like service -------------------------------------------------------

FirebaseAnalyticsProvider::FirebaseAnalyticsProvider(AnalyticsContext context, double readyDelay)
    : ctx_(std::move(context)), readyDelay_(readyDelay) {}

// The scheduled check holds a bare pointer to this provider, so it is cancelled through the owner
// that Init passed to After.
FirebaseAnalyticsProvider::~FirebaseAnalyticsProvider() {
  if (ctx_.scheduler) ctx_.scheduler->CancelAll(this);
}

// The flags are set before the check starts, because an injected check may answer inside the call
// and its result must not be overwritten. Such a check must answer while this provider lives,
// since the callback captures `this`. With neither a check nor a scheduler nothing here makes the
// service ready, and events stay in the queue.
void FirebaseAnalyticsProvider::Init() {
  eng::Log::Trace("firebase init");
  m_firebaseInitialized = false;
  m_needCheckStart = true;
  auto done = [this](const std::string& status) { OnDependencyCheck(status); };
  if (dependencyCheck) {
    dependencyCheck(done);
  } else if (ctx_.scheduler) {
    ctx_.scheduler->After(std::max(0.0, readyDelay_), [done] { done("available"); }, eng::TimeKind::Game, this);
  }
}

void FirebaseAnalyticsProvider::OnDependencyCheck(const std::string& status) {
  // The check answers once; a failed check leaves the service off for the run.
  if (checkDone_) return;
  checkDone_ = true;
  if (status != "available") {
    eng::Log::Trace("Could not resolve all Firebase dependencies: " + status);
    return;
  }
  eng::Log::Trace("Enabling data collection.");
  // The flag goes up before the event is raised, so a report made by a listener in response is
  // written directly and not queued.
  m_firebaseInitialized = true;
  app = DESKTOP_APP;
  if (ctx_.eventManager) ctx_.eventManager->TriggerEvent(GameEvent_ON_FIREBASE_INIT, EventParam("firebase_app", app));
}

// Does its work once, on the first update after the service became ready. StartOfPlay comes before
// the queue so that the session start stands ahead of the events that waited for it, which then
// follow in order of arrival.
void FirebaseAnalyticsProvider::Update() {
  if (!m_firebaseInitialized || !m_needCheckStart) return;
  eng::Log::Trace("Update: set user property, send session events, send events from queue");
  m_needCheckStart = false;
  StartOfPlay();
  while (!m_eventQueue.empty()) {
    DefferedEvent event = std::move(m_eventQueue.front());
    m_eventQueue.pop_front();
    Log(event);
  }
}

// Writes the version property, then the first-open event once per preference store, then a session
// start if one is due. Without preferences neither of the last two can be tracked, so only the
// property is written.
void FirebaseAnalyticsProvider::StartOfPlay() {
  eng::IPreferenceStore* prefs = ctx_.prefs;
  std::string version = ReadInitialAppVersion(prefs, ctx_.appVersion);
  if (ctx_.file) ctx_.file->WriteProperty(NAME, "initial_app_version", version);
  if (!prefs) return;
  if (prefs->GetInt(KV_FIRST_OPEN, 0) == 0) {
    prefs->SetInt(KV_FIRST_OPEN, 1);
    Log({KV_FIRST_OPEN, false, {}});
  }
  const int64_t n = prefs->GetInt(KV_SESSION_NUMBER, 0);
  double since = 0;
  if (ctx_.clock) {
    TimeUtils times(*prefs, *ctx_.clock);
    since = -times.GetEndTime(TimeUtils::TIME_LABEL::SESSION_TIME);
  }
  // The sign of the stored time difference does not matter, only its size: 1801 seconds starts a
  // new session and exactly 1800 does not. A counter of 0 means no session was ever counted, so
  // one starts whatever the gap. Without a clock the gap is 0 and that is the only case left.
  if (std::fabs(static_cast<float>(since)) > SESSION_GAP_SECONDS || n == 0) {
    // Clamping before adding keeps the counter within 1 to INT32_MAX: 0 gives 1, a damaged -5 also
    // gives 1, and INT32_MAX stays where it is and does not overflow.
    const int64_t next = std::clamp<int64_t>(n, 0, INT32_MAX - 1) + 1;
    Log({KV_SESSION_START, true, {{KV_SESSION_NUMBER, Json(next)}}});
    prefs->SetInt(KV_SESSION_NUMBER, next);
  }
  // Must come after the gap was read, or the gap would be measured from this very start. The time
  // is stored even when no new session was counted, so the next gap runs from this start of play.
  if (ctx_.clock) TimeUtils(*prefs, *ctx_.clock).StoreCurrentTime(TimeUtils::TIME_LABEL::SESSION_TIME);
}

void FirebaseAnalyticsProvider::Log(const DefferedEvent& event) {
  if (!ctx_.file) return;
  Json p = Json::object();
  for (const auto& [key, value] : event.Parameters) p[key] = value;
  ctx_.file->WriteEvent(NAME, event.Name, std::move(p));
}

// The map is walked in key order and the walk ends at the first value without a text form. With
// keys a, b and c where b fails, the event is still sent, carrying only a.
std::vector<std::pair<std::string, Json>> FirebaseAnalyticsProvider::Convert(
    const std::map<std::string, std::any>& params) {
  std::vector<std::pair<std::string, Json>> out;
  for (const auto& [key, value] : params) {
    auto text = AnalyticsText(value);
    if (!text) {
      eng::Log::Error("Firebase Analytics Error: the value of \"" + key + "\" cannot be sent as text");
      break;
    }
    eng::Log::Trace(key + "  " + *text);
    out.emplace_back(key, *text);
  }
  return out;
}

// A full queue keeps its oldest events and refuses the new one: at 999 waiting the event is
// accepted, at 1000 it is dropped.
void FirebaseAnalyticsProvider::Enqueue(DefferedEvent event) {
  if (m_eventQueue.size() >= MAX_QUEUED_EVENTS) {
    if (!overflowLogged_) {
      overflowLogged_ = true;
      eng::Log::Error("FIREBASE ANALYTICS: " + std::to_string(MAX_QUEUED_EVENTS) +
                      " events wait for the service; later ones are dropped");
    }
    return;
  }
  eng::Log::Trace("AddEventToQueue: " + event.Name);
  m_eventQueue.push_back(std::move(event));
}

void FirebaseAnalyticsProvider::SendEvent(const std::string& name) {
  DefferedEvent event{name, false, {}};
  if (m_firebaseInitialized)
    Log(event);
  else
    Enqueue(std::move(event));
}

void FirebaseAnalyticsProvider::SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) {
  // Values become text before the event is queued, so the queue holds finished JSON values and
  // does not depend on the caller's map.
  DefferedEvent event{name, true, Convert(params)};
  if (m_firebaseInitialized)
    Log(event);
  else
    Enqueue(std::move(event));
}

// Unlike named events, a level-up is not queued: before the service is ready it is dropped.
void FirebaseAnalyticsProvider::SendLevelUpEvent(int32_t level) {
  if (m_firebaseInitialized && ctx_.file) ctx_.file->WriteEvent(NAME, "level_up", Json{{"level", level}});
}

void FirebaseAnalyticsProvider::SendAdRevenueEvent(const std::map<std::string, std::any>& revenue) {
  if (!ctx_.file) return;
  Json p{{"ad_platform", TextOf(revenue, AnalyticsParams::AD_PLATFORM)},
         {"ad_source", TextOf(revenue, AnalyticsParams::AD_NETWORK)},
         {"ad_format", TextOf(revenue, AnalyticsParams::AD_UNIT_TYPE)},
         {"ad_unit_name", TextOf(revenue, AnalyticsParams::AD_UNIT_NAME)},
         {"value", NumberOf(revenue, AnalyticsParams::AD_REVENUE)},
         {"currency", "USD"}};
  // One payload is written under two event names. The first call copies it and the second moves
  // it, so their order cannot be swapped without moving the copy too.
  ctx_.file->WriteEvent(NAME, "ad_impression", p);
  ctx_.file->WriteEvent(NAME, "ad_revenue", std::move(p));
}

// --- The DevToDev-like service ---------------------------------------------------------

D2DAnalyticsProvider::D2DAnalyticsProvider(AnalyticsContext context)
    : allowEvets{"open_element", "level_start", "level_finish", "buy_element",
                 "buy_for_coins", "rate_us",     "tile_unlock",  "open_promo"},
      ctx_(std::move(context)) {}

void D2DAnalyticsProvider::Init() {
  eng::Log::Trace("Init");
  // The application id is a setting: it starts the service and is never written out.
  initialised_ = ctx_.config && !ctx_.config->d2dAppId().empty();
  std::string version = ReadInitialAppVersion(ctx_.prefs, ctx_.appVersion);
  if (ctx_.file) ctx_.file->WriteProperty(NAME, "initial_app_version", version);
}

// An event outside the allow list is dropped without a log entry, so a new event name must be
// added to allowEvets to be written here.
void D2DAnalyticsProvider::SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) {
  if (std::find(allowEvets.begin(), allowEvets.end(), name) == allowEvets.end()) return;
  Json p{{"eventId", name}};
  for (const auto& [key, value] : params) {
    // Strings, 32-bit integers and bools keep their JSON type, and other values fall back to text.
    // A value without a text form becomes an empty string, so its key is still present and the
    // remaining parameters are still written.
    if (const auto* s = std::any_cast<std::string>(&value))
      p[key] = *s;
    else if (const auto* i = std::any_cast<int32_t>(&value))
      p[key] = *i;
    else if (const auto* b = std::any_cast<bool>(&value))
      p[key] = *b;
    else if (auto text = AnalyticsText(value))
      p[key] = *text;
    else
      p[key] = "";
  }
  if (ctx_.file) ctx_.file->WriteEvent(NAME, EXTENDED_EVENT, std::move(p));
}

void D2DAnalyticsProvider::SendLevelUpEvent(int32_t level) {
  if (ctx_.file) ctx_.file->WriteEvent(NAME, "level_up", Json{{"level", level}});
}

void D2DAnalyticsProvider::SendEventTutorial(int32_t step) {
  if (ctx_.file) ctx_.file->WriteEvent(NAME, "tutorial", Json{{"step", step}});
}

void D2DAnalyticsProvider::SendAdRevenueEvent(const std::map<std::string, std::any>& revenue) {
  std::string placement = TextOf(revenue, AnalyticsParams::SHOW_FROM);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  std::transform(placement.begin(), placement.end(), placement.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ctx_.file)
    ctx_.file->WriteEvent(NAME, "ad_impression",
                          Json{{"network", TextOf(revenue, AnalyticsParams::AD_NETWORK)},
                               {"revenue", NumberOf(revenue, AnalyticsParams::AD_REVENUE)},
                               {"placement", placement},
                               {"unit", TextOf(revenue, AnalyticsParams::AD_UNIT_TYPE)}});
}

void D2DAnalyticsProvider::SetUserProfileAttribute(const std::string& attribute, int32_t value) {
  if (ctx_.file) ctx_.file->WriteProperty(NAME, attribute, value);
}

}  // namespace qm
