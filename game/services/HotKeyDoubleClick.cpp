/*
 * Counts accepted presses and fires on the second: presses at 1.0 and 1.2 seconds make a pair,
 * while one at 1.5 instead starts a new count.
 */
#include "game/services/HotKeyDoubleClick.h"

#include "engine/core/Engine.h"

namespace qm {

void HotKeyDoubleClick::Update() {
  const eng::Input& input = engine().input;
  float now = static_cast<float>(engine().time.RealTime());
  if (_clicks > 0 && now - _lastClickTime > _nextClickTime) _clicks = 0;
  if (!input.GetMouseButtonDown(0) || !PointerOverObject(*this, hitTest, input.PointerPosition())) return;
  ++_clicks;
  _lastClickTime = now;
  if (_clicks >= 2) {
    _clicks = 0;
    _lastClickTime = 0;
    OnDoubleClick.Invoke();
  }
}

}  // namespace qm
