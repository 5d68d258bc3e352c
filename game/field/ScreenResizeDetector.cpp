/*
 * Compares the screen with the remembered size and orientation in Update and, on a difference,
 * schedules the event instead of raising it at once. The event manager comes from Bind or, failing
 * that, from the registry in Awake.
 */
#include "game/field/ScreenResizeDetector.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void ScreenResizeDetector::Awake() {
  if (!eventManager_)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager_ = registry->EventManager();
}

void ScreenResizeDetector::Update() {
  const eng::Screen& s = engine().screen;
  const float w = float(s.width), h = float(s.height);
  const eng::Orientation o = s.orientation();
  if (w == prevScreenWidth && h == prevScreenHeight && o == prevOrientation) return;
  prevScreenWidth = w;
  prevScreenHeight = h;
  prevOrientation = o;
  eng::Log::Trace("SCREEN: " + std::to_string(s.width) + "x" + std::to_string(s.height));
  // Real time, so that a paused game still lays itself out again.
  engine().scheduler().After(
      RAISE_DELAY,
      [this] {
        // The manager is checked when the delay ends, so one bound in the meantime still gets the
        // event.
        if (eventManager_) eventManager_->TriggerEvent(GameEvent_SCREEN_RESIZED);
      },
      eng::TimeKind::Real, this);
}

// Pending callbacks capture this object and must not run after it is gone.
void ScreenResizeDetector::OnDestroy() { engine().scheduler().CancelAll(this); }

}  // namespace qm
