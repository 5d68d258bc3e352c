/*
 * Drives one element's row in the shop: its icon, name, price and mode, and what a purchase does.
 * Init binds the row, subscribes to events, refreshes everything and registers with the shop;
 * Destroy undoes this. Buy follows the mode set by the last refresh, spending crystals in NORMAL
 * and showing a rewarded video in FOR_AD. If no video is loaded, needRewarded remembers the wish
 * until one loads or the shop closes. The elementId must be set before Init, which copies it to
 * the row.
 */
#include "game/shops/CrystalShopCommodityElement.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/services/AdProvider.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopItem.h"

namespace qm {

CrystalShopCommodityElement::~CrystalShopCommodityElement() { Destroy(); }

void CrystalShopCommodityElement::Init(CrystalShopItem& item) {
  shopItem = &item;
  item.elementId = elementId;
  if (item.background) {
    defaultColor = item.background->color;
    // The grey keeps the colour's perceived brightness, with green weighing most: (1, 0.5, 0)
    // becomes about 0.57 in each channel. The alpha is kept.
    const float grey = 0.2126f * defaultColor.r + 0.7152f * defaultColor.g + 0.0722f * defaultColor.b;
    grayColor = {grey, grey, grey, defaultColor.a};
  }
  // The flag keeps a repeated Init from subscribing twice. Each event has its own tagged key, and
  // StopAllOf in Destroy drops them together.
  if (EventManager* events = item.services.events; events && !listening_) {
    listening_ = true;
    events->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, ListenerKey::Of(this, "unlocked"), [this] { RefreshAll(); });
    events->StartListening(GameEvent_RESOURCE_VALUE_CHANGED, ListenerKey::Of(this, "resource"),
                           [this] { RefreshPrice(); });
    events->StartListening(GameEvent_ELEMENT_FOR_AD_USED, ListenerKey::Of(this, "ad_used"), [this] { RefreshPrice(); });
    events->StartListening(GameEvent_REWARDED_VIDEO_LOADED, ListenerKey::Of(this, "loaded"),
                           [this] { OnRewardedVideoLoaded(); });
    events->StartListening(GameEvent_CRYSTAL_SHOP_CLOSED, ListenerKey::Of(this, "closed"),
                           [this] { OnCrystalShopClosed(); });
  }
  // Runs before registration, so the shop does not meet a row whose mode has not been settled.
  RefreshAll();
  if (item.services.shop) {
    item.services.shop->RegisterElementCommodity(this);
    registered_ = true;
  }
}

void CrystalShopCommodityElement::Destroy() {
  // A null row means already detached, so a second call, such as the destructor's, does nothing.
  if (!shopItem) return;
  // An advert still on screen must not call back into a row that is gone.
  if (advertPending_ && shopItem->services.ads && !shopItem->services.ads->gameObject().destroyed()) {
    shopItem->services.ads->OnRewardedVideoSuccess = nullptr;
    shopItem->services.ads->OnRewardedVideoFail = nullptr;
  }
  advertPending_ = false;
  if (EventManager* events = shopItem->services.events; events && listening_) events->StopAllOf(this);
  listening_ = false;
  if (registered_ && shopItem->services.shop) shopItem->services.shop->UnregisterElementCommodity(this);
  registered_ = false;
  // Cleared last, because the steps above reach their services through it.
  shopItem = nullptr;
}

bool CrystalShopCommodityElement::Discovered() const {
  const ElementDataManager* catalogue = shopItem ? shopItem->services.catalogue : nullptr;
  return catalogue && catalogue->IsDiscovered(elementId);
}

ShopElementMode CrystalShopCommodityElement::Mode() const {
  // A detached row reads as locked, so the shop does not count it among the advert offers.
  return shopItem ? shopItem->mode : ShopElementMode::LOCKED;
}

void CrystalShopCommodityElement::SetUnlocked(bool unlocked) {
  _unlocked = unlocked;
  if (!shopItem) return;
  // NORMAL is only provisional: RefreshPrice turns the row into FOR_AD if this is the advert
  // element.
  if (unlocked) shopItem->SetMode(ShopElementMode::NORMAL);
  else shopItem->SetMode(ShopElementMode::LOCKED, false);
}

void CrystalShopCommodityElement::RefreshAll() {
  // Has to come before RefreshPrice, since it sets the _unlocked flag that decides whether a price
  // is shown.
  RefreshIcon();
  RefreshLabel();
  RefreshPrice();
}

void CrystalShopCommodityElement::RefreshIcon() {
  if (!shopItem) return;
  CrystalShop* shop = shopItem->services.shop;
  SetUnlocked(shop && shop->IsUnlockedForBuying(elementId));
  if (!shopItem->icon) return;
  const ElementDataManager* catalogue = shopItem->services.catalogue;
  // The picture depends on discovery, not on being buyable, so a discovered element shows its
  // sprite even while its row is locked.
  shopItem->icon->sprite = Discovered() && catalogue ? catalogue->GetSpriteOrEmpty(elementId) : shopItem->unknownSprite;
}

void CrystalShopCommodityElement::RefreshLabel() {
  if (!shopItem || !shopItem->label) return;
  const ElementDataManager* catalogue = shopItem->services.catalogue;
  const ElementDataItem* data = catalogue ? catalogue->GetElementData(elementId) : nullptr;
  if (Discovered() && data) shopItem->label->SetKey(data->key);
  else shopItem->label->SetText("???");
}

void CrystalShopCommodityElement::RefreshPrice() {
  // While the row waits for a video its look and mode are left alone.
  if (!shopItem || needRewarded) return;
  if (shopItem->background) shopItem->background->color = Discovered() ? defaultColor : grayColor;
  // A locked row gets only its background colour.
  if (!_unlocked) return;
  CrystalShop* shop = shopItem->services.shop;
  if (!shop) return;
  if (shop->IsAdvertElement(elementId)) {
    shopItem->SetMode(ShopElementMode::FOR_AD);
    return;
  }
  shopItem->SetMode(ShopElementMode::NORMAL);
  // Read afresh each time, because the price grows with the purchase count; the colour then tells
  // whether the player can pay it.
  const CrystalPrice price = shop->GetElementPrice(elementId);
  if (shopItem->priceLabel) {
    const char separator = shopItem->services.engine ? shopItem->services.engine->loc.DecimalSeparator() : '.';
    shopItem->priceLabel->SetText(DoubleExtension::ToShortenedString(price.value, separator));
    shopItem->priceLabel->color = shop->CanAfford(price) ? shopItem->availableColor : shopItem->unavailableColor;
  }
  if (shopItem->priceIcon && shopItem->services.resources)
    shopItem->priceIcon->sprite = shopItem->services.resources->GetResourceIcon(price.type);
}

void CrystalShopCommodityElement::Buy() {
  if (!shopItem || !_unlocked) return;
  if (shopItem->mode == ShopElementMode::FOR_AD) {
    ShowAdvert();
  } else if (shopItem->mode == ShopElementMode::NORMAL) {
    if (shopItem->services.shop) shopItem->services.shop->BuyElement(elementId);
    // BuyElement takes the crystals before it raises the count, so a refresh caused by the payment
    // may still show the old price; this one shows the new one.
    RefreshPrice();
  }
}

void CrystalShopCommodityElement::ShowAdvert() {
  const CrystalShopServices& s = shopItem->services;
  // Checked before the video, so the player does not watch one for an element that has no room.
  if (s.fieldData && !s.fieldData->HasFreeCell()) {
    if (s.events) s.events->TriggerEvent(GameEvent_NO_MORE_SPACE);
    return;
  }
  AdProvider* ads = s.ads;
  if (ads && ads->IsRewardedVideoLoaded()) {
    needRewarded = false;
    advertPending_ = true;
    // The game manager and the element id are captured by value, so handing out the gift does not
    // depend on the row still being attached.
    ads->OnRewardedVideoSuccess = [this, gameManager = s.gameManager, id = elementId] {
      advertPending_ = false;
      if (shopItem) {
        shopItem->StopWaitAnim();
        RefreshPrice();
      }
      // The gift does not count as a purchase: no crystals, no dearer price.
      if (gameManager) gameManager->AddElementToQueue(id);
    };
    // A failed video ends the waiting look and gives nothing; the row can be tapped again.
    ads->OnRewardedVideoFail = [this] {
      advertPending_ = false;
      if (shopItem) shopItem->StopWaitAnim();
    };
    ads->ShowRewardedVideo(Placements::REW_CRYSTAL_SHOP_COMMODITY_ELEMENT);
  } else {
    needRewarded = true;
    shopItem->StartWaitAnim();
    if (ads) ads->ReportWantedNotShown(AdsType::reward, Placements::REW_CRYSTAL_SHOP_COMMODITY_ELEMENT);
  }
}

void CrystalShopCommodityElement::OnRewardedVideoLoaded() {
  if (!shopItem || !needRewarded) return;
  shopItem->StopWaitAnim();
  // Must be cleared before RefreshPrice, which returns early while it is set; the refresh then
  // settles the mode before Buy reads it.
  needRewarded = false;
  RefreshPrice();
  shopItem->Buy();
}

void CrystalShopCommodityElement::OnCrystalShopClosed() {
  if (!shopItem) return;
  shopItem->StopWaitAnim();
  // Forgets the wish, so a video that loads later does not start outside the shop.
  needRewarded = false;
}

}  // namespace qm
