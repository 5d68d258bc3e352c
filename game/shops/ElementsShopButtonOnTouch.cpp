/*
 * Sets how far and how fast a shop row's button lifts, and traces a release under the row's name
 * before Button handles it.
 */
#include "game/shops/ElementsShopButtonOnTouch.h"

#include <string>

#include "engine/log/Log.h"

namespace qm {

ElementsShopButtonOnTouch::ElementsShopButtonOnTouch() {
  pressScale = LIFT_SCALE;
  pressTime = LIFT_TIME;
  pressEase = eng::EaseType::OutQuad;
  releaseEase = eng::EaseType::InQuad;
}

const eng::GameObject& ElementsShopButtonOnTouch::Row() const {
  const eng::GameObject* parent = gameObject().parent();
  return parent ? *parent : gameObject();
}

void ElementsShopButtonOnTouch::OnRelease(bool inside) {
  // Tested first, so a release without a press logs nothing.
  if (IsPressed()) eng::Log::Trace("up:" + Row().name());
  Button::OnRelease(inside);
}

}  // namespace qm
