/*
 * Runs one session of the game from command line to shutdown: options are parsed into AppOptions,
 * an Application takes them with a backend and a clock, and Start() builds the rest. The store is
 * opened first, then the engine that borrows it, then the backend and the scenes, and teardown
 * lets go of the engine before the store. Frame() may be called over and over after a good
 * Start(); a non-null engine_ is what marks a session as running. Failures travel as a false
 * return plus a text, not as exceptions.
 */
#include "app/Application.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/log/Log.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"
#include "game/economy/MyRandom.h"

namespace qm {

std::string UsageText() {
  return "usage: quillmoor [--headless] [--data-dir DIR] [--assets DIR] [--seed N] [--script FILE] [--trace]\n"
         "                 [--size WxH]\n"
         "  --headless       run without a window; commands come from --script or standard input\n"
         "  --data-dir DIR   the folder that holds the player's progress (prefs.sqlite3)\n"
         "  --assets DIR     read the designer data (configuration, catalogue, pictures, texts) from DIR\n"
         "  --seed N         seed every random stream, so a scripted session replays exactly\n"
         "  --script FILE    play the commands of FILE (headless, or in the window)\n"
         "  --trace          print the components' trace lines (AUDIO: and HAPTICS: for sounds and haptics)\n"
         "  --size WxH       the window's size in pixels (headless: the screen the game plays on); 720x1280\n";
}

// Each half must be consumed to its last character: "720x1280" splits at index 3 into 720 and
// 1280, while "720x" has no second half and "100x200x3" stops at the second x, so both are
// refused. width and height are written only after all checks pass, so a failed call leaves them
// as they were.
bool ParseSize(const std::string& text, int& width, int& height) {
  constexpr int kMin = 64, kMax = 8192;
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  int w = 0, h = 0;
  const char* b = text.data();
  auto [pw, ew] = std::from_chars(b, b + x, w);
  if (ew != std::errc() || pw != b + x) return false;
  auto [ph, eh] = std::from_chars(b + x + 1, b + text.size(), h);
  if (eh != std::errc() || ph != b + text.size()) return false;
  if (w < kMin || h < kMin || w > kMax || h > kMax) return false;
  width = w;
  height = h;
  return true;
}

// Starts at 1 because argv[0] is the program's name. A repeated option overwrites the earlier one,
// and on failure `out` keeps what was parsed up to the bad word.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own index, so the value is not read again as an option. The next word is
    // taken whatever it looks like: "--script --trace" names a script called "--trace".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--trace") {
      out.trace = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      out.dataDir = v;
    } else if (a == "--assets") {
      const char* v = value("--assets");
      if (!v) return false;
      // An empty folder is refused here because an empty assetsDir stands for the built-in data,
      // which would silently ignore the option.
      if (!*v) {
        error = "--assets needs a folder";
        return false;
      }
      out.assetsDir = v;
    } else if (a == "--script") {
      const char* v = value("--script");
      if (!v) return false;
      out.script = v;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v) return false;
      uint64_t seed = 0;
      // Parsing into an unsigned type refuses "-1", and the check for the terminating zero refuses
      // "12a", where parsing stops at the a. Numbers beyond 64 bits come back as an error too.
      auto [p, ec] = std::from_chars(v, v + std::strlen(v), seed);
      if (ec != std::errc() || *p != '\0') {
        error = std::string("--seed needs a whole number, not \"") + v + "\"";
        return false;
      }
      out.seed = seed;
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      if (!ParseSize(v, out.width, out.height)) {
        error = std::string("--size needs WIDTHxHEIGHT in pixels (each 64 to 8192), not \"") + v + "\"";
        return false;
      }
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

Application::Application(AppOptions options, std::unique_ptr<eng::IBackend> backend,
                         std::unique_ptr<eng::IWallClock> clock)
    : options_(std::move(options)), backend_(std::move(backend)), clock_(std::move(clock)) {
  // Reads the member options_, since the parameter has already been moved from.
  dataDir_ = options_.dataDir.empty() ? eng::SqlitePreferenceStore::DefaultDataDir().string() : options_.dataDir;
}

Application::~Application() {
  // After Quit(), Kill() or a failed Start() engine_ is null, so the quitting work is not run a
  // second time.
  if (engine_) Quit();
}

bool Application::Start() {
  failure_.clear();
  if (StartSteps()) {
    // A damaged save was mended at opening: the player hears what was kept.
    if (!store_->RecoveryNote().empty()) {
      eng::Log::Error("QUILLMOOR: " + store_->RecoveryNote());
      if (backend_->HasWindow()) backend_->ShowMessage("Quillmoor Idle", store_->RecoveryNote(), {});
    }
    return true;
  }
  // The most exact reason wins: the text StartSteps() set, then the engine's own, then a general
  // one.
  if (failure_.empty() && engine_ && !engine_->failure.empty()) failure_ = engine_->failure;
  if (failure_.empty()) failure_ = "The game could not start; the reason is in its log.";
  // Nothing of a run that never stood is saved: no quitting work, no commit.
  if (engine_) {
    // Abandon comes before the store is destroyed, because destroying it would otherwise commit
    // what is pending.
    if (store_) store_->Abandon();
    // Shutdown is paired with a successful Init; steps that fail before it leave backendUp_ false.
    if (backendUp_) backend_->Shutdown(*engine_);
    engine_.reset();
  }
  backendUp_ = false;
  store_.reset();
  return false;
}

// The order matters: each step uses what the earlier ones set up. A false return leaves half-built
// members behind for Start() to clear away.
bool Application::StartSteps() {
  eng::Log::SetTraceEnabled(options_.trace);
  if (!options_.assetsDir.empty()) {
    std::error_code ec;
    // The overload with an error code reports an unreadable path as false instead of throwing.
    if (!std::filesystem::is_directory(options_.assetsDir, ec)) {
      eng::Log::Error("QUILLMOOR: the designer data folder " + options_.assetsDir + " is not a folder");
      failure_ = "The designer data folder " + options_.assetsDir + " (--assets) is not a folder.";
      return false;
    }
  }
  std::string why;
  store_ = eng::SqlitePreferenceStore::Open(dataDir_, clock_.get(), &why);
  if (!store_) {
    eng::Log::Error("QUILLMOOR: cannot open the player's data in " + dataDir_);
    failure_ = "The game cannot start: " + (why.empty() ? "your progress in " + dataDir_ + " cannot be opened" : why) +
               ".";
    return false;
  }
  engine_ = std::make_unique<eng::Engine>();
  // The engine gets plain pointers to the clock and the store; this object owns them and must keep
  // them alive for as long as the engine.
  engine_->wallClock = clock_.get();
  engine_->prefs = store_.get();
  engine_->dataDir = dataDir_;
  if (!options_.assetsDir.empty()) engine_->data.SetRoot(options_.assetsDir);
  if (options_.headless) {
    // Headless play runs far faster than real time: commit at the real-time pace
    // of the window's frames instead of every simulated frame.
    engine_->commitInterval = 1.0 / 60.0;
    // A steady clock is used since the game's own clock may be a simulated one that jumps ahead
    // with the script.
    engine_->realNow = [] {
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  }
  // The texts are designer data the game cannot be shown without.
  engine_->loc.Load(engine_->data.Root() / "locales", "en");
  if (!engine_->loc.Problems().empty()) {
    failure_ = "The game's own data is missing or damaged, so it cannot start (" + engine_->loc.Problems().front() +
               "). Your progress is untouched; reinstalling the game mends this.";
    return false;
  }
  MyRandom::SetClock(clock_.get());
  // Seeded before a scene is loaded, so random draws made while scenes are built already follow
  // the seed.
  if (options_.seed) MyRandom::SetSeed(*options_.seed);
  if (!backend_->Init(*engine_)) {
    eng::Log::Error("QUILLMOOR: the platform could not be set up");
    failure_ = "The game's window could not be opened.";
    return false;
  }
  // Set right after Init, so that a failure in a later step still shuts the backend down.
  backendUp_ = true;
  RegisterGameScenes(engine_->scenes);
  if (!engine_->scenes.LoadSceneNow(StartScene::SCENE_NAME)) return false;
  // The window shows the start scene at once, before the main scene is built.
  backend_->Render(*engine_);
  // The start scene loads the configuration and asks for the main scene; one
  // frame applies the change.
  for (int i = 0; i < 4 && engine_->scenes.Current()->name() != StartScene::MAIN_SCENE_NAME; ++i) {
    if (engine_->quitRequested) break;
    engine_->Frame(0);
  }
  if (engine_->quitRequested && engine_->exitStatus != 0) return false;
  return engine_->scenes.Current() && engine_->scenes.Current()->name() == StartScene::MAIN_SCENE_NAME;
}

// Events come before the engine's frame so that input acts in the same frame. A closed window
// becomes an ordinary quit request and so passes the same question. Quits with a non-zero exit
// status skip the question and cannot be cancelled.
bool Application::Frame(double seconds) {
  if (!engine_) return false;
  if (!backend_->PumpEvents(*engine_)) engine_->RequestQuit();
  engine_->Frame(seconds);
  backend_->Render(*engine_);
  if (engine_->quitRequested && engine_->exitStatus == 0 && !ConfirmQuit()) engine_->quitRequested = false;
  return !engine_->quitRequested;
}

// True means the quit may go ahead. With healthy saving, or with no store, nobody is asked.
bool Application::ConfirmQuit() {
  if (!store_ || store_->Health().ok) return true;
  store_->Flush();  // one more try before anything is given up
  eng::SaveHealth health = store_->Health();
  if (health.ok) return true;
  eng::Log::Error("QUILLMOOR: quitting while progress cannot be saved (" + health.reason + ")");
  if (!backend_->HasWindow()) return true;
  // The result is the index of the chosen button: 0 keeps playing, 1 gives the progress up.
  int choice = backend_->ShowMessage(
      "Quillmoor Idle",
      "Your progress since the last save cannot be saved: " + health.reason +
          ". If you quit now, it is lost. Keep playing, fix the problem, and the game saves it at once.",
      {"Keep playing", "Quit and lose it"});
  if (choice == 1) {
    eng::Log::Error("QUILLMOOR: the player quit without saving");
    return true;
  }
  if (choice == 0) return false;
  return true;  // no box could be shown: the player asked to quit
}

// The notice goes out while the scene still stands, so its objects can write their last state; the
// store closes last to take those writes in. A second call does nothing.
void Application::Quit() {
  if (!engine_) return;
  engine_->NotifyQuit();
  engine_->scenes.UnloadCurrent();
  backend_->Shutdown(*engine_);
  engine_.reset();
  store_.reset();  // commits what is left
}

void Application::Kill() {
  if (!engine_) return;
  // What the script did before the kill is committed, as a frame of the window
  // would have been; the kill then drops nothing but stops without quitting.
  engine_->CommitNow();
  if (store_) store_->Abandon();
  engine_.reset();
  store_.reset();
}

}  // namespace qm
