#pragma once
// Press feedback of a main-screen button (ButtonOnClickAnimation): while the
// pointer is down on it the button swells to `scaleUpFactor` times its rest
// scale in half of `duration` (ease out-quad) and it settles back in the other
// half (ease in-quad) when the pointer goes up. It replaces the button's own
// squeeze, and runs on real time so a time warp does not speed it up.
#include "engine/core/Object.h"
#include "game/ui/PressAndHoldPointer.h"

namespace qm {

class ButtonOnClickAnimation : public eng::Component {
 public:
  float scaleUpFactor = 1.1f;
  float duration = 0.1f;
  float scaleBase = 1;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnPointerDown();
  void OnPointerUp();

 private:
  void ScaleTo(float scale, bool easeOut);
  UiPointerWatch watch_;
};

}  // namespace qm
