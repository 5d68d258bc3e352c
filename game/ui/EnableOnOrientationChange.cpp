/*
 * Switches its own object on or off to match the screen's orientation, from an event subscription
 * taken in Awake and held until OnDestroy.
 */
#include "game/ui/EnableOnOrientationChange.h"

#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void EnableOnOrientationChange::Awake() {
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &EnableOnOrientationChange::Apply);
    listening_ = true;
  }
}

void EnableOnOrientationChange::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

// Deactivating the object leaves the subscription in place, so a later resize event can still call
// this and activate it again.
void EnableOnOrientationChange::Apply() {
  gameObject().SetActive(IsLandscape(engine().screen) ? showOnLandscape : showOnPortrait);
}

}  // namespace qm
