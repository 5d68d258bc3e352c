#pragma once
// The game in a real window on SDL's offscreen and software drivers, for the
// window tests: start it at a size, run frames, and capture the window as an
// RGB picture to sample.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace qmtest {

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

  // Starts a fresh game of `w` x `h` pixels with its data (and picture cache) under `dir`.
  bool Start(const std::filesystem::path& dir, int w, int h, uint64_t seed) {
    qm::AppOptions o;
    o.headless = false;
    o.dataDir = (dir / "data").string();
    o.seed = seed;
    eng::SdlBackendOptions b;
    b.width = w;
    b.height = h;
    b.vsync = false;
    b.sound = false;
    b.pictureCache = dir / "cache";
    app_ = std::make_unique<qm::Application>(o, std::make_unique<eng::SdlBackend>(b),
                                             std::make_unique<eng::ManualWallClock>());
    return app_->Start();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Frame(1.0 / 60);
  }
  // Writes the window's picture to `file` and keeps it (as RGB24) for sampling.
  bool Capture(const std::string& file) {
    if (!app_->backend().Screenshot(app_->engine(), file)) return false;
    if (shot_) SDL_FreeSurface(shot_);
    shot_ = nullptr;
    SDL_Surface* img = IMG_Load(file.c_str());
    if (!img) return false;
    shot_ = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(img);
    return shot_ != nullptr;
  }

  qm::Application& app() { return *app_; }
  bool started() const { return app_ != nullptr; }
  const SDL_Surface* shot() const { return shot_; }

 private:
  std::unique_ptr<qm::Application> app_;
  SDL_Surface* shot_ = nullptr;
};

}  // namespace qmtest
