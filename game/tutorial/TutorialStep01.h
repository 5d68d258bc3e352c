#pragma once
// First tutorial, step 1: tap the chest button until a chest drops. The button
// fills only by taps meanwhile (the configuration's noChestFill); any element
// created on the field moves on to step 2.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class TutorialStep01 : public TutorialStep {
 public:
  using TutorialStep::TutorialStep;
  const char* Name() const override { return "TutorialStep01"; }
  void Enter() override;
  void Execute() override;
  void Exit() override;

 private:
  void PlacePointer();
  void OnElementCreated();
};

}  // namespace qm
