/*
 * Polls the input each frame and repeats OnKey during a hold.
 */
#include "game/services/HotKeyAnyKeyboardButton.h"

#include "engine/core/Engine.h"

namespace qm {

void HotKeyAnyKeyboardButton::Update() {
  if (engine().input.AnyKey()) OnKey.Invoke();
}

}  // namespace qm
