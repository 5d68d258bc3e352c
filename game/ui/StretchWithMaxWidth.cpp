/*
 * Sets the width of a rectangle from its parent's width, up to a limit. Start finds the references
 * that were not set, subscribes Apply to screen resizes and applies once itself; OnDestroy ends
 * the subscription. TargetWidth only calculates, and Apply writes the result.
 */
#include "game/ui/StretchWithMaxWidth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"

namespace qm {

void StretchWithMaxWidth::Start() {
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!parentRectTransform && rectTransform) parentRectTransform = rectTransform->ParentRect();
  auto* registry = GlobalDataManager::Of(engine());
  if (!eventManager && registry) eventManager = registry->EventManager();
  if (!skinController && registry) skinController = registry->SkinController();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &StretchWithMaxWidth::Apply);
    listening_ = true;
  }
  Apply();
}

void StretchWithMaxWidth::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

float StretchWithMaxWidth::TargetWidth() const {
  if (!rectTransform || !parentRectTransform) return 0;
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With
  // maxWidth 720, a parent of 1080 gives 720 and one of 600 gives 600.
  float width = std::clamp(parentRectTransform->Size().x, 0.f, std::max(0.f, maxWidth));
  float divisor = 1;
  if (skinController && skinController->skin == SkinController::SKINS::TAPWRIGHT) {
    float sx = rectTransform->gameObject().transform.localScale.x;
    // A width of 720 at scale 0.9 becomes 800, which is 720 again once scaled; a zero scale would
    // divide by zero, so it is ignored.
    if (std::isfinite(sx) && sx != 0) divisor = sx;
  }
  return width / divisor;
}

void StretchWithMaxWidth::Apply() {
  if (!rectTransform || !parentRectTransform) return;
  float width = TargetWidth();
  // Whatever the anchors, the rectangle ends up `width` wide (before its scale).
  float anchorsSpan = parentRectTransform->Size().x * (rectTransform->anchorMax.x - rectTransform->anchorMin.x);
  // With a parent of 1000, anchors from 0 to 1 and a width of 720, this stores -280.
  rectTransform->sizeDelta.SetX(width - anchorsSpan);
}

}  // namespace qm
