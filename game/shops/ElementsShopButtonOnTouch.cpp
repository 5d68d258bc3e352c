#include "game/shops/ElementsShopButtonOnTouch.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace qm {

const eng::GameObject& ElementsShopButtonOnTouch::Row() const {
  const eng::GameObject* parent = gameObject().parent();
  return parent ? *parent : gameObject();
}

void ElementsShopButtonOnTouch::OnPress() {
  if (!IsInteractable() || held_) return;
  held_ = true;
  eng::GameObject* o = &gameObject();
  engine().tweens().Kill(this);
  engine()
      .tweens()
      .To([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
          eng::Vector3{LIFT_SCALE, LIFT_SCALE, 1}, LIFT_TIME)
      .SetEase(eng::EaseType::OutQuad)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

void ElementsShopButtonOnTouch::OnRelease(bool inside) {
  if (held_) {
    held_ = false;
    eng::Log::Trace("up:" + Row().name());
    eng::GameObject* o = &gameObject();
    engine().tweens().Kill(this);
    engine()
        .tweens()
        .To([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
            eng::Vector3{1, 1, 1}, LIFT_TIME)
        .SetEase(eng::EaseType::InQuad)
        .SetTarget(this)
        .SetUpdate(eng::TimeKind::Real);
  }
  if (inside) Click();
}

}  // namespace qm
