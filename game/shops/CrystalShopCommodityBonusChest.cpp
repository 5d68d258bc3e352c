/*
 * Runs the element shop's bonus chest row, free while the saved purchase count is 0 and paid with
 * an interstitial afterwards. Init attaches to the row and subscribes to the events that refresh
 * it. Buy either gives the chest at once or shows an advert whose dismissal calls Give. If no
 * advert is loaded, needInterstitial remembers the wish and the loaded event repeats the purchase,
 * unless the shop closes first.
 */
#include "game/shops/CrystalShopCommodityBonusChest.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/services/AnalyticsManager.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopItem.h"

namespace qm {

// Destroy is called here because a virtual call made from the base destructor would no longer
// reach this class's OnRelease.
CrystalShopCommodityBonusChest::~CrystalShopCommodityBonusChest() { Destroy(); }

void CrystalShopCommodityBonusChest::Init(CrystalShopItem& item) {
  TakeRow(item, CommodityType::BONUS_CHEST_FOR_AD);
  for (auto [event, tag] : {std::pair{GameEvent_MERGE, "merge"}, std::pair{GameEvent_ELEMENT_CREATED, "created"},
                            std::pair{GameEvent_ELEMENT_DESTROYED, "destroyed"},
                            std::pair{GameEvent_CRYSTAL_SHOP_OPENED, "opened"},
                            std::pair{GameEvent_ELEMENT_FOR_AD_USED, "ad_used"}})
    Listen(event, tag, [this] { Refresh(); });
  Listen(GameEvent_INTERSTITIAL_VIDEO_LOADED, "loaded", [this] { OnInterstitialLoaded(); });
  Listen(GameEvent_CRYSTAL_SHOP_CLOSED, "closed", [this] { OnCrystalShopClosed(); });
  Refresh();
  if (item.services.shop) item.services.shop->commodityBonusChest = this;
  needInterstitial = false;
}

void CrystalShopCommodityBonusChest::OnRelease() {
  AdProvider* ads = shopItem->services.ads;
  // The callback holds this object, so it must go before the row does. It is cleared only while
  // this row's own advert is pending, which leaves a callback set by someone else alone.
  if (advertPending_ && ads && !ads->gameObject().destroyed()) ads->OnInterstitialDismissed = nullptr;
  advertPending_ = false;
  if (buttonBack_ && shopItem->services.engine) shopItem->services.engine->scheduler().Cancel(buttonBack_);
  // Another chest row may have taken the slot since, so it is cleared only if it still points
  // here.
  if (CrystalShop* shop = shopItem->services.shop; shop && shop->commodityBonusChest == this)
    shop->commodityBonusChest = nullptr;
}

int64_t CrystalShopCommodityBonusChest::Purchases() const {
  SaveLoad* save = shopItem ? shopItem->services.saveLoad : nullptr;
  // A missing save counts as no purchases, which makes the chest free.
  return save ? save->GetCrystalShopBonusChestPurchases() : 0;
}

void CrystalShopCommodityBonusChest::Refresh() {
  if (!shopItem) return;
  shopItem->SetMode(Purchases() == 0 ? ShopElementMode::FREE : ShopElementMode::FOR_AD);
}

void CrystalShopCommodityBonusChest::Buy() {
  if (!shopItem) return;
  const CrystalShopServices& s = shopItem->services;
  // Tested before the advert too, so the player does not watch one for a chest that has no room.
  if (s.fieldData && !s.fieldData->HasFreeCell()) {
    if (s.events) s.events->TriggerEvent(GameEvent_NO_MORE_SPACE);
    return;
  }
  if (Purchases() == 0) {
    Give(true);
    return;
  }
  AdProvider* ads = s.ads;
  if (ads && ads->IsInterstitialLoaded()) {
    needInterstitial = false;
    if (shopItem->button) shopItem->button->interactable = false;
    if (s.analytics) s.analytics->SendEvent("shop_chest_interstitial");
    advertPending_ = true;
    // Set before the advert is shown, so that its dismissal finds the handler in place.
    ads->OnInterstitialDismissed = [this] {
      advertPending_ = false;
      Give(false);
    };
    ads->ShowInterstitial(Placements::INT_CRYSTAL_SHOP_BONUS_CHEST, true);
    // The button comes back whatever became of the advert: a refused or failed one
    // never reports a dismissal. A later tap simply asks again.
    if (s.engine) {
      // A timer left from an earlier tap would bring the button back too soon for this one.
      if (buttonBack_) s.engine->scheduler().Cancel(buttonBack_);
      buttonBack_ = s.engine->scheduler().After(
          BUTTON_BACK_DELAY,
          [this] {
            buttonBack_ = {};
            if (shopItem && shopItem->button) shopItem->button->interactable = true;
          },
          eng::TimeKind::Real, this);
    }
  } else {
    needInterstitial = true;
    shopItem->StartWaitAnim();
    if (ads) ads->ReportWantedNotShown(AdsType::interstitial, Placements::INT_CRYSTAL_SHOP_BONUS_CHEST);
  }
}

void CrystalShopCommodityBonusChest::Give(bool free) {
  if (!shopItem) return;
  shopItem->StopWaitAnim();
  const CrystalShopServices& s = shopItem->services;
  if (s.gameManager) s.gameManager->AddBoxToQueue(BoxType::BONUS_CHEST);
  if (s.events) s.events->TriggerEvent(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED);
  if (!free && s.analytics) s.analytics->SendEvent("shop_chest_interstitial_give");
  // Refreshed last, so the mode follows the saved count as it stands after the event. Nothing in
  // this class raises that count itself.
  Refresh();
}

void CrystalShopCommodityBonusChest::OnInterstitialLoaded() {
  Refresh();
  if (!shopItem || !needInterstitial) return;
  shopItem->StopWaitAnim();
  // needInterstitial is still set here; Buy clears it when it finds the advert loaded.
  shopItem->Buy();
}

void CrystalShopCommodityBonusChest::OnCrystalShopClosed() {
  if (!shopItem) return;
  shopItem->StopWaitAnim();
  // An advert that loads after the shop has closed must not start by itself.
  needInterstitial = false;
}

}  // namespace qm
