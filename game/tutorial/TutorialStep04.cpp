/*
 * Points at the shop button and follows the shop's opening in two stages: its start stops the
 * pulse and hides the overlay, and its finish changes to step 5. Enter registers both handlers,
 * each removes itself when it runs, and Exit clears whatever is left.
 */
#include "game/tutorial/TutorialStep04.h"

#include "game/core/EventManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep05.h"

namespace qm {

void TutorialStep04::Enter() {
  manager_.SetButtonsEnabled(false);
  StartPointerPulse();
  manager_.SetOverlayEnabled(true);
  manager_.EnablePointer();
  if (eventManager) {
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &TutorialStep04::OnShopOpened);
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_OPENED_FINISH, this, &TutorialStep04::OnShopOpenedFinish);
  }
  // Places the hand at once instead of waiting for the next frame.
  Execute();
}

void TutorialStep04::Execute() {
  manager_.spotRadius = 84;
  if (auto p = TutorialManager::ScreenCentreOf(manager_.crystalShopButtonPosition)) manager_.PlacePointer(*p);
}

void TutorialStep04::Exit() {
  // Left without the shop's opening finished (the shop closed first): nothing may
  // be left listening, or a later opening would start step 5 from the idle state.
  StopListening();
  KillPointerSequence();
  RaiseStepLeft(4);
}

void TutorialStep04::StopListening() {
  if (!eventManager) return;
  // After a full opening both handlers are already gone, so removing one twice must do no harm.
  eventManager->StopListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &TutorialStep04::OnShopOpened);
  eventManager->StopListening(GameEvent_CRYSTAL_SHOP_OPENED_FINISH, this, &TutorialStep04::OnShopOpenedFinish);
}

void TutorialStep04::OnShopOpened() {
  if (eventManager) eventManager->StopListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &TutorialStep04::OnShopOpened);
  KillPointerSequence();
  // Only the hint goes here; the state stays active until the opening has finished.
  manager_.SetOverlayEnabled(false);
}

void TutorialStep04::OnShopOpenedFinish() {
  if (eventManager)
    eventManager->StopListening(GameEvent_CRYSTAL_SHOP_OPENED_FINISH, this, &TutorialStep04::OnShopOpenedFinish);
  manager_.ChangeState<TutorialStep05>();
}

}  // namespace qm
