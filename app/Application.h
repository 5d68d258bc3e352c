#pragma once
// One run of the game: the engine, its backend, the preference store and the
// outside services, with the start-up sequence and the two ways to stop (quit
// as the player would, or a kill that does no quitting work).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/time/WallClock.h"

namespace qm {

struct AppOptions {
  bool headless = false;
  std::string dataDir;  // empty: the default data folder
  std::string assetsDir;  // empty: the designer data built into the program
  std::optional<uint64_t> seed;
  std::string script;  // empty: none (window) or standard input (headless)
  bool trace = false;
  bool help = false;
  // --size WxH: the window's size, and the screen the headless game plays on.
  int width = 720;
  int height = 1280;
};

// "WxH" (also "WXH") with both sides 64 to 8192 pixels; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height);
// Parses the command line; false with `error` set for unknown options or bad values.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string UsageText();

class Application {
 public:
  // `backend` draws and pumps events; `clock` gives "now" (the manual clock of the driver or the system's).
  Application(AppOptions options, std::unique_ptr<eng::IBackend> backend, std::unique_ptr<eng::IWallClock> clock);
  ~Application();

  // Opens the store, sets up the engine and runs the start scene until the main
  // scene stands. False when the game cannot start: the reason is logged and kept
  // in Failure(), and nothing of the attempt is saved.
  bool Start();
  // Why the last Start() failed, in the player's words; empty after a good start.
  const std::string& Failure() const { return failure_; }
  // One frame of `seconds`: events, engine frame, drawing. False once the game
  // quits. A quit while progress cannot be saved first tries once more and, in the
  // window, asks the player whether to give the unsaved progress up; keeping on
  // playing cancels the quit.
  bool Frame(double seconds);
  // Quits as the player would: the quit notice, commit, unload.
  void Quit();
  // Stops at once: the frame's uncommitted writes are lost, no quitting work runs.
  void Kill();

  eng::Engine& engine() { return *engine_; }
  eng::IBackend& backend() { return *backend_; }
  eng::IWallClock& clock() { return *clock_; }
  eng::SqlitePreferenceStore* store() { return store_.get(); }
  const AppOptions& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  bool running() const { return engine_ != nullptr; }

 private:
  AppOptions options_;
  std::string dataDir_;
  std::unique_ptr<eng::IBackend> backend_;
  std::unique_ptr<eng::IWallClock> clock_;
  std::unique_ptr<eng::SqlitePreferenceStore> store_;
  std::unique_ptr<eng::Engine> engine_;
  std::string failure_;
  bool backendUp_ = false;

  bool StartSteps();
  bool ConfirmQuit();
};

}  // namespace qm
