#pragma once
// The coin shop dialog: one row per sellable record in a fixed order
// (the gift collector at the head of the chosen tab's group, the multipliers,
// the ad-watch booster until it is bought, the time warps), tabs that jump to a
// group and light up with the scroll, the gift panel with its claim button and
// the purchase result panel. It closes after a multiplier is bought.
//
// Opened without parameters by the header's coin counter and the footer's coin
// shop button; with "goto" = a CommodityType by the hint bubble's shortcuts.
// Driver names: the rows are named by their record's GetID() with their button
// "buyButton"; "MessageBoxCoinShop/claim", "MessageBoxCoinShop/resultDialog/btnOk",
// "MessageBoxCoinShop/tab0" (boosters) and "tab1" (time warps).
#include <vector>

#include "engine/core/Math.h"
#include "game/shops/Commodity.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace eng

namespace qm {

class AdProvider;
class AnalyticsManager;
class BoostManager;
class CoinShop;
class CoinShopItemBase;
class CoinShopItemRewardCollector;
class CoinsManager;
class CoinsShopPurchaseResultDialog;
class CoinsShopTabsModeController;
class ElementDataManager;
class ExperienceManager;
class Footer;
class GameConfig;
class MainScreen;
class RewardGiftAnimator;

class MessageBoxCoinShop : public MessageBox {
 public:
  static constexpr float ROW_HEIGHT = 176;
  static constexpr float SCROLL_TIME = 0.2f;
  static constexpr float GOTO_DELAY = 0.1f;
  static constexpr float CLAIM_TIME = 2;

  // --- Services.
  GameConfig* gameConfig = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  CoinShop* coinShop = nullptr;
  AdProvider* adProvider = nullptr;
  ExperienceManager* experienceManager = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  BoostManager* boostManager = nullptr;

  // --- Designer-set.
  eng::ScrollRect* scrollRect = nullptr;
  eng::RectTransform* contentRectTransform = nullptr;
  Footer* footer = nullptr;
  eng::GameObject* buttonContainer = nullptr;
  eng::GameObject* giftDialog = nullptr;
  RewardGiftAnimator* giftAnimator = nullptr;
  eng::Button* claim = nullptr;
  eng::Color color1{1.0f, 0.97f, 0.89f, 1};
  eng::Color color2{0.95f, 0.90f, 0.80f, 1};
  std::string ItemPurchasedFXName = "crate_open";
  CoinsShopPurchaseResultDialog* resultDialog = nullptr;
  CoinsShopTabsModeController* tabsController = nullptr;

  // --- Run time.
  CoinShopItemRewardCollector* rewardedCollector = nullptr;
  std::vector<const Commodity*> SortedCommodities;
  float shopItemHeight = ROW_HEIGHT;
  eng::Button* selectedButton = nullptr;
  bool colorTrigger = false;
  std::vector<eng::Button*> buttons;
  std::vector<CoinShopItemBase*> coinShopItems;
  int32_t currentTab = -1;
  int32_t lastItem = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  // The rows in order for `tabIndex` (each record's indexInShop set to its place).
  void SortCommoditys(int32_t tabIndex);
  void CreateButtons();
  void SelectTab(int32_t tabIndex);
  void OnSelectTab(int32_t tabIndex) { currentTab = tabIndex; }
  void OnTabClick(CommodityType type, int32_t tabIndex);
  void OnItemPurchased(const Commodity& commodity, int32_t multiplier);
  void OnAddCoinClick();
  eng::Button* GetDefaultButton() const { return buttons.empty() ? nullptr : buttons.front(); }
  int32_t FindCommodityPos(CommodityType type) const;
  int32_t FindCommodityPos(const Commodity& com) const;
  // The gift claim: pays the gift now (CoinShop), then the box opens and the panel goes.
  void OnClaim();
  void ScrollTo(eng::Button* button);
  void ScrollToRow(int32_t index);
  // Tweens the list to `offset` from its top (held within its range) over SCROLL_TIME.
  void ScrollToOffset(float offset);
  // Lights the tabs whose types hold the record of the row at the top of the view.
  void UpdateTabsHighlight();
  // Shows or hides the gift panel and its claim button (the collector row asks).
  void ShowGiftPanel(bool show);
  // Rows take purchases: open, not closing, and no purchase result on show.
  bool AcceptsPurchases() const;
  eng::Color CurrentButtonColor();

  // Builds the dialog beneath the window manager's object.
  static MessageBoxCoinShop& CreateObject(eng::GameObject& windowsManagerObject);
  // Hands the main screen's coin counter and coin shop button the dialog, locks the
  // button at level 1, makes it wiggle now and then, and pulses the coin icon when coins land.
  static void WireMainScreen(MainScreen& screen, MessageBoxCoinShop* dialog);

 private:
  void TakeServices();
  void OnCloseCoinShop();
  void OnSelectionChanged();
  void FitWindow();
  float ViewHeight() const;
  CoinShopItemBase& BuildRow(const Commodity& record, int32_t index);

  bool listeningSelection_ = false;
  bool claiming_ = false;
  eng::Vector2 designSize_{640, 1060};
};

}  // namespace qm
