/*
 * Checks the pointer's place only on the press frame, so holding the button does not repeat.
 */
#include "game/services/HotKeyRightClick.h"

#include "engine/core/Engine.h"

namespace qm {

void HotKeyRightClick::Update() {
  const eng::Input& input = engine().input;
  if (input.GetMouseButtonDown(1) && PointerOverObject(*this, hitTest, input.PointerPosition())) OnRightClick.Invoke();
}

}  // namespace qm
