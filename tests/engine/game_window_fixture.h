#pragma once
// The game in its real window on the offscreen driver (software renderer, no
// sound), for window tests: start it on a fresh data folder, play frames, and
// capture the window's picture as RGB pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/core/GlobalDataManager.h"
#include "tests/support/TempDir.h"

namespace qm::testing {

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (shot_) SDL_FreeSurface(shot_);
    if (app_) app_->Quit();
  }

  void StartGame(int w, int h) {
    AppOptions o;
    o.headless = false;
    o.dataDir = (dir_.path() / "data").string();
    o.seed = 7;
    eng::SdlBackendOptions b;
    b.width = w;
    b.height = h;
    b.vsync = false;
    b.sound = false;
    b.pictureCache = dir_.path() / "cache";
    app_ = std::make_unique<Application>(o, std::make_unique<eng::SdlBackend>(b),
                                         std::make_unique<eng::ManualWallClock>());
    ASSERT_TRUE(app_->Start());
    registry_ = GlobalDataManager::Of(app_->engine());
    ASSERT_NE(registry_, nullptr);
    ASSERT_NE(registry_->FieldDrawer(), nullptr);
  }
  // A returning player on an empty saved field: the first run quits at once (saving
  // it), so the first tutorial's overlay is not over the picture.
  void StartReturning(int w, int h) {
    StartGame(w, h);
    Frames(1);
    app_->Quit();
    app_.reset();
    StartGame(w, h);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame(1.0 / 60);
  }
  // Writes the window's picture to `file` (a file in the test's folder when empty)
  // and keeps it in `shot_`.
  void Capture(std::string file = {}) {
    if (file.empty()) file = (dir_.path() / "shot.png").string();
    ASSERT_TRUE(app_->backend().Screenshot(app_->engine(), file));
    if (shot_) SDL_FreeSurface(shot_);
    SDL_Surface* img = IMG_Load(file.c_str());
    ASSERT_NE(img, nullptr);
    shot_ = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(img);
  }

  qmtest::TempDir dir_{"qm-game-window"};
  std::unique_ptr<Application> app_;
  GlobalDataManager* registry_ = nullptr;
  SDL_Surface* shot_ = nullptr;
};

}  // namespace qm::testing
