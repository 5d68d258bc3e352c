// The bonus-chest slot on the whole main scene with the manual clock: when the
// rewarded chest and the bonus chest show and leave, that the bonus timer runs
// only on frames where a bonus may be offered, the level-2 rule, which taps
// count, and the grant after the advert.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "game/economy/ExperienceManager.h"
#include "engine/ui/Widgets.h"
#include "game/features/RewardedChest.h"
#include "game/features/SlotForBonusChest.h"
#include "game/services/FakeAdProvider.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using STATE = SlotForBonusChest::STATE;

class BonusChestSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Begin();
    slot().collectorWait = [this] { return collectorWait; };
    slot().INVISIBLE_TIME = 40;
    slot().REWARDED_CHEST_SHOW_TIME = 4;
    SetLevel(2);
    world.prefs.SetInt(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, 1);
  }
  // A fresh game past its first tutorial (which keeps the footer to itself).
  void Begin() {
    world.prefs.SetInt(GameManager::TUTORIAL_COMPLETE, 1);
    world.Start();
    world.Frames(1);
    world.registry().TutorialManager()->ChangeState<TutorialIdleState>();
    world.Frames(1);
  }
  SlotForBonusChest& slot() { return *world.engine().scenes.FindObjectOfType<SlotForBonusChest>(true); }
  FakeAdProvider& ads() { return *dynamic_cast<FakeAdProvider*>(world.registry().AdProvider()); }
  void SetLevel(int32_t level) { world.registry().ExperienceManager()->data.level = level; }
  void Seconds(double s) { world.Frames(int(std::lround(s * 60))); }
  // The seconds until the slot first reaches `state` (at most `limit`), or -1.
  double Until(STATE state, double limit = 120) {
    for (int f = 0; f < int(limit * 60); ++f) {
      if (slot().currentSlotState == state) return f / 60.0;
      world.Frames(1);
    }
    return -1;
  }
  int BonusChestsOwned() {
    int n = 0;
    for (Cell* cell : world.field().GetBusyCells())
      if (cell->element && cell->element->Box() == BoxType::BONUS_CHEST) ++n;
    if (world.game().boxQueue)
      for (const WaitBox& b : *world.game().boxQueue)
        if (b.type == BoxType::BONUS_CHEST) ++n;
    return n;
  }

  testing::GameWorld world;
  double collectorWait = 0;
};

TEST_F(BonusChestSlotTest, TheRewardedChestComesAfterFiveSecondsStaysAndPausesThirty) {
  world.prefs.SetInt(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, 0);  // no bonus chests in the way
  EXPECT_NEAR(Until(STATE::SWITCH), 5, 0.05);
  EXPECT_NEAR(Until(STATE::REWARDED_CHEST), 0.4, 0.05);  // its show animation
  EXPECT_TRUE(slot().rewardedChest->gameObject().activeSelf());
  EXPECT_NEAR(Until(STATE::SWITCH), 4, 0.05);  // REWARDED_CHEST_SHOW_TIME
  EXPECT_NEAR(Until(STATE::NONE), 0.6, 0.05);
  EXPECT_FALSE(slot().rewardedChest->gameObject().activeSelf());
  EXPECT_NEAR(Until(STATE::REWARDED_CHEST), 30.4, 0.1);
  // The gift starts waiting: the chest leaves at once and stays away until it is
  // ready again and another 30 s have passed.
  collectorWait = 100;
  EXPECT_NEAR(Until(STATE::NONE), 0.6, 0.1);
  EXPECT_EQ(Until(STATE::REWARDED_CHEST, 60), -1);
  collectorWait = 0;
  EXPECT_NEAR(Until(STATE::REWARDED_CHEST), 30.4, 0.1);
}

TEST_F(BonusChestSlotTest, NothingIsOfferedAtLevelOne) {
  SetLevel(1);
  Seconds(90);
  EXPECT_EQ(slot().currentSlotState, STATE::NONE);
  EXPECT_FALSE(slot().BonusAllowed()) << "an interstitial is refused below level 2";
}

TEST_F(BonusChestSlotTest, TheBonusTimerRunsOnlyWhileABonusIsAllowed) {
  collectorWait = 1000;  // no rewarded chest: the slot stays in NONE
  struct Case {
    const char* what;
    std::function<void()> block, unblock;
  };
  const Case cases[] = {
      {"no bonus chest bought yet",
       [this] { world.prefs.SetInt(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, 0); },
       [this] { world.prefs.SetInt(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, 1); }},
      {"no free cell", [this] { world.FillField(); }, [this] { world.ClearField(); }},
      {"no advert loaded", [this] { ads().SetMode(FakeAdProvider::Mode::None); },
       [this] { ads().SetMode(FakeAdProvider::Mode::Ready); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    slot().collectorWait = [this] { return collectorWait; };
    SetLevel(2);
    c.block();
    Seconds(40);
    EXPECT_EQ(slot().currentSlotState, STATE::NONE);
    EXPECT_FLOAT_EQ(slot().bonusChestTime, SlotForBonusChest::FIRST_BONUS_WAIT);
    c.unblock();
    Seconds(1);  // an advert loads
    EXPECT_NEAR(Until(STATE::BONUS_CHEST), 14, 1.1);
    // Shown for 10 s, its picture emptying, then away for INVISIBLE_TIME of counted time.
    Seconds(5);
    EXPECT_NEAR(slot().chest->fillAmount, 0.5f, 0.02f);
    EXPECT_NEAR(Until(STATE::NONE), 5, 0.05);
    EXPECT_FALSE(slot().chest->gameObject().activeSelf());
  }
}

TEST_F(BonusChestSlotTest, OnlyATapOnTheShownBonusChestPlaysTheAdvertAndGrantsAfterIt) {
  collectorWait = 1000;
  int purchased = 0, noSpace = 0;
  world.events().StartListening(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED, ListenerKey::Of(this, "bought"),
                                MyEvent::Empty([&] { ++purchased; }));
  world.events().StartListening(GameEvent_NO_MORE_SPACE, ListenerKey::Of(this, "full"),
                                MyEvent::Empty([&] { ++noSpace; }));
  // Empty slot: nothing.
  slot().OnClickBuy();
  EXPECT_FALSE(ads().IsShowing());
  ASSERT_GE(Until(STATE::BONUS_CHEST), 0);
  // While it pops in (the first frames of BONUS_CHEST) or changes over, a tap...
  slot().currentSlotState = STATE::SWITCH;
  slot().OnClickBuy();
  EXPECT_FALSE(ads().IsShowing());
  EXPECT_EQ(purchased, 0) << "a tap during a change-over paid for a chest nobody saw";
  slot().currentSlotState = STATE::BONUS_CHEST;
  // No free cell: the offer stays and nothing is paid.
  world.FillField();
  slot().OnClickBuy();
  EXPECT_EQ(noSpace, 1);
  EXPECT_EQ(slot().currentSlotState, STATE::BONUS_CHEST);
  world.ClearField();
  // The real tap: the advert plays, and only once it has been watched is the chest given.
  const int64_t count = world.save().GetCrystalShopBonusChestPurchases();
  slot().OnClickBuy();
  EXPECT_TRUE(ads().IsShowing());
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(BonusChestsOwned(), 0);
  EXPECT_NE(slot().currentSlotState, STATE::BONUS_CHEST);
  Seconds(ads().videoSeconds + 1);
  EXPECT_FALSE(ads().IsShowing());
  EXPECT_EQ(BonusChestsOwned(), 1);
  EXPECT_EQ(purchased, 2);
  EXPECT_EQ(world.save().GetCrystalShopBonusChestPurchases(), count + 2);
}

TEST_F(BonusChestSlotTest, AStoredCountThatIsNotANumberCountsAsNone) {
  world.prefs.SetString(SaveLoad::COIN_SHOP_BONUS_CHEST_PURCHASES, "lots");
  eng::LogCapture capture;
  EXPECT_EQ(slot().BonusChestPurchases(), 0);
  Seconds(30);
  EXPECT_NE(slot().currentSlotState, STATE::BONUS_CHEST);
  EXPECT_EQ(capture.Count("holds text, not a number"), 1);
}

}  // namespace
}  // namespace qm
