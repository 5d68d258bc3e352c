/*
 * Gives the player a temporary income multiplier from one shop row and keeps that row's look in
 * step with the boost. Each event it listens to ends in a refresh or in dropping a pending wait,
 * and the mode is worked out afresh from the purchase count and the boost manager. A tap goes from
 * the row to Buy, which either gives the boost at once or shows a rewarded video whose success
 * callback gives it. When no video is ready, needRewarded remembers the tap until one loads or the
 * shop closes.
 */
#include "game/shops/CrystalShopCommodityMultiplierBoost.h"

#include "engine/core/Object.h"
#include "game/core/EventManager.h"
#include "game/economy/BoostManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopItem.h"

namespace qm {

// Destroy has to be called here as well as in the base destructor: by the time the base one runs,
// virtual dispatch no longer reaches this class's OnRelease. The base call then finds shopItem
// null and returns.
CrystalShopCommodityMultiplierBoost::~CrystalShopCommodityMultiplierBoost() { Destroy(); }

void CrystalShopCommodityMultiplierBoost::Init(CrystalShopItem& item) {
  // Must come first, because Listen and Refresh both work through shopItem.
  TakeRow(item, CommodityType::MULTIPLIER_FOR_AD);
  Listen(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED, "activated", [this] { Refresh(); });
  Listen(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED, "deactivated", [this] { Refresh(); });
  Listen(GameEvent_ELEMENT_FOR_AD_USED, "ad_used", [this] { Refresh(); });
  Listen(GameEvent_REWARDED_VIDEO_LOADED, "loaded", [this] { OnRewardedVideoLoaded(); });
  Listen(GameEvent_CRYSTAL_SHOP_CLOSED, "closed", [this] { OnCrystalShopClosed(); });
  Refresh();
  if (item.services.shop) item.services.shop->commodityMultiplierBoost = this;
}

void CrystalShopCommodityMultiplierBoost::OnRelease() {
  AdProvider* ads = shopItem->services.ads;
  // The callbacks capture this object, so they are cleared before it goes. advertPending_ limits
  // that to an advert this row started, leaving callbacks set by others alone.
  if (advertPending_ && ads && !ads->gameObject().destroyed()) {
    ads->OnRewardedVideoSuccess = nullptr;
    ads->OnRewardedVideoFail = nullptr;
  }
  advertPending_ = false;
  if (CrystalShop* shop = shopItem->services.shop; shop && shop->commodityMultiplierBoost == this)
    shop->commodityMultiplierBoost = nullptr;
}

int64_t CrystalShopCommodityMultiplierBoost::Purchases() const {
  SaveLoad* save = shopItem ? shopItem->services.saveLoad : nullptr;
  return save ? save->GetCrystalShopMultiplierBoostPurchases() : 0;
}

void CrystalShopCommodityMultiplierBoost::Refresh() {
  if (!shopItem) return;
  if (Purchases() == 0) {
    shopItem->SetMode(ShopElementMode::FREE);
    return;
  }
  BoostManager* boosts = shopItem->services.boosts;
  // LOCKED stays tappable here so that a tap still reaches Buy, which answers it with
  // BUSTER_IS_ACTIVE.
  if (boosts && boosts->TemporaryMultiplierRuns()) shopItem->SetMode(ShopElementMode::LOCKED, true);
  else shopItem->SetMode(ShopElementMode::FOR_AD);
}

void CrystalShopCommodityMultiplierBoost::Buy() {
  if (!shopItem) return;
  // The first one is free, even while another temporary multiplier runs.
  if (Purchases() == 0) {
    Give();
    return;
  }
  if (shopItem->mode == ShopElementMode::LOCKED) {
    BoostManager* boosts = shopItem->services.boosts;
    if (boosts && boosts->TemporaryMultiplierRuns() && shopItem->services.events)
      shopItem->services.events->TriggerEvent(GameEvent_BUSTER_IS_ACTIVE);
    return;
  }
  AdProvider* ads = shopItem->services.ads;
  if (ads && ads->IsRewardedVideoLoaded()) {
    shopItem->StopWaitAnim();
    needRewarded = false;
    // The flag and both callbacks are in place before the video is shown, so a result that arrives
    // during the call is handled too.
    advertPending_ = true;
    ads->OnRewardedVideoSuccess = [this] {
      advertPending_ = false;
      Give();
    };
    ads->OnRewardedVideoFail = [this] { advertPending_ = false; };
    ads->ShowRewardedVideo(Placements::REW_CRYSTAL_SHOP_COMMODITY_MULTIPLIER_BOOST);
  } else {
    needRewarded = true;
    shopItem->StartWaitAnim();
  }
}

void CrystalShopCommodityMultiplierBoost::Give() {
  if (!shopItem) return;
  shopItem->StopWaitAnim();
  if (BoostManager* boosts = shopItem->services.boosts)
    boosts->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, MULTIPLIER, DURATION);
  if (shopItem->services.events) shopItem->services.events->TriggerEvent(GameEvent_CRYSTAL_SHOP_MULTIPLIER_BOOST_PURCHASED);
  // Comes last so that the row reflects the boost just added and whatever the event's listeners
  // changed.
  Refresh();
}

void CrystalShopCommodityMultiplierBoost::OnRewardedVideoLoaded() {
  Refresh();
  if (!shopItem || !needRewarded) return;
  shopItem->StopWaitAnim();
  // Cleared before the retry, since Buy sets it again if it still finds no video.
  needRewarded = false;
  shopItem->Buy();
}

void CrystalShopCommodityMultiplierBoost::OnCrystalShopClosed() {
  if (!shopItem) return;
  shopItem->StopWaitAnim();
  // Without this, a video that loads later would start playing after the player has left the shop.
  needRewarded = false;
}

}  // namespace qm
