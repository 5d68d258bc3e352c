#pragma once
// What every tutorial state shares: its manager, the running pointer tween
// (`pointerSequence`), the circle's transform, the event bus, and the pointer
// pulse that steps 1, 2, 4 and 5 start on entry.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/tutorial/StateMachine.h"

namespace qm {

class EventManager;
class TutorialManager;

class TutorialStep : public State {
 public:
  explicit TutorialStep(TutorialManager& manager);

  // The pulse, one loop eased out-sine as a whole: the circle goes white at
  // alpha 0.7 and scale 0 at once; the hand shrinks to 0.85 over 0.05 s, then
  // grows back to 1 over 0.4 s while the circle fades out and grows to 1, both
  // over 0.45 s.
  static constexpr float PULSE_PRESS = 0.05f, PULSE_RELEASE = 0.4f, PULSE_CIRCLE = 0.45f;
  static constexpr float PRESSED_SCALE = 0.85f, CIRCLE_ALPHA = 0.7f;

  eng::Sequence pointerSequence;  // the running pulse or drag hint

 protected:
  void StartPointerPulse();
  void KillPointerSequence();
  // The hand's scale (both axes) tweened to `scale` over `seconds`.
  eng::Tween HandScaleTo(float scale, float seconds);
  // The step number reported with GameEvent_TUTORIAL_STEP when the step is left.
  void RaiseStepLeft(int step);

  TutorialManager& manager_;
  eng::Transform* circleTransform = nullptr;
  EventManager* eventManager = nullptr;
};

}  // namespace qm
