/*
 * Adds up held time in LateUpdate from the flag Press raises, fires at the threshold and drains
 * the time in frames without that flag.
 */
#include "game/ui/PressAndHoldButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace qm {

namespace {
float Keep(float v) {
  // clamp cannot repair a NaN, so non-finite values become the minimum.
  if (!std::isfinite(v)) return UI_PressableButton::MIN_VALUE;
  return std::clamp(v, UI_PressableButton::MIN_VALUE, UI_PressableButton::MAX_VALUE);
}
}  // namespace

void UI_PressableButton::SetPressTimeToClick(float seconds) { pressTimeToClick_ = Keep(seconds); }
void UI_PressableButton::SetResetMpl(float multiplier) { resetMpl_ = Keep(multiplier); }

void UI_PressableButton::Press() {
  if (gameObject().activeInHierarchy()) isPressed_ = true;
}

void UI_PressableButton::ResetState() {
  currentPressTime_ = 0;
  isClicked_ = false;
}

void UI_PressableButton::LateUpdate() {
  const float dt = float(engine().time.DeltaTime());
  if (isPressed_) {
    // Used up every frame: the holder has to call Press again to keep the time growing.
    isPressed_ = false;
    if (!isClicked_) {
      currentPressTime_ += dt;
      if (currentPressTime_ >= pressTimeToClick_) {
        isClicked_ = true;
        auto callbacks = OnClick;
        for (auto& fn : callbacks)
          if (fn) fn();
      }
    }
  } else {
    // At the defaults, 0.5 s of holding drains in 0.25 s.
    currentPressTime_ = std::max(0.f, currentPressTime_ - dt * resetMpl_);
    if (currentPressTime_ == 0) isClicked_ = false;
  }
  if (fillabelImage)
    fillabelImage->SetFill(pressTimeToClick_ > 0 ? std::clamp(currentPressTime_ / pressTimeToClick_, 0.f, 1.f) : 0.f);
}

}  // namespace qm
