// quillmoor: the game in a window, or headless behind the script driver.
#include <fstream>
#include <iostream>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/log/Log.h"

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
    auto makeApp = [&]() {
      return std::make_unique<qm::Application>(options, std::make_unique<eng::HeadlessBackend>(),
                                               std::make_unique<eng::SharedWallClock>(sharedClock));
    };
    qm::ScriptDriver driver(makeApp, sharedClock, std::cout, std::cerr);
    if (options.script.empty()) return driver.Run(std::cin);
    std::ifstream script(options.script);
    if (!script) {
      std::cerr << "quillmoor: cannot read the script " << options.script << "\n";
      return 2;
    }
    return driver.Run(script);
  }

  std::cerr << "quillmoor: this build has no window backend yet; run with --headless\n";
  return 1;
}
