#pragma once
// The whole game in its real window on SDL's offscreen driver, for the window
// tests of single screens: start it at a size, run frames on a manual wall
// clock, save the picture as a PNG next to the test program (under
// "screenshots/", to be looked at) and sample its pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/time/WallClock.h"
#include "game/core/GlobalDataManager.h"
#include "tests/support/TempDir.h"

namespace qmtest {

struct Rgb {
  int r, g, b;
};

class WindowGame {
 public:
  WindowGame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~WindowGame() {
    if (shot_) SDL_FreeSurface(shot_);
    if (app_) app_->Quit();
  }

  // Starts the game at w x h pixels; `beforeStart` may write preferences first.
  bool Start(int w, int h, uint64_t seed = 7) {
    qm::AppOptions o;
    o.headless = false;
    o.dataDir = (dir_.path() / dataName).string();
    o.seed = seed;
    eng::SdlBackendOptions b;
    b.width = w;
    b.height = h;
    b.vsync = false;
    b.sound = false;
    b.pictureCache = dir_.path() / "cache";
    // A game started before goes first: its window and the video driver with it.
    app_.reset();
    auto clock = std::make_unique<eng::ManualWallClock>();
    clock_ = clock.get();
    app_ = std::make_unique<qm::Application>(o, std::make_unique<eng::SdlBackend>(b), std::move(clock));
    return app_->Start() && registry() != nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->Advance(1.0 / 60);
      app_->Frame(1.0 / 60);
    }
  }
  // Saves the window's picture as screenshots/<name>-<test>.png and keeps it for sampling.
  bool Capture(const std::string& name) {
    std::filesystem::create_directories("screenshots");
    // Tests run side by side: each writes its own file, named after the test too.
    std::string test;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) test = info->name();
    std::replace(test.begin(), test.end(), '/', '_');
    const std::string file = "screenshots/" + name + (test.empty() ? "" : "-" + test) + ".png";
    if (!app_->backend().Screenshot(app_->engine(), file)) return false;
    if (shot_) SDL_FreeSurface(shot_);
    shot_ = nullptr;  // a picture that cannot be read back leaves none, not a freed one
    SDL_Surface* img = IMG_Load(file.c_str());
    if (!img) return false;
    shot_ = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(img);
    return shot_ != nullptr;
  }
  // The colour at a pixel (origin top-left).
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, shot_->w - 1);
    y = std::clamp(y, 0, shot_->h - 1);
    const Uint8* p = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }

  // Stops at once, as a kill would (nothing saved at quit); Start runs it again.
  void Kill() {
    if (app_) app_->Kill();
  }
  // Quits as the player would.
  void Quit() {
    if (app_ && app_->running()) app_->Quit();
  }
  // Draws one more frame without moving any clock, so that only what a test
  // changed differs from the last picture.
  void StillFrame() { app_->Frame(0); }
  // The last captured picture (RGB, 3 bytes a pixel).
  const SDL_Surface* shot() const { return shot_; }

  // The data folder (below the test's own folder) the next Start plays on.
  std::string dataName = "data";

  eng::Engine& engine() { return app_->engine(); }
  qm::Application& app() { return *app_; }
  qm::GlobalDataManager* registry() { return qm::GlobalDataManager::Of(app_->engine()); }
  eng::ManualWallClock& clock() { return *clock_; }
  eng::IPreferenceStore& prefs() { return *app_->engine().prefs; }

 private:
  TempDir dir_{"qm-window-game"};
  std::unique_ptr<qm::Application> app_;
  eng::ManualWallClock* clock_ = nullptr;
  SDL_Surface* shot_ = nullptr;
};

}  // namespace qmtest
