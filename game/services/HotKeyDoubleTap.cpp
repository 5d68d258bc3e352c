/*
 * Pairs single taps by time; a frame where several touches begin is skipped and leaves the
 * remembered tap unchanged.
 */
#include "game/services/HotKeyDoubleTap.h"

#include "engine/core/Engine.h"

namespace qm {

void HotKeyDoubleTap::Update() {
  if (engine().input.TouchesBeganThisFrame() != 1) return;
  double now = engine().time.RealTime();
  if (now - lastTapTime < doubleTapThreshold) {
    lastTapTime = -std::numeric_limits<double>::infinity();
    OnDoubleTap.Invoke();
  } else {
    lastTapTime = now;
  }
}

}  // namespace qm
