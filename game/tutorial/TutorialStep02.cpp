/*
 * Points the hand at the element created last and waits for an unboxing, then searches the field
 * for two equal elements. A pair is stored in the manager, where step 3 reads it; with no pair, or
 * when an element is destroyed, the machine returns to step 1. Exit undoes the listeners, the
 * pulse, the text and the chest button's lock, whichever way the step ends.
 */
#include "game/tutorial/TutorialStep02.h"

#include <utility>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep01.h"
#include "game/tutorial/TutorialStep03.h"

namespace qm {

TutorialStep02::TutorialStep02(TutorialManager& manager)
    : TutorialStep(manager),
      fieldData(manager.fieldData),
      fieldDrawer(manager.fieldDrawer),
      gameManager(manager.gameManager) {}

void TutorialStep02::Enter() {
  manager_.SetChestButtonInteractable(false);
  StartPointerPulse();
  manager_.SetOverlayEnabled(true);
  if (eventManager) {
    eventManager->StartListening(GameEvent_ELEMENT_UNBOXED, this, &TutorialStep02::OnElementUnboxed);
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep02::PlacePointer);
    eventManager->StartListening(GameEvent_ELEMENT_CREATED, this, &TutorialStep02::PlacePointer);
    eventManager->StartListening(GameEvent_ELEMENT_DESTROYED, this, &TutorialStep02::OnElementDestroyed);
  }
  PlacePointer();
  manager_.setTutorialText(TutorialManager::TEXT_STEP2);
}

// The camera glides after a screen change: the hand follows the crate every frame.
void TutorialStep02::Execute() { PlacePointer(); }

void TutorialStep02::Exit() {
  if (eventManager) {
    eventManager->StopListening(GameEvent_ELEMENT_UNBOXED, this, &TutorialStep02::OnElementUnboxed);
    eventManager->StopListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep02::PlacePointer);
    eventManager->StopListening(GameEvent_ELEMENT_CREATED, this, &TutorialStep02::PlacePointer);
    eventManager->StopListening(GameEvent_ELEMENT_DESTROYED, this, &TutorialStep02::OnElementDestroyed);
  }
  // The overlay is left on here, because step 3 does not switch it on itself.
  manager_.SetChestButtonInteractable(true);
  KillPointerSequence();
  manager_.disableTutorialText();
  RaiseStepLeft(2);
}

void TutorialStep02::PlacePointer() {
  manager_.spotRadius = 0;  // the lit spot takes the size of a cell
  // Read afresh on each call, so a newer element takes the hand over. Without a screen point the
  // hand keeps its place.
  Element* crate = gameManager ? gameManager->lastCreatedElement : nullptr;
  if (auto p = manager_.ElementScreenPoint(crate)) manager_.PlacePointer(*p);
}

// Gathers equal elements into groups, then takes the first group that has two. Field order A, B,
// B, A gives the pair A, A, although the two Bs are complete sooner, because groups are searched
// in the order they were opened.
bool TutorialStep02::FindPair(FieldData& field, Element*& first, Element*& second) {
  first = second = nullptr;
  // Kind and index in the order first met, with the first element of each.
  std::vector<std::pair<Element*, Element*>> groups;
  for (Element* e : field.GetElements()) {
    bool placed = false;
    for (auto& g : groups)
      if (g.first->Type() == e->Type() && g.first->Index() == e->Index()) {
        // A third equal element changes nothing; the group keeps its first two.
        if (!g.second) g.second = e;
        placed = true;
        break;
      }
    if (!placed) groups.push_back({e, nullptr});
  }
  for (auto& g : groups)
    if (g.second) {
      first = g.first;
      second = g.second;
      return true;
    }
  return false;
}

void TutorialStep02::OnElementUnboxed() {
  Element* a = nullptr;
  Element* b = nullptr;
  if (fieldData && FindPair(*fieldData, a, b)) {
    // Pair and picture must be set before the change, because step 3 starts its drag hint from
    // element1 and element2 as it enters.
    manager_.element1 = a;
    manager_.element2 = b;
    if (manager_.elementImage && manager_.elementDataManager)
      manager_.elementImage->sprite = manager_.elementDataManager->GetSpriteOrEmpty(a->id);
    manager_.ChangeState<TutorialStep03>();
  } else {
    manager_.ChangeState<TutorialStep01>();
  }
}

void TutorialStep02::OnElementDestroyed() { manager_.ChangeState<TutorialStep01>(); }

}  // namespace qm
