#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace eng {

bool HeadlessBackend::Init(Engine& engine) {
  engine.SetScreen(screen_);
  return true;
}

bool HeadlessBackend::Screenshot(Engine&, const std::string& file) {
  Log::Error("HEADLESS: no window to capture for " + file);
  return false;
}

}  // namespace eng
