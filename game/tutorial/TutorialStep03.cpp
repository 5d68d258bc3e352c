/*
 * Shows a repeating drag from element1 to element2 and waits for a merge or a destroyed element.
 * Enter expects the manager to hold the pair already and the overlay to be on. StartDragHint is
 * both the first start and the handler for moved elements and resized screens, so it rebuilds the
 * whole hint each time. Exit ends the first tutorial on both ways out.
 */
#include "game/tutorial/TutorialStep03.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep01.h"

namespace qm {

void TutorialStep03::Enter() {
  manager_.SetChestButtonInteractable(false);
  // The last pulse may have stopped with the circle at any size, and the drag hint never scales
  // it, so it is shrunk to nothing here.
  if (circleTransform) circleTransform->localScale = {0, 0, circleTransform->localScale.z};
  if (manager_.elementImage) manager_.elementImage->gameObject().SetActive(true);
  StartDragHint();
  if (eventManager) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep03::StartDragHint);
    eventManager->StartListening(GameEvent_ELEMENT_MOVED, this, &TutorialStep03::StartDragHint);
    eventManager->StartListening(GameEvent_ELEMENT_DESTROYED, this, &TutorialStep03::OnElementDestroyed);
    eventManager->StartListening(GameEvent_MERGE, this, &TutorialStep03::OnMerge);
  }
  manager_.setTutorialText(TutorialManager::TEXT_STEP3);
}

void TutorialStep03::Exit() {
  if (eventManager) {
    eventManager->StopListening(GameEvent_SCREEN_RESIZED, this, &TutorialStep03::StartDragHint);
    eventManager->StopListening(GameEvent_ELEMENT_MOVED, this, &TutorialStep03::StartDragHint);
    eventManager->StopListening(GameEvent_ELEMENT_DESTROYED, this, &TutorialStep03::OnElementDestroyed);
    eventManager->StopListening(GameEvent_MERGE, this, &TutorialStep03::OnMerge);
  }
  if (manager_.elementImage) manager_.elementImage->gameObject().SetActive(false);
  KillPointerSequence();
  manager_.hintFollowsPointer = true;
  manager_.disableTutorialText();
  manager_.EndFirstTutorial();
  RaiseStepLeft(3);
}

void TutorialStep03::StartDragHint() {
  KillPointerSequence();
  if (!manager_.pointer) return;
  auto& tweens = manager_.engine().tweens();
  TutorialManager* m = &manager_;
  // The way runs between the cells as they are drawn at each moment, so the hand
  // keeps to them while the camera glides.
  auto placeAt = [m](float along) {
    // From (100, 400) to (300, 200), an along of 0.25 gives (150, 350). If either cell has no
    // screen point, the hand stays put.
    auto from = m->ElementScreenPoint(m->element1);
    auto to = m->ElementScreenPoint(m->element2);
    if (!from || !to) return;
    m->PlacePointer({from->x + (to->x - from->x) * along, from->y + (to->y - from->y) * along});
  };
  manager_.spotRadius = 0;
  // The hint stands clear of both cells, not of wherever the hand is.
  manager_.hintFollowsPointer = false;
  if (auto a = manager_.ElementScreenPoint(manager_.element1), b = manager_.ElementScreenPoint(manager_.element2); a && b)
    manager_.PlaceHintBeside({*a, *b});
  eng::Sequence seq = tweens.NewSequence();
  // Each loop ends on element2, so the hand must jump back before it is pressed again. One loop
  // lasts 0.05 + 1.5 + 0.05 = 1.6 s.
  seq.InsertCallback(0, [placeAt] { placeAt(0); });
  seq.Append(HandScaleTo(PRESSED_SCALE, DRAG_PRESS));
  seq.Append(tweens.FromTo(placeAt, 0.0f, 1.0f, DRAG_MOVE));
  seq.Append(HandScaleTo(1.0f, DRAG_RELEASE));
  seq.SetLoops(-1).SetTarget(&manager_.pointer->gameObject());
  pointerSequence = seq;
  // Places the hand now, without waiting for the sequence to run its first callback.
  placeAt(0);
}

void TutorialStep03::OnElementDestroyed() { manager_.ChangeState<TutorialStep01>(); }

void TutorialStep03::OnMerge() {
  // Raised before the change, so the save request goes out before Exit ends the tutorial.
  if (eventManager) eventManager->TriggerEvent(GameEvent_SAVE_FIELD);
  manager_.ChangeState<TutorialIdleState>();
}

}  // namespace qm
