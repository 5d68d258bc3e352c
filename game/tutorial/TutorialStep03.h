#pragma once
// First tutorial, step 3: drag one element of the pair onto the other. The hand
// shows the drag from element1's cell to element2's, over and over. A merge ends
// the first tutorial (the field is saved, the machine rests); so does an element
// destroyed, which sends the player back to step 1 as well.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class TutorialStep03 : public TutorialStep {
 public:
  using TutorialStep::TutorialStep;
  const char* Name() const override { return "TutorialStep03"; }
  void Enter() override;
  void Exit() override;

  // The drag hint, one loop: the hand on element1's cell at once, pressed to
  // 0.85 over 0.05 s, carried to element2's cell over 1.5 s, released to 1 over 0.05 s.
  static constexpr float DRAG_PRESS = 0.05f, DRAG_MOVE = 1.5f, DRAG_RELEASE = 0.05f;

 private:
  void StartDragHint();
  void OnElementDestroyed();
  void OnMerge();
};

}  // namespace qm
