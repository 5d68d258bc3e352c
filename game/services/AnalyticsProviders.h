#pragma once
// The three analytics providers: the engine's analytics service, the
// Firebase-like one (events queued until its dependency check reports it ready,
// then the start-of-play bookkeeping) and the DevToDev-like one (only the
// events of its allow list). On the desktop each writes what it would send to
// the analytics file.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/IAnalyticsProvider.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
class Scheduler;
}  // namespace eng

namespace qm {

class AnalyticsFile;
class AnalyticsManager;
class EventManager;
class GameConfig;

// What every provider needs; each pointer may be null (that part is skipped).
struct AnalyticsContext {
  AnalyticsFile* file = nullptr;
  GameConfig* config = nullptr;
  eng::IPreferenceStore* prefs = nullptr;
  const eng::IWallClock* clock = nullptr;
  eng::Scheduler* scheduler = nullptr;
  EventManager* eventManager = nullptr;
  std::string appVersion;
};

// The stored "initial_app_version", storing `appVersion` first when it is empty.
std::string ReadInitialAppVersion(eng::IPreferenceStore* prefs, const std::string& appVersion);

class EngineAnalyticsProvider : public IAnalyticsProvider {
 public:
  static constexpr const char* NAME = "engine";
  explicit EngineAnalyticsProvider(AnalyticsContext context) : ctx_(std::move(context)) {}
  void Init() override {}
  void Update() override {}
  void SendEvent(const std::string& name) override;
  void SendAdRevenueEvent(const std::map<std::string, std::any>&) override {}
  void SendLevelUpEvent(int32_t level) override;
  void SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) override;
  void SetUserProfileAttribute(const std::string&, int32_t) override {}
  void SendEventTutorial(int32_t) override {}
  const char* ProviderName() const override { return NAME; }

 private:
  AnalyticsContext ctx_;
};

class FirebaseAnalyticsProvider : public IAnalyticsProvider {
 public:
  static constexpr const char* NAME = "firebase";
  static constexpr const char* KV_FIRST_OPEN = "kv_first_open";
  static constexpr const char* KV_SESSION_START = "session_start";
  static constexpr const char* KV_SESSION_NUMBER = "kv_session_number";
  // A new play period starts this many seconds after the previous start.
  static constexpr float SESSION_GAP_SECONDS = 1800;
  // Events held while the service is not ready; later ones are dropped (logged once).
  static constexpr size_t MAX_QUEUED_EVENTS = 1000;
  // The application instance handed on with ON_FIREBASE_INIT.
  static constexpr const char* DESKTOP_APP = "desktop";

  struct DefferedEvent {
    std::string Name;
    bool hasParameters = false;
    // Text parameters of reported events; the session counter is a whole number.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> Parameters;
  };

  // The dependency check: calls back on the main thread with its status
  // ("available" or another). The desktop one answers "available" after
  // `readyDelay` seconds of game time.
  using DependencyCheck = std::function<void(std::function<void(const std::string& status)>)>;

  FirebaseAnalyticsProvider(AnalyticsContext context, double readyDelay);
  ~FirebaseAnalyticsProvider() override;

  void Init() override;
  void Update() override;
  void SendEvent(const std::string& name) override;
  void SendAdRevenueEvent(const std::map<std::string, std::any>& revenue) override;
  void SendLevelUpEvent(int32_t level) override;
  void SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) override;
  void SetUserProfileAttribute(const std::string&, int32_t) override {}
  void SendEventTutorial(int32_t) override {}
  const char* ProviderName() const override { return NAME; }

  // Handles the check's result (on the main thread).
  void OnDependencyCheck(const std::string& status);

  DependencyCheck dependencyCheck;
  bool m_firebaseInitialized = false;
  bool m_needCheckStart = false;
  std::string app;  // the application instance once ready
  const std::deque<DefferedEvent>& queue() const { return m_eventQueue; }

 private:
  void StartOfPlay();
  void Log(const DefferedEvent& event);
  std::vector<std::pair<std::string, nlohmann::ordered_json>> Convert(const std::map<std::string, std::any>& params);
  void Enqueue(DefferedEvent event);
  AnalyticsContext ctx_;
  double readyDelay_;
  std::deque<DefferedEvent> m_eventQueue;
  bool overflowLogged_ = false;
  bool checkDone_ = false;
};

class D2DAnalyticsProvider : public IAnalyticsProvider {
 public:
  static constexpr const char* NAME = "devtodev";
  static constexpr const char* EXTENDED_EVENT = "d2d_extended_event";

  explicit D2DAnalyticsProvider(AnalyticsContext context);
  void Init() override;
  void Update() override {}
  void SendEvent(const std::string&) override {}
  void SendAdRevenueEvent(const std::map<std::string, std::any>& revenue) override;
  void SendLevelUpEvent(int32_t level) override;
  void SendParamEvent(const std::string& name, const std::map<std::string, std::any>& params) override;
  void SetUserProfileAttribute(const std::string& attribute, int32_t value) override;
  void SendEventTutorial(int32_t step) override;
  const char* ProviderName() const override { return NAME; }

  const std::vector<std::string> allowEvets;
  bool initialised() const { return initialised_; }

 private:
  AnalyticsContext ctx_;
  bool initialised_ = false;
};

}  // namespace qm
