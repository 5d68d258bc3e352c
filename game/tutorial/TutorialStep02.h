#pragma once
// First tutorial, step 2: open the crate that just dropped. When a crate opens,
// the first two elements of one kind and index on the field become the pair of
// step 3; without such a pair the player goes back to step 1 for another chest.
// An element destroyed meanwhile also sends the player back to step 1.
#include "game/tutorial/TutorialStep.h"

namespace qm {

class Element;
class FieldData;
class FieldDrawer;
class GameManager;

class TutorialStep02 : public TutorialStep {
 public:
  explicit TutorialStep02(TutorialManager& manager);
  const char* Name() const override { return "TutorialStep02"; }
  void Enter() override;
  void Execute() override;
  void Exit() override;

  // The first two elements (not crates) of one kind and index in the field's
  // order, taking the pair first met; false when no two are equal.
  static bool FindPair(FieldData& field, Element*& first, Element*& second);

 private:
  void PlacePointer();
  void OnElementUnboxed();
  void OnElementDestroyed();

  FieldData* fieldData = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  GameManager* gameManager = nullptr;
};

}  // namespace qm
