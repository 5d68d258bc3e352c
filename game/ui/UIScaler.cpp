/*
 * Picks one of two scales by screen orientation and writes it to the object. Start finds the
 * missing references, subscribes Apply to screen resizes and calls it once, so the scale is right
 * before the first resize; OnDestroy unsubscribes.
 */
#include "game/ui/UIScaler.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void UIScaler::Start() {
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &UIScaler::Apply);
    listening_ = true;
  }
  Apply();
}

void UIScaler::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void UIScaler::Apply() {
  // Without a RectTransform the component's own object is scaled.
  eng::GameObject& o = rectTransform ? rectTransform->gameObject() : gameObject();
  o.transform.localScale = IsLandscape(engine().screen) ? horizontalScale : vecticalScale;
}

}  // namespace qm
