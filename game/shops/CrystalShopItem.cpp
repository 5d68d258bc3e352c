/*
 * Shows one shop row and routes its taps. Start hands the row to its commodity, which sets the
 * row's look through SetMode; a tap enters through Buy and reaches the commodity unless the player
 * lacks the crystals. In that case the row gives feedback whose progress is kept in the shop, so
 * all rows share it.
 */
#include "game/shops/CrystalShopItem.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/shops/CrystalShop.h"

namespace qm {

CrystalShopItem::~CrystalShopItem() = default;

void CrystalShopItem::Start() {
  tutorialMode = false;
  if (commodity) commodity->Init(*this);
  else if (levelIcon) levelIcon->SetActive(false);
  isInited = true;
}

void CrystalShopItem::OnDestroy() {
  // The flash tween writes to the background through a raw pointer, so it is ended before the row
  // goes. The commodity is released while the row still exists, because releasing may use it.
  if (background) engine().tweens().Kill(background);
  if (commodity) commodity->Destroy();
}

void CrystalShopItem::SetMode(ShopElementMode m, bool interactable) {
  mode = m;
  auto show = [](auto* w, bool on) {
    if (w) w->gameObject().SetActive(on);
  };
  if (button) button->interactable = m == ShopElementMode::LOCKED ? interactable : true;
  show(priceLabel, m == ShopElementMode::NORMAL || m == ShopElementMode::FREE);
  show(priceIcon, m == ShopElementMode::NORMAL);
  // FREE is left out here because the block below hides the advert icon for that mode.
  if (m != ShopElementMode::FREE) show(adIcon, m == ShopElementMode::FOR_AD);
  show(lockedIcon, m == ShopElementMode::LOCKED);
  show(priceBkg, m != ShopElementMode::LOCKED);
  if (priceBkg) priceBkg->color = m == ShopElementMode::FOR_AD ? priceBkgAD : priceBkgNormalMode;
  if (levelIcon) levelIcon->SetActive(m != ShopElementMode::FREE);
  if (m == ShopElementMode::FREE && priceLabel) {
    priceLabel->SetKey("free");
    priceLabel->color = availableColor;
    // Stretched over the whole price area, where the icon stood too.
    if (auto* rt = priceLabel->gameObject().GetComponent<eng::RectTransform>()) rt->Stretch();
    if (adIcon) adIcon->gameObject().SetActive(false);
  }
}

void CrystalShopItem::ShowNewSticker(bool shown) {
  if (stickerNewElement) stickerNewElement->SetActive(shown);
}

void CrystalShopItem::StartWaitAnim() {
  if (waitAdAnim) waitAdAnim->StartAnim();
}

void CrystalShopItem::StopWaitAnim() {
  if (waitAdAnim) waitAdAnim->StopAnim();
}

void CrystalShopItem::Buy() {
  ShowNewSticker(false);
  CrystalShop* shop = services.shop;
  // Only an element paid for with crystals is checked for price. Rows sold for an advert, rows
  // that aren't elements and play with cheats on go straight to the commodity.
  if (commodity && commodity->IsElement() && shop && mode != ShopElementMode::FOR_AD && !shop->CheatsOn() &&
      !shop->CanAfford(shop->GetElementPrice(elementId))) {
    GiveNoCrystalsFeedback();
    return;
  }
  if (commodity) commodity->Buy();
}

void CrystalShopItem::GiveNoCrystalsFeedback() {
  // Buy has already checked that the shop exists. The state runs NONE, FLASH, BUBBLE and back to
  // NONE: a first tap flashes the row, a tap after the flash points at the crystals.
  CrystalShop& shop = *services.shop;
  EventManager* events = services.events;
  const bool inanimate = elementId.type == ElementType::Inanimate;
  switch (shop.noCrystalsState) {
    case CrystalShop::NO_CRYSTALS_STATE::NONE: {
      if (!background) return;
      shop.noCrystalsState = CrystalShop::NO_CRYSTALS_STATE::FLASH;
      eng::Image* image = background;
      // The original colour is kept so that the flash can use its alpha and the completion can put
      // it back.
      const eng::Color from = image->color;
      CrystalShop* shopPtr = &shop;
      engine()
          .tweens()
          .To([image] { return image->color; }, [image](eng::Color c) { image->color = c; }, eng::Color{1, 0, 0, from.a},
              FLASH_TIME)
          .SetEase(eng::EaseType::Flash, static_cast<float>(FLASH_COUNT), 1)
          .SetTarget(image)
          .OnComplete([shopPtr, image, from] {
            image->color = from;
            // Closing the shop sets the state to NONE before it ends the flash, and this check
            // keeps a completion at that point from moving it on to BUBBLE.
            if (shopPtr->noCrystalsState == CrystalShop::NO_CRYSTALS_STATE::FLASH)
              shopPtr->noCrystalsState = CrystalShop::NO_CRYSTALS_STATE::BUBBLE;
          });
      // The kinds are crossed on purpose: an inanimate element is paid for with life crystals, so
      // it is the life counter that has to react, and the other way round.
      if (events) events->TriggerEvent(inanimate ? GameEvent_NO_CRYSTALS_LIFE : GameEvent_NO_CRYSTALS_INANIMATE);
      break;
    }
    case CrystalShop::NO_CRYSTALS_STATE::BUBBLE:
      shop.noCrystalsState = CrystalShop::NO_CRYSTALS_STATE::NONE;
      if (events)
        events->TriggerEvent(inanimate ? GameEvent_SHOW_RES_BUBBLE_LIFE : GameEvent_SHOW_RES_BUBBLE_INANIMATE);
      break;
    // Taps during the flash are ignored, so it is neither restarted nor skipped.
    case CrystalShop::NO_CRYSTALS_STATE::FLASH:
      break;
  }
}

}  // namespace qm
