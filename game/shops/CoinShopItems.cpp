/*
 * Fills in the texts of three kinds of coin shop row. Each start runs the base row's start first
 * and goes no further without a commodity, since all the texts are worked out from its value. The
 * time warp row also listens for the shop opening to recount its preview from the current income,
 * and drops that listener when it is disabled.
 */
#include "game/shops/CoinShopItems.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/field/FieldData.h"
#include "game/shops/Commodity.h"

namespace qm {

void CoinShopItemMultiplier::OnStart() {
  CoinShopItemBase::OnStart();
  if (!commodity) return;
  ShowTitleAndDescription();
  if (rewardObject) rewardObject->SetActive(false);
  if (timeMult) timeMult->SetText(TimesText(DoubleExtension::ToDecimalString(commodity->value)));
}

void CoinShopItemAdWatchBooster::OnStart() {
  CoinShopItemBase::OnStart();
  if (!commodity) return;
  ShowTitleAndDescription();
  if (timeMult) timeMult->SetText(TimesText(DoubleExtension::ToDecimalString(commodity->value)));
}

std::string CoinShopItemTimeWarp::DurationBadge(double seconds) {
  // Casting NaN or infinity to an integer is undefined, so such a value gets no badge.
  if (!std::isfinite(seconds)) return {};
  const auto s = static_cast<int64_t>(seconds);
  // Whole hours decide the badge: 17999 s still reads "4h", 604800 / 3600 = 168 gives "7d", and
  // 7200 matches nothing and returns empty.
  if (s >= 14400 && s <= 17999) return "4h";
  if (s / 3600 == 168) return "7d";
  if (s / 3600 == 24) return "1d";
  return {};
}

void CoinShopItemTimeWarp::OnStart() {
  CoinShopItemBase::OnStart();
  if (!commodity) return;
  ShowTitleAndDescription();
  // The flag keeps a repeated start from registering twice; OnDisable clears it together with the
  // listener.
  if (eventManager && !listeningOpened_) {
    eventManager->StartListening(GameEvent_COIN_SHOP_OPENED, this, &CoinShopItemTimeWarp::RefreshPreview);
    listeningOpened_ = true;
  }
  if (rewardObject) rewardObject->SetActive(true);
  if (timeMult) {
    timeMult->gameObject().SetActive(true);
    const std::string badge = DurationBadge(commodity->value);
    if (!badge.empty()) timeMult->SetText(TimesText(badge));
  }
  RefreshPreview();
}

void CoinShopItemTimeWarp::RefreshPreview() {
  if (!commodity) return;
  const auto& loc = engine().loc;
  // Without field data both incomes count as 0. An income of 5 per second over a 14400 s warp
  // previews 72000, before shortening.
  const double life = fieldData ? fieldData->GetProfitPerSecond(ElementType::Life) : 0;
  const double inanimate = fieldData ? fieldData->GetProfitPerSecond(ElementType::Inanimate) : 0;
  if (reward1) reward1->SetText(DoubleExtension::ToShortenedString(life * commodity->value, loc));
  if (reward2) reward2->SetText(DoubleExtension::ToShortenedString(inanimate * commodity->value, loc));
}

void CoinShopItemTimeWarp::OnDisable() {
  CoinShopItemBase::OnDisable();
  if (eventManager && listeningOpened_) {
    eventManager->StopListening(GameEvent_COIN_SHOP_OPENED, this, &CoinShopItemTimeWarp::RefreshPreview);
    listeningOpened_ = false;
  }
}

}  // namespace qm
