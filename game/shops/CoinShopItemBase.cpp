/*
 * Draws one record as a shop row and passes its buy tap on to CoinShop. Awake fetches the
 * services; the dialog then calls Setup, which stores the record and runs OnStart to fill the row
 * and hook up the button and the coin event. From then on a change of the coin balance repaints
 * the button, until OnDisable or OnDestroy stops listening.
 */
#include "game/shops/CoinShopItemBase.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/shops/CoinShop.h"
#include "game/shops/MessageBoxCoinShop.h"

namespace qm {

void CoinShopItemBase::Awake() {
  auto* r = GlobalDataManager::Of(engine());
  if (!r) return;
  // Services assigned beforehand are kept; the registry fills just the empty ones.
  if (!coinShop) coinShop = r->CoinShop();
  if (!eventManager) eventManager = r->EventManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!fieldData) fieldData = r->FieldData();
  if (!gameConfig) gameConfig = r->Config();
  if (!abTests) abTests = r->ABTestMagager();
  if (!adProvider) adProvider = r->AdProvider();
  if (!analyticsManager) analyticsManager = r->AnalyticsManager();
}

void CoinShopItemBase::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  engine().tweens().Kill(this);
  engine().scheduler().CancelAll(this);
}

void CoinShopItemBase::Setup(MessageBoxCoinShop* dialog, const Commodity* record) {
  messageBoxCoinShop = dialog;
  commodity = record;
  OnStart();
  firstUpdate = false;
}

void CoinShopItemBase::OnStart() {
  if (!commodity) return;
  if (icon && !commodity->iconInShop.empty()) icon->sprite = commodity->iconInShop;
  updatePriceLabel();
  UpdateAvailability();
  if (buyButton) {
    // OnStart may run again for the same row; without clearing, one tap would buy twice.
    buyButton->RemoveAllListeners();
    buyButton->AddListener([this] { Buy(); });
  }
  if (eventManager && !listeningCoins_) {
    eventManager->StartListening(GameEvent_COINS_VALUE_CHANGED, this, &CoinShopItemBase::UpdateAvailability);
    listeningCoins_ = true;
  }
}

void CoinShopItemBase::UpdateAvailability() {
  if (!buyButton || !commodity) return;
  auto* image = buyButton->gameObject().GetComponent<eng::Image>();
  if (!image) return;
  // Just the picture changes; the button stays tappable, and CoinShop::Pay turns away a tap the
  // coins do not cover.
  const bool affordable = coinsManager && coinsManager->CanAfford(commodity->GetPrice());
  const std::string& sprite = affordable ? enabledSprite : disabledSprite;
  if (!sprite.empty()) image->sprite = sprite;
}

void CoinShopItemBase::OnDisable() {
  if (eventManager && listeningCoins_) {
    eventManager->StopListening(GameEvent_COINS_VALUE_CHANGED, this, &CoinShopItemBase::UpdateAvailability);
    // The flag is cleared with the listener, so a later OnStart can subscribe again.
    listeningCoins_ = false;
  }
}

void CoinShopItemBase::Buy() {
  eng::Log::Trace("Buy");
  if (!coinShop || !commodity) return;
  // While the result of a purchase shows, the rows wait for it.
  if (messageBoxCoinShop && !messageBoxCoinShop->AcceptsPurchases()) return;
  // Copied out so the lambda holds the dialog and not this row: CoinShop keeps the callback after
  // the sale, when the row may be gone.
  MessageBoxCoinShop* dlg = messageBoxCoinShop;
  const bool bought = coinShop->Buy(
      [dlg](const Commodity& c, int32_t m) {
        if (dlg) dlg->OnItemPurchased(c, m);
      },
      *commodity, 1);
  if (bought) updatePriceLabel();
}

void CoinShopItemBase::updatePriceLabel() {
  if (priceLabel && commodity) priceLabel->SetText(DoubleExtension::ToDecimalString(commodity->GetPrice()));
}

std::string CoinShopItemBase::TimesText(const std::string& what) { return "x<size=120%>" + what; }

void CoinShopItemBase::ShowTitleAndDescription() {
  if (!commodity) return;
  if (titleLabel && !commodity->title_key.empty()) titleLabel->SetKey(commodity->title_key);
  // An empty description key leaves the label's text as it is, but the label is shown all the
  // same.
  if (desctiptionLabel) {
    if (!commodity->description_key.empty()) desctiptionLabel->SetKey(commodity->description_key);
    desctiptionLabel->gameObject().SetActive(true);
  }
}

}  // namespace qm
