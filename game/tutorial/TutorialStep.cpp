/*
 * Builds the endless tween that makes the tutorial hand pulse, and gives the steps the means to
 * stop it, scale the hand and report their number. One handle, pointerSequence, holds whatever
 * hint is running, so the old one is killed before another starts and again when a step is left.
 */
#include "game/tutorial/TutorialStep.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/tutorial/TutorialManager.h"

namespace qm {

TutorialStep::TutorialStep(TutorialManager& manager) : manager_(manager) {
  if (manager.circle) circleTransform = &manager.circle->gameObject().transform;
  eventManager = manager.eventManager;
}

namespace {
std::function<float()> ScaleOf(eng::Transform* t) {
  return [t] { return t->localScale.x; };
}
std::function<void(float)> SetScale(eng::Transform* t) {
  return [t](float s) { t->localScale = {s, s, t->localScale.z}; };
}
}  // namespace

void TutorialStep::StartPointerPulse() {
  KillPointerSequence();
  if (!manager_.pointer) return;
  auto& tweens = manager_.engine().tweens();
  eng::Sequence seq = tweens.NewSequence();
  eng::Image* circle = manager_.circle;
  eng::Transform* ring = circleTransform;
  // Runs again at the start of every loop, undoing the fade and growth of the loop before.
  seq.InsertCallback(0, [circle, ring] {
    if (circle) circle->color = {1, 1, 1, CIRCLE_ALPHA};
    if (ring) ring->localScale = {0, 0, ring->localScale.z};
  });
  seq.Append(HandScaleTo(PRESSED_SCALE, PULSE_PRESS));
  seq.Append(HandScaleTo(1.0f, PULSE_RELEASE));
  if (circle && ring) {
    // Joined to the release, so the circle runs from 0.05 s to 0.5 s and outlasts the hand by 0.05
    // s.
    seq.Join(tweens.To([circle] { return circle->color.a; }, [circle](float a) { circle->color.a = a; }, 0.0f,
                       PULSE_CIRCLE));
    seq.Join(tweens.To(ScaleOf(ring), SetScale(ring), 1.0f, PULSE_CIRCLE));
  }
  seq.SetLoops(-1).SetEase(eng::EaseType::OutSine).SetTarget(&manager_.pointer->gameObject());
  pointerSequence = seq;
}

eng::Tween TutorialStep::HandScaleTo(float scale, float seconds) {
  // Takes the hand without a check, so callers must return first when there is no pointer.
  eng::Transform* hand = &manager_.pointer->gameObject().transform;
  return manager_.engine().tweens().To(ScaleOf(hand), SetScale(hand), scale, seconds);
}

void TutorialStep::KillPointerSequence() {
  if (pointerSequence) pointerSequence.Kill();
  // The emptied handle makes a second kill do nothing.
  pointerSequence = {};
}

void TutorialStep::RaiseStepLeft(int step) {
  if (eventManager) eventManager->TriggerEvent(GameEvent_TUTORIAL_STEP, EventParam("tutorial_step", int32_t(step)));
}

}  // namespace qm
