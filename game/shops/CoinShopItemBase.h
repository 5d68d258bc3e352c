#pragma once
// One row of the coin shop: the record's icon, title, description and its buy
// button with the price in coins (its picture says whether the coins reach it).
// The shop dialog builds a row per sellable record (MessageBoxCoinShop) and
// hands it the record and itself; the row kinds add what their record shows.
// The row's object is named after the record's GetID(), its button "buyButton".
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class ABTestMagager;
class AnalyticsManager;
class CoinShop;
class CoinsManager;
class Commodity;
class EventManager;
class FieldData;
class GameConfig;
class MessageBoxCoinShop;

class CoinShopItemBase : public eng::Component {
 public:
  // --- Designer-set.
  eng::Image* icon = nullptr;
  eng::Text* titleLabel = nullptr;
  eng::Text* desctiptionLabel = nullptr;
  eng::Button* buyButton = nullptr;
  eng::Text* priceLabel = nullptr;
  std::string enabledSprite;   // the buy button's picture when the coins reach the price
  std::string disabledSprite;  // ... and when they do not
  eng::Image* mainBkg = nullptr;

  // --- Services, looked up when the row is created.
  CoinShop* coinShop = nullptr;
  EventManager* eventManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  FieldData* fieldData = nullptr;
  GameConfig* gameConfig = nullptr;
  ABTestMagager* abTests = nullptr;
  AdProvider* adProvider = nullptr;
  AnalyticsManager* analyticsManager = nullptr;

  // --- Set by the shop dialog when it builds the row.
  MessageBoxCoinShop* messageBoxCoinShop = nullptr;
  const Commodity* commodity = nullptr;
  bool firstUpdate = true;

  void Awake() override;
  void OnDestroy() override;

  // Gives the row its dialog and record and starts it (OnStart).
  void Setup(MessageBoxCoinShop* dialog, const Commodity* record);

  // Slot order: OnStart, UpdateAvailability, OnDisable, UpdatePrice.
  virtual void OnStart();
  virtual void UpdateAvailability();
  void OnDisable() override;
  virtual void UpdatePrice() {}

  // The buy button: buys through the coin shop (the dialog's OnItemPurchased gets
  // the result); a purchase the coins do not reach changes nothing.
  void Buy();
  void updatePriceLabel();

 protected:
  // "x<size=120%>" and a text: the badge of multipliers and the booster.
  static std::string TimesText(const std::string& what);
  void ShowTitleAndDescription();
  bool listeningCoins_ = false;
};

}  // namespace qm
