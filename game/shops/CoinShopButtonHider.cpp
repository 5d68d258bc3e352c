/*
 * Reacts to the level events until the level passes 1, then unlocks the button for good: Refresh
 * drops the listeners, announces the shop and switches the component off.
 */
#include "game/shops/CoinShopButtonHider.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"

namespace qm {

void CoinShopButtonHider::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!experienceManager) experienceManager = r->ExperienceManager();
  }
  if (!button) button = gameObject().GetComponent<eng::Button>();
  if (!eventManager) return;
  eventManager->StartListening(GameEvent_LEVEL_UP, this, &CoinShopButtonHider::Refresh);
  eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &CoinShopButtonHider::Refresh);
}

void CoinShopButtonHider::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void CoinShopButtonHider::Refresh() {
  if (done_) return;
  const bool open = experienceManager && experienceManager->Level() > 1;
  for (eng::GameObject* o : toHide)
    if (o) o->SetActive(open);
  if (button) button->interactable = open;
  if (!open) return;
  // Set before the event goes out, so a Refresh called from one of its listeners returns at once
  // and the event is raised once.
  done_ = true;
  if (eventManager) {
    eventManager->StopAllOf(this);
    eventManager->TriggerEvent(GameEvent_CRYSTAL_SHOP_AVAILABLE);
  }
  SetEnabled(false);
}

}  // namespace qm
