// The coin shop dialog in the main scene with the shipped records: its rows and
// tabs, the purchase result panel (a time warp is paid once, at purchase,
// however the panel goes), the gift collector through its row and claim, and
// the main screen's entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/shops/CoinShop.h"
#include "game/shops/CoinShopItemBase.h"
#include "game/shops/CoinShopItemRewardCollector.h"
#include "game/shops/CoinsShopPurchaseResultDialog.h"
#include "game/shops/CoinsShopTab.h"
#include "game/shops/MessageBoxCoinShop.h"
#include "game/ui/MainScreen.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

class CoinShopDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 2}};
    w.Start();
    w.Run(1);
    ASSERT_TRUE(w.coins().SetCoins(100));
  }
  MessageBoxCoinShop& Shop() { return w.dialog<MessageBoxCoinShop>(); }
  MessageBoxCoinShop& Open(std::optional<DialogParams> params = std::nullopt) {
    w.windows().Show<MessageBoxCoinShop>(std::move(params));
    w.Frames(2);
    EXPECT_EQ(w.Top(), "MessageBoxCoinShop");
    w.Run(0.5);  // the appear animation and any scroll are over
    return Shop();
  }
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (CoinShopItemBase* row : Shop().coinShopItems) names.push_back(row->gameObject().name());
    return names;
  }
  eng::Button* Buy(const std::string& id) {
    for (CoinShopItemBase* row : Shop().coinShopItems)
      if (row->gameObject().name() == id) return row->buyButton;
    return nullptr;
  }
  CoinsShopTab* Tab(int i) { return Shop().tabsController->tabs.at(i); }
  float Scroll() { return Shop().contentRectTransform->anchoredPosition.y; }

  testing::ProgressionWorld w;
};

TEST_F(CoinShopDialogTest, RowsComeInOrderAndTabsJumpToTheirGroupWithTheGiftFirst) {
  auto& d = Open();
  const float h = d.shopItemHeight;
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"rewarded_collector", "multiplier_x2", "multiplier_x3",
                                                  "multiplier_x5", "ad_watch_booster", "time_warp_4h", "time_warp_1d", "time_warp_7d"}));
  EXPECT_EQ(d.currentTab, 0);
  EXPECT_TRUE(Tab(0)->selected);
  // Each row's record knows its place.
  for (size_t i = 0; i < d.coinShopItems.size(); ++i) EXPECT_EQ(d.coinShopItems[i]->commodity->indexInShop, int(i));

  struct Case {
    int tab;
    std::vector<std::string> rows;
    int topRow;  // the gift row, at the head of the tab's group
  };
  const Case cases[] = {
      {1, {"multiplier_x2", "multiplier_x3", "multiplier_x5", "ad_watch_booster", "rewarded_collector", "time_warp_4h",
           "time_warp_1d", "time_warp_7d"}, 4},
      {0, {"rewarded_collector", "multiplier_x2", "multiplier_x3", "multiplier_x5", "ad_watch_booster", "time_warp_4h",
           "time_warp_1d", "time_warp_7d"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Tab(c.tab)->gameObject().GetComponent<eng::Button>()->Click();
    w.Run(0.5);
    EXPECT_EQ(d.currentTab, c.tab);
    EXPECT_EQ(RowNames(), c.rows);
    EXPECT_FLOAT_EQ(Scroll(), c.topRow * h);  // the gift row at the top of the view
    // The collector belongs to the tab clicked last, and that tab is lit.
    for (int t = 0; t < 2; ++t) EXPECT_EQ(Tab(t)->IsCompatible(CommodityType::REWARDED_COLLECTOR), t == c.tab);
    EXPECT_TRUE(Tab(c.tab)->selected);
  }

  // Scrolling by hand moves the light: the 1 d warp row at the top lights the time-warp tab.
  d.scrollRect->SetContentPosition({0, 6 * h});
  w.Frames(1);
  EXPECT_TRUE(Tab(1)->selected);
  EXPECT_FALSE(Tab(0)->selected);
}

TEST_F(CoinShopDialogTest, OpeningWithGotoScrollsToTheFirstRowOfThatTypeAndReopeningKeepsTheTab) {
  auto& d = Open(DialogParams{{"goto", CommodityType::TIMEWARP_FOR_COINS}});
  w.Run(0.5);  // the scroll starts 0.1 s after opening
  EXPECT_EQ(d.FindCommodityPos(CommodityType::TIMEWARP_FOR_COINS), 5);
  EXPECT_FLOAT_EQ(Scroll(), 5 * d.shopItemHeight);
  EXPECT_TRUE(Tab(1)->selected);
  EXPECT_EQ(d.selectedButton, Buy("time_warp_4h"));
  Tab(1)->gameObject().GetComponent<eng::Button>()->Click();
  w.Run(0.3);
  d.Close(true);
  w.Frames(2);
  Open();
  EXPECT_EQ(d.currentTab, 1);
  EXPECT_EQ(RowNames()[4], "rewarded_collector");
}

TEST_F(CoinShopDialogTest, AMultiplierClosesTheShopAndTheBoosterRowGoesOnceBought) {
  auto& d = Open();
  ASSERT_TRUE(w.Click(Buy("ad_watch_booster")));
  EXPECT_DOUBLE_EQ(w.coins().Coins(), 85);
  EXPECT_EQ(w.boost().AdWatchMultiplier(), 3);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"rewarded_collector", "multiplier_x2", "multiplier_x3",
                                                  "multiplier_x5", "time_warp_4h", "time_warp_1d", "time_warp_7d"}));
  ASSERT_TRUE(d.resultDialog->IsShown());
  EXPECT_TRUE(d.resultDialog->adWatchBoosterContainer->activeSelf());
  d.resultDialog->btnOk->Click();
  w.Run(0.5);
  EXPECT_FALSE(d.resultDialog->IsShown());

  ASSERT_TRUE(w.Click(Buy("multiplier_x3")));
  EXPECT_DOUBLE_EQ(w.coins().Coins(), 60);
  EXPECT_EQ(w.boost().TotalMultiplier(), 5);
  w.Run(1);
  EXPECT_FALSE(d.IsOpened());
  EXPECT_EQ(w.Top(), "");
}

TEST_F(CoinShopDialogTest, ATimeWarpIsPaidAtPurchaseAndOnceHoweverItsPanelCloses) {
  // 5 and 2 per second × 3600 × 2 (VIP) × 4 hours.
  const double life = 144000, inanimate = 57600;
  enum Way { Ok, Back, CloseShop, ReopenLater };
  for (Way way : {Ok, Back, CloseShop, ReopenLater}) {
    SCOPED_TRACE(way);
    auto& d = Open();
    const double life0 = w.Life(), inanimate0 = w.Inanimate(), coins0 = w.coins().Coins();
    ASSERT_TRUE(w.Click(Buy("time_warp_4h")));
    // Paid in the purchase frame.
    EXPECT_DOUBLE_EQ(w.Life() - life0, life);
    EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, inanimate);
    EXPECT_DOUBLE_EQ(coins0 - w.coins().Coins(), 3);
    ASSERT_TRUE(d.resultDialog->IsShown());
    EXPECT_DOUBLE_EQ(d.resultDialog->timeWarpProfits[0]->reward, life);
    // The rows wait while the panel shows: a second warp is not bought.
    EXPECT_FALSE(d.AcceptsPurchases());
    Buy("time_warp_1d")->Click();
    EXPECT_DOUBLE_EQ(coins0 - w.coins().Coins(), 3);
    if (way == Ok) {
      d.resultDialog->btnOk->Click();
      EXPECT_TRUE(d.resultDialog->timeWarpAnimation);
      EXPECT_FALSE(d.resultDialog->btnOk->gameObject().activeSelf());
      w.Run(1.1);
      EXPECT_GT(d.resultDialog->timer, 0);
      EXPECT_LT(d.resultDialog->timer, 14400);
      w.Run(1.5);
      EXPECT_FALSE(d.resultDialog->IsShown());
    } else if (way == Back) {
      w.windows().CloseTop();
    } else if (way == CloseShop) {
      d.resultDialog->btnOk->Click();
      w.Run(0.5);
      d.Close(false);  // mid-animation
    }
    w.Run(3);
    if (way == ReopenLater) {
      d.Close(true);
      w.Frames(2);
      Open();
    }
    EXPECT_DOUBLE_EQ(w.Life() - life0, life);
    EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, inanimate);
    if (d.IsOpened()) d.Close(true);
    w.Frames(2);
  }
}

TEST_F(CoinShopDialogTest, TheGiftIsWatchedForThroughItsRowAndClaimedOnce) {
  auto& d = Open();
  ASSERT_NE(d.rewardedCollector, nullptr);
  auto* row = d.rewardedCollector;
  EXPECT_EQ(row->progressLabel->Plain(), "0/3");
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(w.Click(row->buyButton));
    EXPECT_TRUE(w.ads().IsShowingRewarded());
    w.Run(5.5);  // the video plays to its end: counted at once
    EXPECT_EQ(w.registry().CoinShop()->CollectorCounter(), i);
    w.Run(3);  // the row's animation
    EXPECT_EQ(row->progressLabel->Plain(), std::to_string(i) + "/3");
  }
  EXPECT_EQ(row->state, CoinShop::CollectorState::CAN_GET_PRIZE);
  ASSERT_TRUE(d.giftDialog->activeSelf());
  ASSERT_TRUE(d.claim->IsInteractable());
  EXPECT_FALSE(w.Click(row->buyButton) && w.ads().IsShowingRewarded());

  const double coins0 = w.coins().Coins();
  d.claim->Click();
  d.claim->Click();
  d.OnClaim();
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 5);
  EXPECT_EQ(w.registry().CoinShop()->CollectorCounter(), 0);
  // Paid at once; the header's counter waits for the coins flying from the box.
  auto* screen = w.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
  ASSERT_NE(screen, nullptr);
  const auto& loc = w.engine().loc;
  w.Run(1);
  EXPECT_EQ(screen->coinsText->Plain(), DoubleExtension::ToShortenedString(coins0, loc));
  w.Run(1.5);
  EXPECT_FALSE(d.giftDialog->activeSelf());
  EXPECT_FALSE(d.claim->gameObject().activeSelf());
  EXPECT_EQ(row->state, CoinShop::CollectorState::WAIT_NEXT_TIME);
  EXPECT_TRUE(row->actionTime->activeSelf());
  EXPECT_EQ(row->actionTimeLabel->Plain().substr(0, 3), "04h");
  EXPECT_DOUBLE_EQ(w.coins().Coins(), coins0 + 5);
  w.Run(2.5);  // every coin has landed
  EXPECT_EQ(screen->coinsText->Plain(), DoubleExtension::ToShortenedString(coins0 + 5, loc));
}

TEST_F(CoinShopDialogTest, AFailedVideoCountsNothingAndGivesTheRowBack) {
  auto& d = Open();
  auto* row = d.rewardedCollector;
  w.ads().SetMode(FakeAdProvider::Mode::Fail);
  w.Run(1);
  w.Click(row->buyButton);
  w.Run(6);
  EXPECT_EQ(w.registry().CoinShop()->CollectorCounter(), 0);
  EXPECT_TRUE(row->buyButton->IsInteractable());
}

TEST_F(CoinShopDialogTest, TheMainScreenOpensTheShopAndLocksItsButtonAtLevelOne) {
  // A player past the first tutorial, which hides the footer's other buttons while it runs.
  auto* tutorial = w.engine().scenes.Current()->FindObjectOfType<TutorialManager>(true);
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->ChangeState<TutorialIdleState>());
  auto* screen = w.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->coinShopButton->interactable);
  EXPECT_FALSE(screen->coinShopButtonImage->activeSelf());
  // The header's counter opens it at any level.
  screen->coinsButton->Click();
  w.Frames(2);
  EXPECT_EQ(w.Top(), "MessageBoxCoinShop");
  Shop().Close(true);
  w.Frames(2);

  w.experience().AddExperience(w.experience().ExperienceToLevelUp());
  w.Frames(2);
  EXPECT_TRUE(screen->coinShopButton->interactable);
  EXPECT_TRUE(screen->coinShopButtonImage->activeSelf());
  const int available = w.raised["CRYSTAL_SHOP_AVAILABLE"];
  EXPECT_GE(available, 1);
  w.events().TriggerEvent(GameEvent_LEVEL_UP);
  EXPECT_EQ(w.raised["CRYSTAL_SHOP_AVAILABLE"], available);  // the hider has stepped aside
  w.windows().CloseTop();  // the level-up dialog
  w.Run(1);
  ASSERT_TRUE(screen->coinShopButton->IsInteractable());
  screen->coinShopButton->Click();
  w.Frames(2);
  EXPECT_EQ(w.Top(), "MessageBoxCoinShop") << w.windows().Amount;
}

TEST_F(CoinShopDialogTest, TheCoinIconPulsesWhenCoinsLand) {
  auto* screen = w.engine().scenes.Current()->FindObjectOfType<MainScreen>(true);
  eng::GameObject* icon = screen->coinsText->gameObject().parent()->FindChild("Icon");
  ASSERT_NE(icon, nullptr);
  w.events().TriggerEvent(GameEvent_ANIMATE_COINS);
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    w.Frames(1);
    largest = std::max(largest, icon->transform.localScale.x);
  }
  EXPECT_NEAR(largest, 1.2f, 0.05f);
  w.Run(1.5);  // ten pulses of 0.14 s
  EXPECT_FLOAT_EQ(icon->transform.localScale.x, 1);
}

}  // namespace
}  // namespace qm
