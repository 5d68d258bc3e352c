// The prize result panel: each prize type shows in its group and is paid by OK,
// once, before the caller is called back; a prize with nothing to show calls
// back at once; a prize paid by the caller is not paid again.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Widgets.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/shops/PrizeAndPurchaseResultDialog.h"
#include "game/shops/UIPrizeDescription.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

class PrizeResultDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 2}};
    w.Start();
    w.Run(0.5);
    eng::GameObject* canvas = w.engine().scenes.Current()->FindPath("StandartCanvas");
    ASSERT_NE(canvas, nullptr);
    d = &PrizeAndPurchaseResultDialog::CreateObject(*canvas);
  }
  // Shows `item` and counts the callbacks, checking what was paid when they ran.
  void Show(const ResultItem& item, bool alreadyPaid = false) {
    d->Show(item, [this] {
      ++callbacks;
      coinsAtCallback = w.coins().Coins();
    }, alreadyPaid);
  }
  testing::ProgressionWorld w;
  PrizeAndPurchaseResultDialog* d = nullptr;
  int callbacks = 0;
  double coinsAtCallback = -1;
};

ResultItem Item(PrizeType type, double amount, float duration = 0) {
  ResultItem r;
  r.prizeType = type;
  r.amount = amount;
  r.duration = duration;
  return r;
}

TEST_F(PrizeResultDialogTest, OkPaysEachPrizeTypeOnceThenCallsBack) {
  // Boosted income is ×2 (the VIP benefit) until the multiplier prize: 4 hours of warp pay
  // 5·3600·2·4 and 2·3600·2·4.
  struct Case {
    const char* name;
    ResultItem item;
    const char* group;
    double coins, life, inanimate;
    int temporary;
    bool element;
  };
  ResultItem coins = Item(PrizeType::Coins, 250);
  coins.item_id = "gacha_coins";
  coins.item_category = "gacha";
  ResultItem multiplier = Item(PrizeType::MultiplyerBooster, 3, 120);
  multiplier.desc1 = "x3";
  multiplier.desc2 = "120 seconds";
  ResultItem element = Item(PrizeType::Element, 0);
  element.elementId = ElementId(ElementType::Life, 4);
  const Case cases[] = {
      {"coins", coins, "coinsContainer", 250, 0, 0, 0, false},
      {"time warp", Item(PrizeType::TimeWarpBooster, 0, 14400), "timeWarpContainer", 0, 144000, 57600, 0, false},
      {"multiplier", multiplier, "multiplierBoosterContainer", 0, 0, 0, 3, false},
      {"life crystals", Item(PrizeType::GreenCrystals, 500), "simpleContainer", 0, 500, 0, 0, false},
      {"inanimate crystals", Item(PrizeType::OrangeCrystals, 70), "simpleContainer", 0, 0, 70, 0, false},
      {"element", element, "simpleContainer", 0, 0, 0, 0, true},
      {"ad-watch booster", Item(PrizeType::AdWatchBooster, 1), "adWatchBoosterContainer", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callbacks = 0;
    const double coins0 = w.coins().Coins(), life0 = w.Life(), inanimate0 = w.Inanimate();
    const size_t queue0 = w.game().boxQueue ? w.game().boxQueue->size() : 0;
    Show(c.item);
    ASSERT_TRUE(d->Showing());
    ASSERT_NE(d->container, nullptr);
    EXPECT_EQ(d->container->name(), c.group);
    EXPECT_EQ(w.coins().Coins(), coins0);  // nothing before OK
    EXPECT_EQ(w.Life(), life0);
    w.Run(0.3);
    ASSERT_TRUE(d->btnOk->IsInteractable());
    d->btnOk->Click();
    EXPECT_EQ(callbacks, 1);
    EXPECT_DOUBLE_EQ(coinsAtCallback - coins0, c.coins);  // paid before the call back
    EXPECT_DOUBLE_EQ(w.Life() - life0, c.life);
    EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, c.inanimate);
    if (c.temporary) {
      EXPECT_EQ(w.boost().TemporaryMultiplier(), c.temporary);
      EXPECT_NEAR(w.boost().MultiplierTimer(), 120, 1);
    }
    const size_t queue1 = w.game().boxQueue ? w.game().boxQueue->size() : 0;
    if (c.element) {
      ASSERT_EQ(queue1, queue0 + 1);
      EXPECT_EQ(w.game().boxQueue->back().elementId, element.elementId);
    } else {
      EXPECT_EQ(queue1, queue0);
    }
    // A second OK, during the shrink or after, pays and calls back nothing more.
    d->OnOk();
    w.Run(0.5);
    d->OnOk();
    EXPECT_EQ(callbacks, 1);
    EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, c.coins);
    EXPECT_DOUBLE_EQ(w.Life() - life0, c.life);
    EXPECT_FALSE(d->gameObject().activeSelf());
  }
}

TEST_F(PrizeResultDialogTest, TheGroupsShowTheirPrize) {
  ResultItem coins = Item(PrizeType::Coins, 250);
  Show(coins);
  EXPECT_EQ(d->prizeDescription->txtDescr->Plain(), "+ 250");
  d->OnOk();

  ResultItem multiplier = Item(PrizeType::MultiplyerBooster, 3, 120);
  multiplier.desc1 = "x3";
  multiplier.desc2 = "120 seconds";
  multiplier.sprite = "emoji:26a1";
  Show(multiplier);
  EXPECT_EQ(d->prizeDescription->txtDescr->Plain(), "x3");
  EXPECT_EQ(d->prizeDescription->txtDescr2->Plain(), "120 seconds");
  EXPECT_EQ(d->prizeDescription->icon->sprite, "emoji:26a1");
  d->OnOk();

  Show(Item(PrizeType::GreenCrystals, 12500));
  EXPECT_EQ(d->prizeDescription->txtDescr->Plain(), "12.5k");
  d->OnOk();

  ResultItem element = Item(PrizeType::Element, 0);
  element.elementId = ElementId(ElementType::Life, 4);
  Show(element);
  EXPECT_EQ(d->prizeDescription->txtDescr->Plain(), "Shell\nLevel 5");
  d->OnOk();

  // The time warp's length reads as its short text, and its widgets show what it pays.
  Show(Item(PrizeType::TimeWarpBooster, 0, 86400));
  EXPECT_EQ(d->resultItem.durationDescription, "1d");
  EXPECT_DOUBLE_EQ(d->timeWarpProfits[0]->reward, 5.0 * 86400 * w.boost().TotalMultiplier());
  d->OnOk();
}

TEST_F(PrizeResultDialogTest, APrizeWithNothingToShowCallsBackAtOnce) {
  for (PrizeType t : {PrizeType::None, PrizeType::GoldChest}) {
    callbacks = 0;
    Show(Item(t, 5));
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(d->Showing());
    EXPECT_FALSE(d->gameObject().activeSelf());
  }
}

TEST_F(PrizeResultDialogTest, APrizePaidByItsCallerIsNotPaidAgainAndASecondShowTakesTheFirst) {
  const double coins0 = w.coins().Coins();
  ASSERT_TRUE(PrizeAndPurchaseResultDialog::Pay(Item(PrizeType::Coins, 40), &w.coins(), &w.resources(), &w.boost(),
                                                &w.game()));
  Show(Item(PrizeType::Coins, 40), /*alreadyPaid=*/true);
  d->OnOk();
  EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, 40);
  EXPECT_EQ(callbacks, 1);

  // Another prize shown over one not yet taken: the first is paid as by its OK.
  Show(Item(PrizeType::Coins, 7));
  Show(Item(PrizeType::GreenCrystals, 9));
  EXPECT_EQ(callbacks, 2);
  EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, 47);
  d->OnOk();
  EXPECT_EQ(callbacks, 3);
}

}  // namespace
}  // namespace qm
