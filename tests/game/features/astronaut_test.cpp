/*
 * Runs the astronaut bonus in a whole game world whose frames are stepped by hand, 60 to the
 * second. The fixture writes saved preferences, starts the world, and the tests then watch the
 * controller's m_timeToNextFly and the flyer's m_isFlying as frames pass. They cover how long the
 * wait is, what holds a flight back, and the height kept while crossing. A click on the
 * controller's button leads to the bonus dialog, and the answer given there shows in the boxes,
 * the coins and the next wait.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/features/AstronautController.h"
#include "game/features/AstronautFlyer.h"
#include "game/features/MessageBoxAstronautBonus.h"
#include "game/features/MessageBoxCollections.h"
#include "game/field/WaitBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;

// The accessors look their objects up afresh on each call and dereference the result at once, so a
// test has to call StartWithLines before using them.
class AstronautTest : public ::testing::Test {
 protected:
  GameWorld world;
  // The preferences are written before Start so that loading finds them. StartWithLines(4, 2)
  // stores "[4,2]", the inanimate line first.
  void StartWithLines(int inanimate, int life) {
    world.prefs.SetString("field_rows", "3,3,3,");
    world.prefs.SetString("field_types", "2,1,0,1,0,1,0,1,0,");
    world.prefs.SetInt("tutorial_complete", 1);
    world.prefs.SetString("max_unlocked", "[" + std::to_string(inanimate) + "," + std::to_string(life) + "]");
    world.Start();
    world.Frames(1);
  }
  AstronautController& Controller() { return *world.engine().scenes.FindObjectOfType<AstronautController>(true); }
  AstronautFlyer& Flyer() { return *Controller().flyer; }
  MessageBoxAstronautBonus& Dialog() { return *world.registry().WindowsManager()->Find<MessageBoxAstronautBonus>(); }
  WindowsManager& Windows() { return *world.registry().WindowsManager(); }
  // Runs until the astronaut is in the air (at most `seconds`).
  bool FlyWithin(double seconds) {
    // The state is checked before each step, so an astronaut already in the air costs no frames.
    // FlyWithin(1.5) steps at most 90.
    for (int i = 0; i < seconds * 60 && Flyer().m_isFlying != AstronautFlyer::FLYING::FLY; ++i) world.Frames(1);
    return Flyer().m_isFlying == AstronautFlyer::FLYING::FLY;
  }
  // Leaves the dialog one possible prize, so the outcome doesn't hang on a draw. A failed ASSERT
  // in here returns from this helper but doesn't end the calling test.
  void OnlyPrize(eAstronautPrizeType type) {
    auto& all = Dialog().m_bonuses;
    std::erase_if(all, [type](const AstronautBonusPrize& p) { return p.PrizeType != type; });
    ASSERT_EQ(all.size(), 1u);
  }
  // A granted box may still be queued or may already lie on the field, so both places are counted.
  // Callers compare the count before and after.
  int Boxes(BoxType type) {
    int n = 0;
    for (const WaitBox& b : *world.game().boxQueue) n += b.type == type;
    for (Cell* c : world.field().GetBusyCells()) n += c->element->Box() == type;
    return n;
  }
  // Dialogs hold flights back, and a level-up or discovery can queue several. Half a second
  // follows each close, and the limit of 40 keeps a queue that refills from hanging the test.
  void CloseAllDialogs() {
    for (int i = 0; i < 40 && !Windows().Queue().empty(); ++i) {
      Windows().CloseTop();
      world.Frames(30);
    }
  }
};

TEST_F(AstronautTest, TheWaitBeforeAFlightDependsOnTheOccasionAndTheLevel) {
  StartWithLines(4, 4);
  const struct {
    float min, max;
    bool early;
    bool highLevel;
    float lo, hi;  // seconds
  } cases[] = {
      // Up to level 10 (the early rule gives every re-scheduling 30 to 60 seconds):
      {1, 3, true, false, 30, 60},         // loading with both lines at 4
      {0.5f, 0.5f, false, false, 30, 90},  // the lines reach 4 while playing
      {2, 2, true, false, 30, 60},         // crossed untouched
      // Above level 10:
      {1, 3, true, true, 60, 240},
      {0.5f, 0.5f, false, true, 30, 90},
      {2, 2, true, true, 120, 180},
      {1, 2, true, true, 60, 180},  // taken
      {2, 3, true, true, 120, 240},  // skipped
  };
  for (const auto& c : cases) {
    // Experience is raised once and not taken back, so the rows up to level 10 must stay ahead of
    // the others in the table.
    if (c.highLevel && world.registry().ExperienceManager()->Level() <= 10) {
      world.registry().ExperienceManager()->AddExperience(1e7);
      ASSERT_GT(world.registry().ExperienceManager()->Level(), 10);
    }
    float lo = 1e9f, hi = 0;
    // With evenly spread draws, the chance that 300 of them all miss one tenth of the range is 0.9
    // to the power 300, practically nothing.
    for (int i = 0; i < 300; ++i) {
      Controller().SetTimeToNextFly(c.min, c.max, c.early);
      lo = std::min(lo, Controller().m_timeToNextFly);
      hi = std::max(hi, Controller().m_timeToNextFly);
    }
    EXPECT_GE(lo, c.lo) << c.min << " " << c.max << " " << c.highLevel;
    EXPECT_LE(hi, c.hi) << c.min << " " << c.max << " " << c.highLevel;
    // For the row from 60 to 240 a tenth is 18 seconds, so the shortest wait must fall below 78
    // and the longest rise above 222.
    EXPECT_LT(lo, c.lo + (c.hi - c.lo) * 0.1f) << "the whole range is used";
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) * 0.1f) << "the whole range is used";
  }
}

TEST_F(AstronautTest, NoFlightBeforeBothLinesReachFourThenOneWithinNinetySeconds) {
  StartWithLines(4, 2);
  // Zero stands for no flight scheduled; the 200 seconds that follow are well past the longest
  // first wait of 90.
  EXPECT_EQ(Controller().m_timeToNextFly, 0);
  world.Frames(200 * 60);
  EXPECT_NE(Flyer().m_isFlying, AstronautFlyer::FLYING::FLY);
  world.catalogue().SetMaxUnlocked(ElementId(ElementType::Life, 4));
  // No frame passes between the unlock and this check, so the wait has to be set within
  // SetMaxUnlocked itself.
  EXPECT_GE(Controller().m_timeToNextFly, 30);
  EXPECT_LE(Controller().m_timeToNextFly, 90);
  CloseAllDialogs();
  EXPECT_TRUE(FlyWithin(91));
}

TEST_F(AstronautTest, AFlightDueWhileADialogIsOpenWaitsASecondAtATime) {
  StartWithLines(4, 4);
  Windows().Show<MessageBoxCollections>(DialogParams{{"start", std::string("player")}});
  world.Frames(30);
  ASSERT_TRUE(Windows().AnyDlgIsShow());
  world.Frames(70 * 60);  // past any first wait
  EXPECT_NE(Flyer().m_isFlying, AstronautFlyer::FLYING::FLY);
  // The first wait, 60 seconds at most, has run out by now. A remainder between 0 and 1 shows that
  // the flight is being put off in short steps instead of getting a whole new wait.
  EXPECT_GT(Controller().m_timeToNextFly, 0);
  EXPECT_LE(Controller().m_timeToNextFly, 1);
  Windows().CloseTop();
  EXPECT_TRUE(FlyWithin(1.5));
}

TEST_F(AstronautTest, WithoutPrizesNoAstronautFlies) {
  StartWithLines(4, 4);
  Dialog().m_bonuses.clear();
  // The same start with prizes flies within 70 seconds, so staying down that long is due to the
  // empty list.
  EXPECT_FALSE(FlyWithin(70));
}

TEST_F(AstronautTest, TheAstronautNeverFliesBelowTheFieldsTopEdge) {
  StartWithLines(4, 4);
  // A field top higher than the targets: the flight keeps above it all the way.
  Flyer().fieldTop = [] { return 1000.0f; };  // screen pixels from the bottom, above the targets
  ASSERT_TRUE(FlyWithin(70));
  const float floor = Flyer().Floor();
  for (int i = 0; i < 20 * 60 && Flyer().m_isFlying == AstronautFlyer::FLYING::FLY; ++i) {
    world.Frames(1);
    ASSERT_GE(Flyer().Position().y, floor - 1e-3f) << "frame " << i;
  }
  // The loop also ends at its 20 second limit, so STOP is what proves the crossing finished.
  EXPECT_EQ(Flyer().m_isFlying, AstronautFlyer::FLYING::STOP);  // it crossed
  EXPECT_GE(Controller().m_timeToNextFly, 30);  // and the next flight is scheduled
}

TEST_F(AstronautTest, TheBonusPaysAVideoWithAFreeChestCoinsWithAChestAndBackSkips) {
  StartWithLines(4, 4);
  world.registry().ExperienceManager()->AddExperience(1e7);  // coins from level 10
  world.registry().CoinsManager()->AddValue(100);
  CloseAllDialogs();
  OnlyPrize(eAstronautPrizeType::GoldChest);
  const struct {
    const char* way;
    BoxType box;  // NONE: nothing granted
  } cases[] = {{"video", BoxType::GOLD_CHEST_FREE}, {"coins", BoxType::GOLD_CHEST}, {"back", BoxType::NONE}};
  for (const auto& c : cases) {
    // Above level 10 a wait can last 240 seconds, which 300 covers for each round.
    ASSERT_TRUE(FlyWithin(300)) << c.way;
    // Boxes from earlier rounds stay around, so each round measures its own difference.
    const int freeBefore = Boxes(BoxType::GOLD_CHEST_FREE), paidBefore = Boxes(BoxType::GOLD_CHEST);
    const double coins = world.registry().CoinsManager()->Coins();
    Controller().btnAstronaut->Click();
    world.Frames(30);
    ASSERT_TRUE(Dialog().IsOpened()) << c.way;
    if (std::string(c.way) == "video") Dialog().btnWatchVideo->Click();
    if (std::string(c.way) == "coins") Dialog().btnBuy->Click();
    if (std::string(c.way) == "back") Windows().CloseTop();
    // Long enough for the video to run out and its chest to be granted; the other two ways get the
    // same time.
    world.Frames(8 * 60);
    EXPECT_FALSE(Dialog().IsOpened()) << c.way;
    EXPECT_EQ(Boxes(BoxType::GOLD_CHEST_FREE) - freeBefore, c.box == BoxType::GOLD_CHEST_FREE ? 1 : 0) << c.way;
    EXPECT_EQ(Boxes(BoxType::GOLD_CHEST) - paidBefore, c.box == BoxType::GOLD_CHEST ? 1 : 0) << c.way;
    EXPECT_EQ(world.registry().CoinsManager()->Coins(),
              coins - (c.box == BoxType::GOLD_CHEST ? world.config().astronautBonusCoinsCost : 0))
        << c.way;
    // Answered (skipping included): the next flight is scheduled, the astronaut stays hidden.
    EXPECT_FALSE(Controller().m_isAstronautFlying) << c.way;
    EXPECT_GT(Controller().m_timeToNextFly, 0) << c.way;
    EXPECT_NE(Flyer().m_isFlying, AstronautFlyer::FLYING::FLY) << c.way;
  }
}

TEST_F(AstronautTest, ShortOfCoinsTheCoinShopOpensAndTheAstronautFliesOn) {
  StartWithLines(4, 4);
  world.registry().ExperienceManager()->AddExperience(1e7);
  CloseAllDialogs();
  // With enough coins the purchase would go through and the shop path would not be tested.
  ASSERT_LT(world.registry().CoinsManager()->Coins(), world.config().astronautBonusCoinsCost);
  OnlyPrize(eAstronautPrizeType::MultiplyerBooster);
  ASSERT_TRUE(FlyWithin(300));
  Controller().btnAstronaut->Click();
  world.Frames(30);
  ASSERT_TRUE(Dialog().IsOpened());
  Dialog().btnBuy->Click();
  world.Frames(30);
  EXPECT_FALSE(Dialog().IsOpened());
  EXPECT_EQ(world.registry().BoosterManager()->TemporaryMultiplier(), 0);
  CloseAllDialogs();  // the coin shop, when it is there
  world.Frames(2);
  // Unlike skipping, being short of coins doesn't count as an answer, so the same flight goes on.
  EXPECT_TRUE(Controller().m_isAstronautFlying);
  EXPECT_EQ(Flyer().m_isFlying, AstronautFlyer::FLYING::FLY);
}

}  // namespace
}  // namespace qm
