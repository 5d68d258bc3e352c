// quillmoor: the game in a window, or headless behind the script driver.
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/log/Log.h"
#ifdef QM_WITH_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace {

// The screen the headless game plays on: the --size screen, safe everywhere.
eng::Screen HeadlessScreen(const qm::AppOptions& options) {
  eng::Screen s;
  s.width = options.width;
  s.height = options.height;
  s.safeArea = {0, 0, float(options.width), float(options.height)};
  return s;
}

}  // namespace

#ifdef QM_WITH_SDL
namespace {

constexpr const char* kTitle = "Quillmoor Idle";

// Copies just the window size; the other backend options keep their defaults.
eng::SdlBackendOptions WindowOptions(const qm::AppOptions& options) {
  eng::SdlBackendOptions b;
  b.width = options.width;
  b.height = options.height;
  return b;
}

// The game in its window on the real clock until the player closes it.
int RunWindow(const qm::AppOptions& options) {
  // The application takes ownership of both the backend and the clock, so they live as long as
  // `app` does.
  qm::Application app(options, std::make_unique<eng::SdlBackend>(WindowOptions(options)), std::make_unique<eng::SystemWallClock>());
  if (!app.Start()) {
    std::cerr << "quillmoor: the game could not start: " << app.Failure() << "\n";
    // The message goes through the failed application's own backend, so `app` must still be alive
    // here.
    app.backend().ShowMessage(kTitle, app.Failure(), {});
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  // Taken after Start has returned, so loading time does not count and the first delta is close to
  // zero.
  auto last = Clock::now();
  while (true) {
    auto start = Clock::now();
    // Measured from one frame's start to the next, so it includes the sleep between them and game
    // time keeps up with real time.
    double delta = std::chrono::duration<double>(start - last).count();
    last = start;
    if (!app.Frame(delta)) break;
    double work = std::chrono::duration<double>(Clock::now() - start).count();
    double wait = app.backend().FrameWait(work);
    // The wake-up time counts from the frame's start: with 4 ms of work and a wait of 12 ms the
    // loop sleeps until start + 16 ms, so time spent since `work` was measured does not lengthen
    // the frame. A wait of zero or less goes straight to the next frame.
    if (wait > 0)
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(work + wait)));
  }
  // Read before Quit, while the engine is still running.
  int status = app.engine().exitStatus;
  app.Quit();
  return status;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  qm::AppOptions options;
  std::string error;
  if (!qm::ParseOptions(argc, argv, options, error)) {
    std::cerr << "quillmoor: " << error << "\n" << qm::UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << qm::UsageText();
    return 0;
  }
  eng::Log::SetTraceEnabled(options.trace);

  if (options.headless) {
    // One wall clock for the whole run, so restarts in the same process see time go on.
    eng::WallTime now = eng::SystemWallClock().Now();
    auto sharedClock = std::make_shared<eng::ManualWallClock>(now.utcMicros, now.utcOffsetSeconds);
    // Each call builds a new backend and a new clock wrapper around the same shared clock. The
    // lambda captures locals by reference, so `options` and `sharedClock` must outlive the driver;
    // being declared before it, they do.
    auto makeApp = [&]() {
      return std::make_unique<qm::Application>(options, std::make_unique<eng::HeadlessBackend>(HeadlessScreen(options)),
                                               std::make_unique<eng::SharedWallClock>(sharedClock));
    };
    qm::ScriptDriver driver(makeApp, sharedClock, std::cout, std::cerr);
    // Without a script file the commands come from standard input.
    if (options.script.empty()) return driver.Run(std::cin);
    std::ifstream script(options.script);
    // The game starts inside Run, so an unreadable script ends with status 2 before any game has
    // started.
    if (!script) {
      std::cerr << "quillmoor: cannot read the script " << options.script << "\n";
      return 2;
    }
    return driver.Run(script);
  }

#ifdef QM_WITH_SDL
  if (!options.script.empty()) {
    // The driver in the window: the same commands, frame by frame, on the driver's clock.
    eng::WallTime now = eng::SystemWallClock().Now();
    auto sharedClock = std::make_shared<eng::ManualWallClock>(now.utcMicros, now.utcOffsetSeconds);
    auto makeApp = [&]() {
      return std::make_unique<qm::Application>(options, std::make_unique<eng::SdlBackend>(WindowOptions(options)),
                                               std::make_unique<eng::SharedWallClock>(sharedClock));
    };
    std::ifstream script(options.script);
    if (!script) {
      std::cerr << "quillmoor: cannot read the script " << options.script << "\n";
      return 2;
    }
    qm::ScriptDriver driver(makeApp, sharedClock, std::cout, std::cerr);
    int status = driver.Run(script);
    // The driver still holds the application after Run, and its window shows the reason; app() can
    // be null, hence the second test. The exit status stays the one Run returned.
    if (!driver.StartFailure().empty() && driver.app())
      driver.app()->backend().ShowMessage(kTitle, driver.StartFailure(), {});
    return status;
  }
  return RunWindow(options);
#else
  std::cerr << "quillmoor: this build has no window backend; run with --headless\n";
  return 1;
#endif
}
