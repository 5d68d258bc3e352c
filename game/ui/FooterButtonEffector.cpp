/*
 * Shrinks and slides a footer button when the element shop opens and brings it back when it
 * closes, driven by events subscribed to in Start. Movement and scale are tweens targeted at this
 * component, while the image's fade is targeted at the image, so each group can be cancelled
 * without touching the other. Both handlers cancel the running movement before starting a new one,
 * which lets a quick open and close turn round from wherever the button is.
 */
#include "game/ui/FooterButtonEffector.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void FooterButtonEffector::Start() {
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  const eng::Vector3& lp = gameObject().transform.localPosition;
  startPos = startPosBannerOff = {lp.x, lp.y};
  startScale = gameObject().transform.localScale.x;
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &FooterButtonEffector::OnShopOpened);
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_CLOSED, this, &FooterButtonEffector::OnShopClosed);
    eventManager->StartListening(GameEvent_BANNER_SHOWN, this, &FooterButtonEffector::OnBannerShown);
    eventManager->StartListening(GameEvent_BANNER_HIDDEN, this, &FooterButtonEffector::OnBannerHidden);
    listening_ = true;
  }
}

void FooterButtonEffector::OnDestroy() {
  engine().tweens().Kill(this);
  // The fade is registered under the image, so killing the tweens of `this` doesn't reach it.
  if (toDisable) engine().tweens().Kill(toDisable);
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

// Adds the gap between the two pivots to the current local offset. With an offset of (10, 0), the
// button at (110, 50) and the target at (300, 50), the gap is (190, 0) and the result (200, 0).
// Without a rect the current offset is returned, so the button stays put.
eng::Vector2 FooterButtonEffector::OffsetFor(const eng::RectTransform& target) const {
  const eng::Vector3& lp = gameObject().transform.localPosition;
  if (!rectTransform) return {lp.x, lp.y};
  eng::Vector2 d = CanvasPosition(target) - CanvasPosition(*rectTransform);
  return {lp.x + d.x, lp.y + d.y};
}

// Neither this nor ScaleTo cancels earlier tweens: they share one target, so a kill in either
// would stop the other. The caller kills once before both. Only x and y change; z is kept.
void FooterButtonEffector::MoveToOffset(eng::Vector2 offset) {
  eng::GameObject* o = &gameObject();
  engine()
      .tweens()
      .To([o] { return eng::Vector2{o->transform.localPosition.x, o->transform.localPosition.y}; },
          [o](eng::Vector2 v) {
            o->transform.localPosition.SetX(v.x);
            o->transform.localPosition.SetY(v.y);
          },
          offset, timeAnim)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

void FooterButtonEffector::ScaleTo(float s) {
  eng::GameObject* o = &gameObject();
  engine()
      .tweens()
      .To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, v}; }, s,
          timeAnim)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

void FooterButtonEffector::FadeTo(float alpha, float time) {
  eng::Image* img = toDisable;
  auto& tweens = engine().tweens();
  // Stops an unfinished fade, so that two tweens don't write the same alpha.
  tweens.Kill(img);
  tweens.To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, alpha, time)
      .SetTarget(img)
      .SetUpdate(eng::TimeKind::Real);
}

void FooterButtonEffector::OnShopOpened() {
  // The resting offset and scale are read again at the first opening, before any tween of this
  // handler moves the button. Later openings skip this, because the button may still be on its way
  // back and a halfway position would be stored as its rest.
  if (first) {
    first = false;
    const eng::Vector3& lp = gameObject().transform.localPosition;
    startPos = {lp.x, lp.y};
    startScale = gameObject().transform.localScale.x;
  }
  engine().tweens().Kill(this);
  ScaleTo(SHOP_SCALE);
  if (moveTarget) MoveToOffset(OffsetFor(*moveTarget));
  if (toDisable) {
    FadeTo(0, FADE_OUT_TIME);
    if (auto* b = toDisable->gameObject().GetComponent<eng::Selectable>()) b->interactable = false;
  }
}

void FooterButtonEffector::OnShopClosed() {
  engine().tweens().Kill(this);
  ScaleTo(startScale);
  MoveToOffset(baseTarget ? OffsetFor(*baseTarget) : startPos);
  if (toDisable) {
    FadeTo(1, timeAnim);
    if (auto* b = toDisable->gameObject().GetComponent<eng::Selectable>()) b->interactable = true;
  }
}

// Starts no movement; the restored offset is used at the next closing of the shop when there is no
// baseTarget.
void FooterButtonEffector::OnBannerHidden() { startPos = startPosBannerOff; }

}  // namespace qm
