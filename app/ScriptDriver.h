#pragma once
// Plays driver commands, one a line ('#' starts a comment), against the real
// game: headless on a manual clock, or frame by frame in the window. Frames are
// 1/60 s of game time. A bad line prints "line N: ..." and ends the run with
// status 2; what was committed before stays.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "engine/core/Math.h"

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
  // Why the game could not start (at the beginning, or again after restart or kill);
  // empty while every start went well.
  const std::string& StartFailure() const { return startFailure_; }

  // Called after every start of the game (the first, restart, kill) with the fresh run.
  std::function<void(Application&)> onAppStarted;

  // How the desktop advert provider behaves (the `ads` command).
  enum class AdsMode { Ready, None, Fail };
  AdsMode adsMode() const { return adsMode_; }

  // The game state as the `dump` command prints it.
  static nlohmann::ordered_json Dump(eng::Engine& engine);

  // The one object whose path ends with `path` (whole object names joined by
  // "/"), or null with `error` saying why (none, or several).
  static eng::GameObject* FindUnique(eng::Engine& engine, const std::string& path, std::string& error);

  // Thrown by a command for a bad argument; becomes "line N: <message>".
  struct BadLine {
    std::string message;
  };

 private:
  using Args = std::vector<std::string>;
  using Command = std::function<void(const Args&)>;
  void RegisterCommands();
  void RunFrames(long frames);
  // The screen pixel (origin top-left) at the centre of field cell (x, y); a bad line
  // when the field has no such cell.
  eng::Vector2 CellPixel(long x, long y);
  // A pixel well off the field, level with cell (x, y).
  eng::Vector2 OffFieldPixel(long x, long y);
  eng::Vector2 WorldToPixel(eng::Vector3 world);
  void Pointer(int phase, eng::Vector2 px);
  void Drag(eng::Vector2 from, eng::Vector2 to);
  void Click(const std::string& path);
  // Where the UI object at `path` is on the screen: {"path", "rect": [x, y, w, h]}
  // in window pixels (origin top-left), "rect" null while it is not shown.
  nlohmann::ordered_json Locate(const std::string& path);
  // Hands the advert mode to the desktop advert provider of the running game.
  void ApplyAdsMode();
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
  AdsMode adsMode_ = AdsMode::Ready;
  std::string startFailure_;
};

// Parses a number argument or throws BadLine.
double ParseNumber(const std::string& text, const char* what);
long ParseInteger(const std::string& text, const char* what);
// The engine key code of a `key` command's NAME or throws BadLine.
int KeyCode(const std::string& name);

}  // namespace qm
