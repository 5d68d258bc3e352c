/*
 * Subscribes to the two indicator events in Awake and switches the indicators object on and off
 * with them until OnDestroy ends the subscription. The listening_ flag keeps a repeated Awake from
 * subscribing twice, and OnDestroy from unsubscribing when nothing was registered.
 */
#include "game/ui/TopIndicators.h"

#include "engine/core/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void TopIndicators::Awake() {
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_DISABLE_TOP_INDICATORS, this, &TopIndicators::Disable);
    eventManager->StartListening(GameEvent_ENABLE_TOP_INDICATORS, this, &TopIndicators::Enable);
    listening_ = true;
  }
}

void TopIndicators::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void TopIndicators::Disable() {
  if (indicators) indicators->SetActive(false);
}

void TopIndicators::Enable() {
  if (indicators) indicators->SetActive(true);
}

}  // namespace qm
