/*
 * Lends the engine a sound device and haptics where it has none yet, and withdraws them at
 * shutdown.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

bool HeadlessBackend::Init(Engine& engine) {
  engine.SetScreen(screen_);
  if (!engine.audio) {
    audio_ = std::make_unique<HeadlessAudioDevice>(engine.time);
    engine.audio = audio_.get();
  }
  if (!engine.haptics) {
    haptics_ = std::make_unique<TraceHaptics>();
    engine.haptics = haptics_.get();
  }
  return true;
}

void HeadlessBackend::Shutdown(Engine& engine) {
  // Clears the engine's pointer only while it still names this backend's own device; one supplied
  // by somebody else stays in place.
  if (audio_ && engine.audio == audio_.get()) engine.audio = nullptr;
  if (haptics_ && engine.haptics == haptics_.get()) engine.haptics = nullptr;
}

bool HeadlessBackend::Screenshot(Engine&, const std::string& file) {
  Log::Error("HEADLESS: no window to capture for " + file);
  return false;
}

}  // namespace eng
