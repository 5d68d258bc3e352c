/*
 * Keeps the hand on a shop row the player can buy, and ends the shop tutorial on a purchase or
 * when no such row is found. Both go through End, which can run even inside Enter; leaving without
 * it does not count as completed.
 */
#include "game/tutorial/TutorialStep05.h"

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"

namespace qm {

void TutorialStep05::Enter() {
  eng::Log::Info("TutorialStep05::Enter");
  // Enter may run again after an early close, so the flag of an earlier run must not survive.
  ended_ = false;
  manager_.SetButtonsEnabled(false);
  StartPointerPulse();
  manager_.SetOverlayEnabled(true);
  if (eventManager) eventManager->StartListening(GameEvent_ELEMENT_PURCHASED, this, &TutorialStep05::End);
  if (manager_.shopScreen.scrollToAvailableItem) manager_.shopScreen.scrollToAvailableItem();
  PlacePointer();
}

void TutorialStep05::Execute() { PlacePointer(); }

void TutorialStep05::PlacePointer() {
  if (ended_) return;
  eng::GameObject* item = manager_.shopScreen.getAvailableItem ? manager_.shopScreen.getAvailableItem() : nullptr;
  if (!item) {
    End();
    return;
  }
  auto* rect = item->GetComponent<eng::RectTransform>();
  if (!rect) return;
  // The clear middle of the lit spot (three quarters of its radius) spans the row's height.
  const eng::Rect r = rect->ScreenRect();
  const float k = manager_.canvas ? manager_.canvas->ScaleFactor() : 1;
  // A row 296 pixels high at scale 2 is 148 canvas units; half of that is 74, and 74 / 0.74 = 100.
  manager_.spotRadius = k > 0 && r.h > 0 ? 0.5f * r.h / k / 0.74f : 120;
  manager_.PlacePointer({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

void TutorialStep05::End() {
  if (ended_) return;
  // Set before the state change, because Exit reads it to decide whether to raise the completed
  // event.
  ended_ = true;
  manager_.SetOverlayEnabled(false);
  manager_.EndShopTutorial();
  manager_.ChangeState<TutorialIdleState>();
}

void TutorialStep05::Exit() {
  if (eventManager) eventManager->StopListening(GameEvent_ELEMENT_PURCHASED, this, &TutorialStep05::End);
  KillPointerSequence();
  // Needed when the step is left without End.
  manager_.SetOverlayEnabled(false);
  manager_.SetChestButtonFilling(true);
  RaiseStepLeft(5);
  // Completed only when it did end here, not when the shop closed before a purchase.
  if (ended_ && eventManager) eventManager->TriggerEvent(GameEvent_TUTORIAL_COMPLETED);
}

}  // namespace qm
