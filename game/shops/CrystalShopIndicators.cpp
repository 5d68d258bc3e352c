/*
 * Reacts to game events with two small components: one opens the shop button once enough elements
 * are discovered, the other makes a crystal counter jump. Both find the event manager in Awake and
 * do nothing without it, and both unsubscribe in OnDestroy.
 */
#include "game/shops/CrystalShopIndicators.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

// Both kinds must qualify: highest indices 4 and 3 keep the shop shut, 4 and 4 open it. A missing
// catalogue counts as shut.
bool CrystalShopButtonHider::ShopAvailable(const ElementDataManager* catalogue) {
  return catalogue && catalogue->GetMaxUnlocked(ElementType::Life) >= MIN_UNLOCKED &&
         catalogue->GetMaxUnlocked(ElementType::Inanimate) >= MIN_UNLOCKED;
}

void CrystalShopButtonHider::Awake() {
  if (!button) button = gameObject().GetComponent<eng::Button>();
  if (auto* r = GlobalDataManager::Of(engine())) {
    events_ = r->EventManager();
    catalogue_ = r->ElementDataManager();
  }
  if (!events_) return;
  events_->StartListening(GameEvent_LOADING_COMPLETED, ListenerKey::Of(this, "loaded"), [this] { Check(); });
  events_->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, ListenerKey::Of(this, "unlocked"), [this] { Check(); });
}

void CrystalShopButtonHider::OnDestroy() {
  if (events_) events_->StopAllOf(this);
}

void CrystalShopButtonHider::Check() {
  if (!enabled()) return;
  const bool open = ShopAvailable(catalogue_);
  if (image) image->SetActive(open);
  if (button) button->interactable = open;
  if (!open) return;
  if (events_) {
    // Opening is final, so the listeners go before the event is raised, and disabling the
    // component turns later Check calls into no-ops.
    events_->StopAllOf(this);
    events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_AVAILABLE);
  }
  SetEnabled(false);
}

void NoCrystalsIndicator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) events_ = r->EventManager();
  if (!events_) return;
  events_->StartListening(elementType == ElementType::Life ? GameEvent_NO_CRYSTALS_LIFE : GameEvent_NO_CRYSTALS_INANIMATE,
                          ListenerKey::Of(this, "missing"), [this] { Punch(); });
}

void NoCrystalsIndicator::OnDestroy() {
  if (events_) events_->StopAllOf(this);
  engine().tweens().Kill(this, true);
}

void NoCrystalsIndicator::Punch() {
  eng::GameObject* o = target ? target : &gameObject();
  // Ends a punch still under way, so that quick repeated events don't leave two tweens writing the
  // same scale.
  engine().tweens().Kill(this, true);
  engine()
      .tweens()
      .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
             eng::Vector3{0.3f, 0.3f, 0.3f}, 1.0f, 5, 0.3f)
      .SetTarget(this);
}

}  // namespace qm
