#pragma once
// Remote configuration: once the analytics service is ready it fetches the
// remote values, copies every one of them into the configuration's dictionary
// (which keeps them under "game_config" for later starts) and tells its
// listeners. On the desktop the values come from "remote_config.json" in the
// data folder (a JSON object of key to text), delivered after `fetchDelay`
// seconds of game time; an absent file delivers nothing, a malformed one is
// logged and ignored, so the values of earlier runs stay in force.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class EventManager;
class EventParam;
class GameConfig;

// Where the remote values come from. `Fetch` calls back later on the main thread
// with whether the fetch succeeded; `Values` are the fetched values in the
// service's order (valid after a successful fetch).
class IRemoteConfigSource {
 public:
  virtual ~IRemoteConfigSource() = default;
  virtual void SetDefaults(std::function<void()> done) = 0;
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(bool success)> done) = 0;
  virtual std::vector<std::pair<std::string, std::string>> Values() const = 0;
  virtual std::string LastFetchTime() const { return ""; }
};

class KVFirebaseRemoteConfig : public eng::Component {
 public:
  static constexpr const char* FILE_NAME = "remote_config.json";
  // Larger files are not read.
  static constexpr size_t MAX_FILE_BYTES = 1 << 20;

  KVFirebaseRemoteConfig();
  ~KVFirebaseRemoteConfig() override;

  // --- Designer-set.
  double fetchDelay = 1.0;  // seconds of game time before the desktop values arrive

  std::vector<std::function<void()>> onConfigUpdated;
  bool isConfigRetrieved = false;  // never set: listeners are always stored
  std::string app;

  void Awake() override;
  void OnDestroy() override;

  void AddListener(std::function<void()> callback);
  void FetchRemoteConfig(std::function<void()> onSuccess);
  void OnFirebaseInit(const EventParam& param);
  // The copy step: every fetched value into the configuration, then the listeners.
  void InitializeCommonDataAndStartGame();

  // Replaces the desktop source (tests); call before the object wakes.
  void SetSource(std::unique_ptr<IRemoteConfigSource> source) { source_ = std::move(source); }
  IRemoteConfigSource* source() const { return source_.get(); }
  void Bind(EventManager* events, GameConfig* config) {
    eventManager_ = events;
    config_ = config;
    bound_ = true;
  }

 private:
  std::unique_ptr<IRemoteConfigSource> source_;
  EventManager* eventManager_ = nullptr;
  GameConfig* config_ = nullptr;
  bool bound_ = false;
};

// The desktop source: the file's values, read when the fetch delay has passed.
class RemoteConfigFile : public IRemoteConfigSource {
 public:
  RemoteConfigFile(std::filesystem::path file, std::function<void(double, std::function<void()>)> later,
                   double delay)
      : file_(std::move(file)), later_(std::move(later)), delay_(delay) {}
  void SetDefaults(std::function<void()> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(bool success)> done) override;
  std::vector<std::pair<std::string, std::string>> Values() const override { return values_; }

  // Reads a file's values; nothing (with a log line) when it is absent or malformed.
  static std::optional<std::vector<std::pair<std::string, std::string>>> Read(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;
  std::function<void(double, std::function<void()>)> later_;
  double delay_;
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace qm
