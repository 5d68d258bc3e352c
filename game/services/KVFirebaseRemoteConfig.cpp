/*
 * Fetches key and text pairs from a source and copies them into the game configuration. Awake
 * finds the services, creates the file source if none was set and listens for the initialisation
 * event. That event starts a chain: defaults, fetch, copy, listeners. Each step is started by the
 * callback of the one before it, so a step that does not call back ends the chain.
 */
#include "game/services/KVFirebaseRemoteConfig.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/JDebug.h"

namespace qm {

namespace {
constexpr const char* kTag = "REMOTE CONFIG: ";
}

// --- The desktop source ------------------------------------------------------------------

std::optional<std::vector<std::pair<std::string, std::string>>> RemoteConfigFile::Read(
    const std::filesystem::path& file) {
  // The error_code overloads report file system failures through ec instead of throwing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, ec);
  // The size is checked before the text is read into memory: 1048576 bytes are accepted, one more
  // is refused.
  if (ec || size > KVFirebaseRemoteConfig::MAX_FILE_BYTES) {
    eng::Log::Error(std::string(kTag) + file.string() + " cannot be read or is larger than " +
                    std::to_string(KVFirebaseRemoteConfig::MAX_FILE_BYTES) + " bytes; ignored");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // With exceptions off, bad syntax yields a discarded value to test; ordered_json keeps the keys
  // in file order.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    eng::Log::Error(std::string(kTag) + file.string() + " is not a JSON object; ignored, earlier values stay");
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // One value that is not text rejects the whole file, so a partly read list never replaces the
    // earlier values.
    if (!it.value().is_string()) {
      eng::Log::Error(std::string(kTag) + file.string() + ": the value of \"" + it.key() +
                      "\" is not text; the file is ignored, earlier values stay");
      return std::nullopt;
    }
    out.emplace_back(it.key(), it.value().get<std::string>());
  }
  return out;
}

void RemoteConfigFile::SetDefaults(std::function<void()> done) {
  if (later_) later_(0, std::move(done));
}

void RemoteConfigFile::Fetch(double, std::function<void(bool)> done) {
  if (!later_) return;
  // The file is read when the delay has passed, not when Fetch is called. A failed read leaves
  // values_ as it was and reports false.
  later_(delay_, [this, done = std::move(done)] {
    auto values = Read(file_);
    if (values) values_ = std::move(*values);
    done(values.has_value());
  });
}

// --- The remote configuration -------------------------------------------------------------

KVFirebaseRemoteConfig::KVFirebaseRemoteConfig() = default;
KVFirebaseRemoteConfig::~KVFirebaseRemoteConfig() = default;

void KVFirebaseRemoteConfig::Awake() {
  // Pointers given through Bind, even null ones, are kept instead of being looked up.
  if (!bound_) {
    if (auto* r = GlobalDataManager::Of(engine())) {
      eventManager_ = r->EventManager();
      config_ = r->Config();
    }
  }
  if (!source_) {
    eng::Scheduler* scheduler = &engine().scheduler();
    const void* owner = this;
    source_ = std::make_unique<RemoteConfigFile>(
        std::filesystem::path(engine().dataDir) / FILE_NAME,
        [scheduler, owner](double delay, std::function<void()> fn) {
          scheduler->After(delay, std::move(fn), eng::TimeKind::Game, owner);
        },
        fetchDelay);
  }
  if (eventManager_)
    eventManager_->StartListening(GameEvent_ON_FIREBASE_INIT, this, &KVFirebaseRemoteConfig::OnFirebaseInit);
}

void KVFirebaseRemoteConfig::OnDestroy() {
  // Awake schedules the file source's callbacks with this component as owner, so cancelling by
  // owner keeps them from running on a destroyed object.
  engine().scheduler().CancelAll(this);
  if (eventManager_) eventManager_->StopAllOf(this);
}

void KVFirebaseRemoteConfig::AddListener(std::function<void()> callback) {
  eng::Log::Trace("AddListener");
  if (isConfigRetrieved) {
    if (callback) callback();
    return;
  }
  onConfigUpdated.push_back(std::move(callback));
}

void KVFirebaseRemoteConfig::OnFirebaseInit(const EventParam& param) {
  eng::Log::Trace("OnFirebaseInit");
  const auto* given = param.Get<std::string>("firebase_app");
  // An event without the app name clears the stored one, which makes FetchRemoteConfig return
  // before it asks the source.
  if (!given) {
    app.clear();
    return;
  }
  app = *given;
  eng::Log::Trace("SetRemoteConfigDefaults");
  if (source_) source_->SetDefaults([this] { FetchRemoteConfig([this] { InitializeCommonDataAndStartGame(); }); });
}

void KVFirebaseRemoteConfig::FetchRemoteConfig(std::function<void()> onSuccess) {
  eng::Log::Trace("FetchRemoteConfig");
  if (app.empty()) {
    eng::Log::Trace(
        "Do not use Firebase until it is properly initialized by calling ActivateRetrievedRemoteConfigValues.");
    return;
  }
  if (!source_) return;
  eng::Log::Trace("Fetching data...");
  source_->Fetch(3600, [this, onSuccess = std::move(onSuccess)](bool success) {
    eng::Log::Trace("ActivateRetrievedRemoteConfigValues");
    // After a failed fetch nothing is copied and the listeners are not called.
    if (!success) return;
    eng::Log::Trace("Remote data loaded and ready (last fetch time " + source_->LastFetchTime() + ").");
    if (onSuccess) onSuccess();
  });
}

void KVFirebaseRemoteConfig::InitializeCommonDataAndStartGame() {
  eng::Log::Trace("InitializeCommonDataAndStartGame");
  if (source_ && config_) {
    for (const auto& [key, value] : source_->Values()) {
      JDebug::LogTag(JDebug::TAG_RC, "key: " + key + "   value:" + value);
      config_->SetParam(key, value);
    }
  }
  // Growing onConfigUpdated while looping over it could invalidate the iteration. A listener added
  // during the loop is not called in this pass.
  auto listeners = onConfigUpdated;  // a listener may add another
  for (auto& fn : listeners)
    if (fn) fn();
}

}  // namespace qm
