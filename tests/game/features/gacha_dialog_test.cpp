// The gacha dialog on the whole main scene: its event queues it with the six
// mixed prizes shuffled into the grid's order, a draw pays the won prize in the
// frame it is drawn (so neither a kill nor the back key can lose it or pay it
// twice), the dialog cannot be left while the draw runs, and the result's OK
// closes it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/Button.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ResourceManager.h"
#include "game/features/GachaControl.h"
#include "game/features/MessageBoxGacha.h"
#include "game/shops/PrizeAndPurchaseResultDialog.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

// What the player holds of each kind of prize.
struct Holdings {
  double coins = 0, life = 0, inanimate = 0;
  int32_t multiplier = 0;
  int elements = 0;  // on the field and waiting in the crate queue
};

class GachaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.StartReturning();
    world.Frames(2);
    world.ClearField();
    // Some income of both kinds, so the crystal prizes are worth something.
    for (auto [x, kind] : {std::pair{0, ElementType::Life}, std::pair{1, ElementType::Inanimate}}) {
      Element* e = world.game().GetElementObject();
      e->Setup(ElementId(kind, 3), BoxType::NONE);
      world.field().GetCell(x, 0)->element = e;
    }
    world.save().SaveElements();
    world.Frames(2);
  }
  MessageBoxGacha& dlg() { return *world.registry().WindowsManager()->Find<MessageBoxGacha>(); }
  GachaControl& gacha() { return *dlg().gachaControl; }
  WindowsManager& windows() { return *world.registry().WindowsManager(); }
  void Seconds(double s) { world.Frames(int(s * 60 + 0.5)); }
  void Open() {
    world.events().TriggerEvent(GameEvent_SHOW_GACHA_ADS_MODE);
    world.Frames(3);
    ASSERT_EQ(windows().TopWindowName(), "MessageBoxGacha");
  }
  Holdings Held() {
    Holdings h;
    auto& r = world.registry();
    h.coins = r.CoinsManager()->Coins();
    h.life = r.ResourceManager()->GetResourceValue(ElementType::Life);
    h.inanimate = r.ResourceManager()->GetResourceValue(ElementType::Inanimate);
    h.multiplier = r.BoosterManager()->TemporaryMultiplier();
    h.elements = int(world.field().GetBusyCells().size());
    if (world.game().boxQueue) h.elements += int(world.game().boxQueue->size());
    return h;
  }
  // Checks that `now` differs from `before` by exactly the won slot's prize.
  void ExpectPaid(const GachaPrize& won, const Holdings& before, const Holdings& now) {
    Holdings want = before;
    const ResultItem item = GachaControl::ResultItemFor(won);
    switch (won.prizeType) {
      case GachaPrizeType::Coins: want.coins += won.amount; break;
      case GachaPrizeType::GreenCrystals: want.life += item.amount; break;
      case GachaPrizeType::OrangeCrystals: want.inanimate += item.amount; break;
      case GachaPrizeType::MultiplyerBooster: want.multiplier = won.amount; break;
      case GachaPrizeType::Element: want.elements += 1; break;
      case GachaPrizeType::None: FAIL() << "a slot without a prize won";
    }
    if (won.prizeType == GachaPrizeType::GreenCrystals || won.prizeType == GachaPrizeType::OrangeCrystals) {
      EXPECT_GT(item.amount, 0);
    }
    // The field's own income may tick meanwhile: a small fraction of half an hour's worth.
    const double slack = 0.01 * item.amount + 1;
    EXPECT_DOUBLE_EQ(now.coins, want.coins);
    EXPECT_NEAR(now.life, want.life, slack + 0.01 * want.life);
    EXPECT_NEAR(now.inanimate, want.inanimate, slack + 0.01 * want.inanimate);
    EXPECT_EQ(now.multiplier, want.multiplier);
    EXPECT_EQ(now.elements, want.elements);
  }

  testing::GameWorld world{11};
};

TEST_F(GachaDialogTest, TheEventOpensSixShuffledPrizesAndAskingAgainChangesNothing) {
  Open();
  ASSERT_EQ(gacha().prizes.size(), 6u);
  // The grid's order is the prizes' order, and the names follow it.
  std::multiset<GachaPrizeType> types;
  size_t k = 0;
  for (const auto& child : gacha().grid->children()) {
    auto* p = child->GetComponent<GachaPrize>();
    if (!p) continue;
    ASSERT_LT(k, gacha().prizes.size());
    EXPECT_EQ(p, gacha().prizes[k]);
    EXPECT_EQ(child->name(), "prizes[" + std::to_string(k) + "]");
    types.insert(p->prizeType);
    ++k;
  }
  using T = GachaPrizeType;
  EXPECT_EQ(types, (std::multiset<T>{T::Coins, T::Element, T::Element, T::MultiplyerBooster, T::GreenCrystals,
                                     T::OrangeCrystals}));
  EXPECT_TRUE(gacha().selectBtn->interactable);
  const std::vector<GachaPrize*> order = gacha().prizes;
  dlg().GetGacha();
  world.events().TriggerEvent(GameEvent_SHOW_GACHA_ADS_MODE);  // while the draw runs
  world.Frames(2);
  EXPECT_EQ(gacha().prizes, order);
  EXPECT_TRUE(dlg().Drawing());
  EXPECT_FALSE(gacha().selectBtn->interactable);
}

TEST_F(GachaDialogTest, EachDrawPaysOnceWhenDrawnCannotBeLeftAndOkCloses) {
  std::set<GachaPrizeType> won;
  for (int showing = 0; showing < 10; ++showing) {
    SCOPED_TRACE(showing);
    Open();
    const Holdings before = Held();
    gacha().selectBtn->Click();
    world.Frames(1);
    ASSERT_TRUE(dlg().Drawing());
    const GachaPrize& prize = *gacha().prizes[size_t(gacha().indexPrize)];
    won.insert(prize.prizeType);
    ExpectPaid(prize, before, Held());
    const Holdings paid = Held();
    const double worth = GachaControl::ResultItemFor(prize).amount;
    // Neither the back key, nor the close, nor the background ends the draw.
    for (double at : {0.5, 3.0}) {
      Seconds(at);
      windows().CloseTop();
      dlg().Hide();
      dlg().OnClickClose();
      world.Frames(2);
      ASSERT_TRUE(dlg().IsOpened()) << at;
    }
    PrizeAndPurchaseResultDialog& result = *gacha().resultDialog;
    for (int i = 0; i < 600 && !result.Showing(); ++i) world.Frames(1);
    ASSERT_TRUE(result.Showing());
    result.btnOk->Click();
    Seconds(1);
    EXPECT_FALSE(dlg().IsOpened());
    EXPECT_FALSE(dlg().Drawing());
    // OK only showed the prize: nothing more was paid.
    const Holdings after = Held();
    EXPECT_EQ(after.coins, paid.coins);
    EXPECT_EQ(after.multiplier, paid.multiplier);
    EXPECT_EQ(after.elements, paid.elements);
    // The field's income goes on; half an hour's worth does not come twice.
    if (prize.prizeType == GachaPrizeType::GreenCrystals) {
      EXPECT_LT(after.life - paid.life, 0.5 * worth);
    }
    if (prize.prizeType == GachaPrizeType::OrangeCrystals) {
      EXPECT_LT(after.inanimate - paid.inanimate, 0.5 * worth);
    }
  }
  EXPECT_GE(won.size(), 3u) << "ten draws should have won several kinds of prize";
}

TEST_F(GachaDialogTest, AKillDuringTheDrawKeepsThePrize) {
  Open();
  const Holdings before = Held();
  dlg().GetGacha();
  world.Frames(1);
  const GachaPrize& prize = *gacha().prizes[size_t(gacha().indexPrize)];
  const GachaPrizeType type = prize.prizeType;
  const int32_t amount = prize.amount;
  const double worth = GachaControl::ResultItemFor(prize).amount;
  Seconds(2.5);  // the light is still on its way
  world.Stop();
  world.Start();
  world.Frames(3);
  const Holdings after = Held();
  SCOPED_TRACE(int(type));
  switch (type) {
    case GachaPrizeType::Coins: EXPECT_DOUBLE_EQ(after.coins, before.coins + amount); break;
    case GachaPrizeType::GreenCrystals: EXPECT_GE(after.life, before.life + worth * 0.999); break;
    case GachaPrizeType::OrangeCrystals: EXPECT_GE(after.inanimate, before.inanimate + worth * 0.999); break;
    case GachaPrizeType::MultiplyerBooster: EXPECT_EQ(after.multiplier, amount); break;
    case GachaPrizeType::Element: EXPECT_EQ(after.elements, before.elements + 1); break;
    case GachaPrizeType::None: FAIL();
  }
}

TEST_F(GachaDialogTest, LeavingBeforeTheDrawPaysNothing) {
  Open();
  const Holdings before = Held();
  windows().CloseTop();
  Seconds(1);
  EXPECT_FALSE(dlg().IsOpened());
  const Holdings after = Held();
  EXPECT_EQ(after.coins, before.coins);
  EXPECT_EQ(after.multiplier, before.multiplier);
  EXPECT_EQ(after.elements, before.elements);
  // It opens again on the next request, ready to draw.
  Open();
  EXPECT_TRUE(gacha().selectBtn->interactable);
}

}  // namespace
}  // namespace qm
