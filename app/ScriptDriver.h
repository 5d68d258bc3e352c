#pragma once
// Plays driver commands, one a line ('#' starts a comment), against the real
// game: headless on a manual clock, or frame by frame in the window. Frames are
// 1/60 s of game time. A bad line prints "line N: ..." and ends the run with
// status 2; what was committed before stays.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"

namespace qm {

class ScriptDriver {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // `makeApp` builds a fresh application on the same data folder (restart, kill).
  // `clock` is the wall clock every run of the game reads (moved by wait and clock).
  ScriptDriver(std::function<std::unique_ptr<Application>()> makeApp, std::shared_ptr<eng::ManualWallClock> clock,
               std::ostream& out, std::ostream& err);
  ~ScriptDriver();

  // Starts the game, plays every line of `in`, then quits as `quit` does.
  // Returns the process exit status.
  int Run(std::istream& in);

  Application* app() { return app_.get(); }

  // Thrown by a command for a bad argument; becomes "line N: <message>".
  struct BadLine {
    std::string message;
  };

 private:
  using Args = std::vector<std::string>;
  using Command = std::function<void(const Args&)>;
  void RegisterCommands();
  void RunFrames(long frames);
  void Restart(bool kill);
  bool StartApp();

  std::function<std::unique_ptr<Application>()> makeApp_;
  std::unique_ptr<Application> app_;
  std::shared_ptr<eng::ManualWallClock> clock_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command> commands_;
  int line_ = 0;
  bool quit_ = false;
  double frameRemainder_ = 0;
};

// Parses a number argument or throws BadLine.
double ParseNumber(const std::string& text, const char* what);
long ParseInteger(const std::string& text, const char* what);

}  // namespace qm
