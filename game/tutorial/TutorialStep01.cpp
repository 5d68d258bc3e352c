/*
 * Keeps the hand on the chest button until an element is created, which hands over to step 2.
 * Enter prepares the overlay, the button and the listeners, Execute places the hand again every
 * frame, and Exit removes the listeners, kills the pulse and hides the overlay.
 */
#include "game/tutorial/TutorialStep01.h"

#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep02.h"

namespace qm {

void TutorialStep01::Enter() {
  manager_.SetOverlayEnabled(true);
  if (manager_.config) manager_.config->noChestFill = true;
  manager_.SetButtonsEnabled(false);
  manager_.SetChestButtonInteractable(true);
  StartPointerPulse();
  PlacePointer();
  if (eventManager) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep01::PlacePointer);
    eventManager->StartListening(GameEvent_ELEMENT_CREATED, this, &TutorialStep01::OnElementCreated);
  }
  manager_.setTutorialText(TutorialManager::TEXT_STEP1);
  if (eventManager) {
    // Raised last, when the listeners, the hand and the text of this step are already in place.
    eventManager->TriggerEvent(GameEvent_START_LEVEL);
    eventManager->TriggerEvent(GameEvent_TUTORIAL_START);
  }
}

// The button may move after a screen change only once the layout has followed:
// the hand keeps to it every frame.
void TutorialStep01::Execute() { PlacePointer(); }

void TutorialStep01::Exit() {
  if (eventManager) {
    eventManager->StopListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep01::PlacePointer);
    eventManager->StopListening(GameEvent_ELEMENT_CREATED, this, &TutorialStep01::OnElementCreated);
  }
  KillPointerSequence();
  manager_.SetOverlayEnabled(false);
  manager_.disableTutorialText();
  RaiseStepLeft(1);
}

void TutorialStep01::PlacePointer() {
  // Set before the hand is placed, since the lit spot moves with it. Without a centre the hand
  // stays where it was until a later call finds one.
  manager_.spotRadius = 118;
  if (auto p = TutorialManager::ScreenCentreOf(manager_.chestButtonPosition)) manager_.PlacePointer(*p);
}

void TutorialStep01::OnElementCreated() { manager_.ChangeState<TutorialStep02>(); }

}  // namespace qm
