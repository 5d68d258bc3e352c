#pragma once
// No window, no sound: the engine runs on a manual clock and scripted input.
#include <memory>

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backend/Backend.h"
#include "engine/core/Screen.h"
#include "engine/haptics/Haptics.h"

namespace eng {

class HeadlessBackend final : public IBackend {
 public:
  explicit HeadlessBackend(Screen screen = {}) : screen_(screen) {}
  bool Init(Engine& engine) override;
  bool PumpEvents(Engine&) override { return true; }
  void Render(Engine&) override {}
  bool Screenshot(Engine& engine, const std::string& file) override;
  bool HasWindow() const override { return false; }
  void Shutdown(Engine& engine) override;

 private:
  Screen screen_;
  // Silent sound that still knows how long each effect plays, and traced haptics.
  std::unique_ptr<HeadlessAudioDevice> audio_;
  std::unique_ptr<TraceHaptics> haptics_;
};

}  // namespace eng
