#pragma once
// No window, no sound: the engine runs on a manual clock and scripted input.
#include "engine/backend/Backend.h"
#include "engine/core/Screen.h"

namespace eng {

class HeadlessBackend final : public IBackend {
 public:
  explicit HeadlessBackend(Screen screen = {}) : screen_(screen) {}
  bool Init(Engine& engine) override;
  bool PumpEvents(Engine&) override { return true; }
  void Render(Engine&) override {}
  bool Screenshot(Engine& engine, const std::string& file) override;
  bool HasWindow() const override { return false; }

 private:
  Screen screen_;
};

}  // namespace eng
