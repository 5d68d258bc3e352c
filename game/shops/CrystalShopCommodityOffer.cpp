/*
 * Ties an offer to its shop row and undoes that tie once: TakeRow has to run before Listen, which
 * finds the event manager through the row.
 */
#include "game/shops/CrystalShopCommodityOffer.h"

#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/shops/CrystalShopItem.h"

namespace qm {

// Runs only this class's Destroy; a derived class that overrides OnRelease has to call Destroy in
// its own destructor.
CrystalShopCommodityOffer::~CrystalShopCommodityOffer() { CrystalShopCommodityOffer::Destroy(); }

void CrystalShopCommodityOffer::TakeRow(CrystalShopItem& item, CommodityType type) {
  shopItem = &item;
  const Commodity* record = item.services.commodities ? FindCommodity(*item.services.commodities, type) : nullptr;
  if (!record) {
    eng::Log::Error(std::string("CRYSTAL SHOP: no ") + CommodityTypeName(type) + " record for its row");
    return;
  }
  if (item.icon && !record->icon.empty()) item.icon->sprite = record->icon;
  if (item.label) item.label->SetKey(record->title_key);
}

void CrystalShopCommodityOffer::Listen(GameEvent event, const char* tag, std::function<void()> fn) {
  EventManager* events = shopItem ? shopItem->services.events : nullptr;
  if (!events) return;
  listening_ = true;
  events->StartListening(event, ListenerKey::Of(this, tag), std::move(fn));
}

void CrystalShopCommodityOffer::Destroy() {
  if (!shopItem) return;
  // OnRelease and the unsubscribing both still read shopItem, so it is cleared last; a second
  // Destroy then returns at once.
  OnRelease();
  if (listening_ && shopItem->services.events) shopItem->services.events->StopAllOf(this);
  listening_ = false;
  shopItem = nullptr;
}

}  // namespace qm
