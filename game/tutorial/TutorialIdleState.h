#pragma once
// Between and after the tutorials: the chest button fills and reacts again, the
// main-screen buttons are back and the overlay is off. Nothing runs per frame.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class TutorialIdleState : public TutorialStep {
 public:
  using TutorialStep::TutorialStep;
  const char* Name() const override { return "TutorialIdleState"; }
  void Enter() override;
};

}  // namespace qm
