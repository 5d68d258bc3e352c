/*
 * Turns presses, releases and value changes of widgets into scale tweens and listener calls.
 * OnPress saves the resting scale and squeezes the button; OnRelease tweens back to that scale and
 * then clicks if the pointer is inside. The tweens carry the widget as their target, so a new one
 * replaces the old.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace eng {

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupInteractable(gameObject()) && CanvasesEnabled(gameObject());
}

// The scale tweens hold a raw pointer to the game object, so they must not outlive the widget.
void Selectable::OnDestroy() { engine().tweens().Kill(this); }

void Button::Click() {
  if (!IsInteractable()) return;
  auto callbacks = onClick;  // a callback may change the list
  for (auto& fn : callbacks)
    if (fn) fn();
}

void Button::OnPress() {
  // A repeated press must not overwrite restScale_ with a squeezed scale.
  if (!IsInteractable() || pressed_) return;
  pressed_ = true;
  restScale_ = gameObject().transform.localScale;
  GameObject* o = &gameObject();
  engine().tweens().Kill(this);
  auto tween = engine()
                   .tweens()
                   .To([o] { return o->transform.localScale; }, [o](Vector3 v) { o->transform.localScale = v; },
                       restScale_ * pressScale, pressTime)
                   .SetTarget(this)
                   .SetUpdate(TimeKind::Real);
  if (pressEase) tween.SetEase(*pressEase);
}

void Button::OnRelease(bool inside) {
  // Interactability is not asked here, so a button disabled while held still returns to its
  // resting scale; Click checks for itself.
  if (pressed_) {
    pressed_ = false;
    GameObject* o = &gameObject();
    engine().tweens().Kill(this);
    auto tween = engine()
                     .tweens()
                     .To([o] { return o->transform.localScale; }, [o](Vector3 v) { o->transform.localScale = v; },
                         restScale_, pressTime)
                     .SetTarget(this)
                     .SetUpdate(TimeKind::Real);
    if (releaseEase) tween.SetEase(*releaseEase);
  }
  if (inside) Click();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (isOn == on) return;
  // Set before the callbacks run, so a callback that sets the same value again returns at once.
  isOn = on;
  if (!notify) return;
  auto callbacks = onValueChanged;
  for (auto& fn : callbacks)
    if (fn) fn(on);
}

}  // namespace eng
