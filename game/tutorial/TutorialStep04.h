#pragma once
// Shop tutorial, step 4: open the element shop. The hand keeps to the shop
// button every frame; once the shop opens the hand and the shade go, and when
// the shop has finished scrolling to its row the machine moves on to step 5.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class TutorialStep04 : public TutorialStep {
 public:
  using TutorialStep::TutorialStep;
  const char* Name() const override { return "TutorialStep04"; }
  void Enter() override;
  void Execute() override;
  void Exit() override;

 private:
  void OnShopOpened();
  void OnShopOpenedFinish();
  void StopListening();
};

}  // namespace qm
