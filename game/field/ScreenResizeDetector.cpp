#include "game/field/ScreenResizeDetector.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void ScreenResizeDetector::Awake() {
  if (!eventManager_)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager_ = registry->EventManager();
  previous_ = std::move(engine().onScreenChanged);
  engine().onScreenChanged = [this] { OnScreenChanged(); };
  hooked_ = true;
}

void ScreenResizeDetector::OnDestroy() {
  if (!hooked_) return;
  hooked_ = false;
  engine().onScreenChanged = std::move(previous_);
}

void ScreenResizeDetector::OnScreenChanged() {
  if (previous_) previous_();
  const eng::Screen& s = engine().screen;
  eng::Log::Trace("SCREEN: " + std::to_string(s.width) + "x" + std::to_string(s.height));
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_SCREEN_RESIZED);
}

}  // namespace qm
