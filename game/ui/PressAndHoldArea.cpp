/*
 * Turns polled pointer changes into a flag, which LateUpdate reads to call the callbacks.
 */
#include "game/ui/PressAndHoldArea.h"

namespace qm {

void UI_ScreenPresser::Update() {
  switch (watch_.Poll(gameObject())) {
    case UiPointerWatch::Change::Down:
      OnPointerDown();
      break;
    case UiPointerWatch::Change::Up:
    // A tap within one frame leaves pressed false, so nothing fires.
    case UiPointerWatch::Change::DownUp:
      OnPointerUp();
      break;
    case UiPointerWatch::Change::None:
      break;
  }
}

void UI_ScreenPresser::LateUpdate() {
  if (!pressed) return;
  // Copied so that a callback may change OnPressed.
  auto callbacks = OnPressed;
  for (auto& fn : callbacks)
    if (fn) fn();
}

void UI_ScreenPresser::OnDisable() {
  pressed = false;
  watch_.Reset();
}

}  // namespace qm
