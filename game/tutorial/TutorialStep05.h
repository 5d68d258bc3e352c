#pragma once
// Shop tutorial, step 5: buy an element. The shop first scrolls to a row the
// player can buy, and the hand keeps to that row every frame (so it follows the
// list while it scrolls). A purchase ends the shop tutorial, and so does a shop
// with nothing to buy; either way "tutorial05" is stored and the machine rests.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class TutorialStep05 : public TutorialStep {
 public:
  using TutorialStep::TutorialStep;
  const char* Name() const override { return "TutorialStep05"; }
  void Enter() override;
  void Execute() override;
  void Exit() override;

 private:
  void PlacePointer();
  void End();

  bool ended_ = false;  // End ran in this visit (its change is pending)
};

}  // namespace qm
