#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/economy/CoinsManager.h"
#include "game/features/MessageVipCoins.h"
#include "game/features/VipTileLogic.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;
constexpr double kPeriod = VipTileLogic::TIME_PER_COIN_IN_SECS;

TEST(VipCoins, ElapsedTimeCountsWholePeriodsUpToAWeek) {
  const struct {
    double seconds;
    int32_t coins;
  } cases[] = {
      {-50000, 0},          // a clock behind the stored moment earns nothing
      {kPeriod - 1, 0},     // one second short of the first coin
      {kPeriod, 1},         // exactly one period
      {3.9 * kPeriod, 3},   // the part of a period is not a coin
      {70 * kPeriod, 70},   // a week
      {1e12, 70},           // a clock moved years ahead pays a week
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VipTileLogic::CoinsForElapsed(c.seconds), c.coins) << c.seconds;
}

class VipTileTest : public ::testing::Test {
 protected:
  GameWorld world;
  VipTileLogic& Vip() { return *world.engine().scenes.FindObjectOfType<VipTileLogic>(true); }
  MessageVipCoins& Dialog() { return *world.registry().WindowsManager()->Find<MessageVipCoins>(); }
  double Coins() { return world.registry().CoinsManager()->Coins(); }
  void Tap() {
    world.events().TriggerEvent(GameEvent_VIP_TILE_CLICKED);
    world.Frames(30);
  }
};

TEST_F(VipTileTest, CoinsAccrueFromTheFirstStartAndAClaimRestartsTheCount) {
  world.Start();
  world.Frames(1);
  EXPECT_EQ(Vip().Coins(), 0);
  EXPECT_FALSE(Vip().moneyAnimation->activeSelf());
  world.clock.Advance(3.9 * kPeriod);
  world.Frames(61 * 60);  // the money animation follows within a minute
  EXPECT_EQ(Vip().Coins(), 3);
  EXPECT_TRUE(Vip().moneyAnimation->activeSelf());

  const double before = Coins();
  Tap();
  ASSERT_TRUE(Dialog().IsOpened());
  EXPECT_FALSE(Dialog().m_hasNoCoins);
  EXPECT_EQ(Dialog().txtAmount->text, "+3");
  EXPECT_FALSE(Dialog().btnTime->activeSelf());
  Dialog().btnClaim->Click();
  Dialog().btnClaim->Click();  // a second press pays nothing more
  world.Frames(30);
  EXPECT_EQ(Coins(), before + 3);
  EXPECT_FALSE(Dialog().IsOpened());
  EXPECT_EQ(Vip().Coins(), 0);
  EXPECT_FALSE(Vip().moneyAnimation->activeSelf());
  // The 0.9 period before the claim is gone: the next coin needs a whole period.
  world.clock.Advance(kPeriod - 10);
  EXPECT_EQ(Vip().Coins(), 0);
  world.clock.Advance(10);
  EXPECT_EQ(Vip().Coins(), 1);
}

TEST_F(VipTileTest, TheClaimSurvivesAKillAndTheClockBackEarnsNothingUntilItPassesTheClaim) {
  world.Start();
  world.clock.Advance(2 * kPeriod);
  world.Frames(1);
  const double before = Coins();
  Tap();
  world.registry().WindowsManager()->CloseTop();  // the back key claims too
  world.Frames(1);
  const double paid = Coins();
  EXPECT_EQ(paid, before + 2);
  world.Stop();  // killed: nothing of quitting runs
  world.Start();
  EXPECT_EQ(Coins(), paid);
  EXPECT_EQ(Vip().Coins(), 0);
  world.clock.Advance(-5 * kPeriod);
  EXPECT_EQ(Vip().Coins(), 0);
  world.clock.Advance(5 * kPeriod + kPeriod - 1);
  EXPECT_EQ(Vip().Coins(), 0);
  world.clock.Advance(1);
  EXPECT_EQ(Vip().Coins(), 1);
  // A clock years ahead pays one week of coins.
  world.clock.Advance(3e8);
  EXPECT_EQ(Vip().Coins(), VipTileLogic::MAX_COINS_PER_CLAIM);
}

TEST_F(VipTileTest, TheWaitingViewCountsDownAndTurnsIntoTheClaimView) {
  world.Start();
  world.Frames(1);
  world.clock.Advance(kPeriod - 2);
  Tap();
  ASSERT_TRUE(Dialog().IsOpened());
  EXPECT_TRUE(Dialog().m_hasNoCoins);
  EXPECT_TRUE(Dialog().btnTime->activeSelf());
  EXPECT_FALSE(Dialog().btnClaim->gameObject().activeSelf());
  EXPECT_EQ(Dialog().txtBtnTime->text, "00:00:01");
  world.Frames(120);
  EXPECT_FALSE(Dialog().m_hasNoCoins);
  EXPECT_TRUE(Dialog().btnClaim->gameObject().activeSelf());
  EXPECT_EQ(Dialog().txtAmount->text, "+1");
  // The background no longer closes it; the claim does.
  Dialog().btnCloseBG->Click();
  world.Frames(30);
  EXPECT_TRUE(Dialog().IsOpened());
  Dialog().btnClaim->Click();
  world.Frames(30);
  EXPECT_FALSE(Dialog().IsOpened());
}

TEST_F(VipTileTest, AnElementSavedOnTheTileMovesToAFreeCellEvenOnAFullField) {
  // A 2 x 2 field whose three ordinary cells and the tile all hold an element.
  world.prefs.SetString("field_rows", "2,2,");
  world.prefs.SetString("field_types", "2,1,1,0,");
  world.prefs.SetInt("save_sersion", 2);
  world.prefs.SetString("max_unlocked", "[4,4]");
  world.prefs.SetString("elements_v2",
                        R"([{"x":0,"y":0,"id":{"type":0,"index":3,"skin":0},"box":0},)"
                        R"({"x":1,"y":0,"id":{"type":1,"index":0,"skin":0},"box":0},)"
                        R"({"x":0,"y":1,"id":{"type":1,"index":0,"skin":0},"box":0},)"
                        R"({"x":1,"y":1,"id":{"type":0,"index":0,"skin":0},"box":0}])");
  world.Start();
  world.Frames(1);
  EXPECT_EQ(world.field().GetCell(0, 0)->element, nullptr);
  EXPECT_EQ(world.field().GetNumberOfCells(), 5);
  int moved = 0;
  for (Cell* c : world.field().GetBusyCells())
    if (c->element->id.index == 3) {
      ++moved;
      EXPECT_TRUE(IsOrdinaryCellType(c->type));
      EXPECT_NE(c->position, (eng::Vector3Int{0, 0, 0}));
    }
  EXPECT_EQ(moved, 1);
  // The move is saved: a kill and a start find it on its new cell.
  world.Stop();
  world.Start();
  world.Frames(1);
  EXPECT_EQ(world.field().GetCell(0, 0)->element, nullptr);
  EXPECT_EQ(world.field().GetBusyCells().size(), 4u);
}

}  // namespace
}  // namespace qm
