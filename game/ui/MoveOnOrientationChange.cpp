/*
 * Moves a UI object between two anchored positions as screen-resize events arrive, from the
 * registration in Awake until OnDestroy withdraws it.
 */
#include "game/ui/MoveOnOrientationChange.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void MoveOnOrientationChange::Awake() {
  // A rect or event manager assigned beforehand is kept.
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  // listening_ stops a repeated Awake from registering Apply twice.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &MoveOnOrientationChange::Apply);
    listening_ = true;
  }
}

void MoveOnOrientationChange::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void MoveOnOrientationChange::Apply() {
  if (!rectTransform) return;
  rectTransform->anchoredPosition = IsLandscape(engine().screen) ? positionHorizontal : positionVertical;
}

}  // namespace qm
