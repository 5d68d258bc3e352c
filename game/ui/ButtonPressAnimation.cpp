#include "game/ui/ButtonPressAnimation.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"

namespace qm {

void ButtonOnClickAnimation::Awake() {
  scaleBase = gameObject().transform.localScale.x;
  // The button's own squeeze would fight the swell.
  if (auto* button = gameObject().GetComponent<eng::Button>()) {
    button->pressScale = 1;
    button->pressTime = 0;
  }
}

void ButtonOnClickAnimation::Update() {
  switch (watch_.Poll(gameObject())) {
    case UiPointerWatch::Change::Down:
      OnPointerDown();
      break;
    case UiPointerWatch::Change::Up:
      OnPointerUp();
      break;
    case UiPointerWatch::Change::DownUp:
      OnPointerDown();
      OnPointerUp();
      break;
    case UiPointerWatch::Change::None:
      break;
  }
}

void ButtonOnClickAnimation::OnDisable() {
  // A button hidden mid-press comes back at its rest scale.
  if (engine().tweens().Kill(this) > 0) {
    float s = scaleBase;
    gameObject().transform.localScale = {s, s, s};
  }
  watch_.Reset();
}

void ButtonOnClickAnimation::OnDestroy() { engine().tweens().Kill(this); }

void ButtonOnClickAnimation::OnPointerDown() {
  // The rest scale is taken again only at rest: taken in the middle of a swell it
  // would ratchet the button up with every quick tap.
  if (!engine().tweens().IsTweening(this)) scaleBase = gameObject().transform.localScale.x;
  ScaleTo(scaleBase * scaleUpFactor, true);
}

void ButtonOnClickAnimation::OnPointerUp() { ScaleTo(scaleBase, false); }

void ButtonOnClickAnimation::ScaleTo(float scale, bool easeOut) {
  eng::GameObject* o = &gameObject();
  auto& tweens = engine().tweens();
  tweens.Kill(this);
  tweens.To([o] { return o->transform.localScale.x; },
            [o](float v) { o->transform.localScale = {v, v, v}; }, scale, duration * 0.5f)
      .SetEase(easeOut ? eng::EaseType::OutQuad : eng::EaseType::InQuad)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

}  // namespace qm
