/*
 * Tests the wheel of fortune from the return of free spins over time to the prize draw, the stop
 * angle and the payment. The fixture runs a whole GameWorld whose clock and stored preferences the
 * tests move by hand, so time away, a turned clock and a kill can all be played through. A spin's
 * prize is drawn and saved at the click, shown when the wheel stops, and paid on OK or at the next
 * start. The draw and the stop angle are tested without a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/features/MessageBoxWheelOfFortune.h"
#include "game/features/WheelFortuneParts.h"
#include "game/features/WheelSpinTimer.h"
#include "game/field/WaitBox.h"
#include "game/ui/AttentionPulse.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;
using Reason = MessageBoxWheelOfFortune::eReasonSpin;

class WheelTest : public ::testing::Test {
 protected:
  GameWorld world;
  // A separate timer over the same save and clock as the running game, so it sees what the game's
  // own frames have done to the spins.
  WheelSpinTimer Spins() { return WheelSpinTimer(&world.save(), &world.clock); }
  double Period() { return world.save().SpinPeriodSeconds(); }
  MessageBoxWheelOfFortune& Wheel() { return *world.registry().WindowsManager()->Find<MessageBoxWheelOfFortune>(); }
  // Despite its name, the key holds the moment the next spin is due. A negative argument puts that
  // moment in the past, so -0.5 periods means one spin has already come due.
  void StoreDue(double secondsFromNow) {
    world.prefs.SetString(SaveLoad::KEY_LAST_USED_SPIN_TIME,
                          DateTimeStamp::NowUtc(world.clock).AddSeconds(secondsFromNow).ToString());
  }
  // A failed ASSERT in here leaves only this helper; the calling test goes on.
  void Open() {
    world.registry().WindowsManager()->Show<MessageBoxWheelOfFortune>();
    world.Frames(30);
    ASSERT_TRUE(Wheel().IsOpened());
  }
  double Coins() { return world.registry().CoinsManager()->Coins(); }
  // Crates of a type waiting in the queue or already standing on the field.
  int GoldChests(BoxType type) {
    // Adding both places makes the result independent of whether a crate has already dropped from
    // the queue onto a cell.
    int n = 0;
    for (const WaitBox& b : *world.game().boxQueue) n += b.type == type;
    for (Cell* c : world.field().GetBusyCells()) n += c->element->Box() == type;
    return n;
  }
};

TEST_F(WheelTest, FreeSpinsComeBackOnePerPeriodAndFreezeWhenFull) {
  world.Start();
  world.Frames(1);
  WheelSpinTimer spins = Spins();
  ASSERT_EQ(spins.Max(), 3);
  EXPECT_EQ(spins.Count(), 3);  // a first start has a full hand
  world.clock.Advance(5 * Period());
  world.Frames(2);
  EXPECT_EQ(spins.Count(), 3);
  // The wait starts at the moment of use: after five idle periods with a full hand, a whole period
  // is left, not a remainder.
  spins.UseFreeSpin();
  EXPECT_EQ(spins.Count(), 2);
  EXPECT_NEAR(spins.Left(), Period(), 1);
  // Five seconds short of the due moment, then six more, which lands one second past it.
  world.clock.Advance(Period() - 5);
  world.Frames(1);
  EXPECT_EQ(spins.Count(), 2);
  world.clock.Advance(6);
  world.Frames(1);
  EXPECT_EQ(spins.Count(), 3);
  // Full again: the timer stands still however long the game runs.
  const std::string due = world.Str(SaveLoad::KEY_LAST_USED_SPIN_TIME);
  world.clock.Advance(3 * Period());
  world.Frames(2);
  // The stored text itself must be unchanged, so a full hand does not even move the due moment.
  EXPECT_EQ(world.Str(SaveLoad::KEY_LAST_USED_SPIN_TIME), due);
}

TEST_F(WheelTest, TheReturnAddsTheSpinsThatCameDueAndTheClockCannotBeTurnedForProfit) {
  // A due moment in the past earns one spin plus one for each whole period since. Stored 1 and due
  // -2.5 gives 1 + 1 + 2 = 4, cut to the maximum of 3; stored 0 and due -1.2 gives 0 + 1 + 1 = 2.
  const struct {
    int stored;
    double due;  // periods from now
    int after;
    const char* what;
  } cases[] = {
      {1, -0.5, 2, "the spin that was due"},
      {1, -2.5, 3, "plus whole periods, at most the maximum"},
      {0, -1.2, 2, "one due and one period"},
      {2, -0.1, 3, "topped up"},
      {1, -1000, 3, "a clock far ahead gives the maximum"},
      {1, 0.5, 1, "not due yet"},
      {1, 10, 1, "a clock moved back keeps the spins"},
  };
  for (const auto& c : cases) {
    world.Start();
    world.Frames(1);
    world.prefs.SetInt(SaveLoad::KEY_UNUSED_SPIN_LEFT, c.stored);
    StoreDue(c.due * Period());
    // The values were written behind the running game's back; the restart makes it load them and
    // add what came due.
    world.Restart();
    WheelSpinTimer spins = Spins();
    EXPECT_EQ(spins.Count(), c.after) << c.what;
    // Never a wait longer than one period, however the clock was turned.
    EXPECT_LE(spins.Left(), Period() + 1) << c.what;
    world.Quit();
    world.prefs.DeleteAll();
  }
}

TEST_F(WheelTest, BackFromTimeAwayWithAFullHandTheWheelIsOffered) {
  world.prefs.SetString("max_unlocked", "[4,4]");
  world.Start();
  world.Frames(1);
  const struct {
    int spins;
    bool offered;
  } cases[] = {{2, false}, {3, true}};
  // The order matters: once the wheel has opened it stays open, so the case that expects no offer
  // has to come first.
  for (const auto& c : cases) {
    world.save().SaveUnusedSpins(c.spins);
    // Raised by hand in place of closing a real box about offline earnings.
    world.events().TriggerEvent(GameEvent_OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE);
    world.Frames(30);
    EXPECT_EQ(Wheel().IsOpened(), c.offered) << c.spins;
    if (c.offered) {
      EXPECT_EQ(Wheel().showFrom, MessageBoxWheelOfFortune::ShowFrom::START);
    }
  }
}

TEST_F(WheelTest, AClockMovedBackWhileRunningNeverLocksTheNextSpinForLongerThanAPeriod) {
  world.Start();
  world.Frames(1);
  WheelSpinTimer spins = Spins();
  spins.UseFreeSpin();
  // The next spin was due one period ahead, so turning the clock back 50 periods leaves it 51
  // ahead. The following frame has to bring the wait down to one period at most.
  world.clock.Advance(-50 * Period());
  world.Frames(1);
  EXPECT_EQ(spins.Count(), 2);
  EXPECT_LE(spins.Left(), Period() + 1);
  world.clock.Advance(Period() + 1);
  world.Frames(1);
  EXPECT_EQ(spins.Count(), 3);
}

// All draws take their numbers from one shared random sequence, so a replay must repeat the same
// calls in the same order: coins, video and, for the first 50 rounds, coins again.
TEST(WheelDraw, TheSeededDrawReplaysAndKeepsItsOdds) {
  std::map<eFortunePrizeType, int> coinSpin, videoSpin;
  constexpr int kDraws = 40000;
  MyRandom::Reset();
  MyRandom::SetSeed(99);
  std::vector<eFortunePrizeType> first;
  for (int i = 0; i < kDraws; ++i) {
    coinSpin[MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::Coins)]++;
    videoSpin[MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::VideoReward)]++;
    // This extra draw stays out of the tallies, so each map holds exactly kDraws results.
    if (i < 50) first.push_back(MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::Coins));
  }
  MyRandom::SetSeed(99);  // the same seed replays the same wheel
  for (int i = 0; i < kDraws; ++i) {
    MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::Coins);
    // The result is dropped, but the call is needed to move the sequence on as in the first run.
    MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::VideoReward);
    if (i < 50) {
      ASSERT_EQ(MessageBoxWheelOfFortune::GenerateWinnerPrize(Reason::Coins), first[size_t(i)]) << i;
    }
  }
  // Drops the fixed seed, so that later tests in the same process do not inherit it.
  MyRandom::Reset();
  // Takes the map by non-const reference because operator[] adds a zero entry for a type that was
  // never drawn.
  auto share = [](std::map<eFortunePrizeType, int>& m, eFortunePrizeType t) { return m[t] / double(kDraws); };
  EXPECT_NEAR(share(coinSpin, eFortunePrizeType::Coins), 0.02, 0.004);
  EXPECT_NEAR(share(videoSpin, eFortunePrizeType::Coins), 0.01, 0.003);
  // Outside the jackpot: 10 % time warp, 20 % multiplier, 21 % each crystal kind, 28 % chest.
  const double rest = 1 - share(videoSpin, eFortunePrizeType::Coins);
  const std::pair<eFortunePrizeType, double> odds[] = {{eFortunePrizeType::TimeWarpBooster, 0.10},
                                                       {eFortunePrizeType::MultiplyerBooster, 0.20},
                                                       {eFortunePrizeType::OrangeCrystals, 0.21},
                                                       {eFortunePrizeType::GreenCrystals, 0.21},
                                                       {eFortunePrizeType::Chest, 0.28}};
  // Dividing by the share outside the jackpot gives the odds among the other prizes: with a
  // jackpot of 1 %, orange crystals make up about 0.208 of all draws and 0.208 / 0.99 = 0.21 here.
  for (auto [type, p] : odds) EXPECT_NEAR(share(videoSpin, type) / rest, p, 0.015) << FortunePrizeTypeName(type);
}

TEST(WheelSpinner, EverySpinEndsWithTheWinningSegmentUnderThePointer) {
  for (int turns = 3; turns <= 5; ++turns)
    for (int segment = 0; segment < FORTUNE_PRIZE_TYPES; ++segment) {
      const float end = WheelFortuneSpinner::EndRotation(turns, segment * 60.0f);
      // The smallest end allowed is 780 degrees, for three turns and the last segment at 300.
      EXPECT_GE(end, 3 * 360.0f - 300.0f);
      // The end angle plus the segment's own angle must make whole turns, which brings that
      // segment to the pointer.
      EXPECT_FLOAT_EQ(std::fmod(end + segment * 60.0f, 360.0f), 0.0f) << turns << " " << segment;
    }
}

TEST_F(WheelTest, TheWatchButtonPulsesWhileItCanBePressedAndRestsOtherwise) {
  world.Start();
  world.Frames(1);
  // The start may bring up dialogs of its own, which would otherwise stand in the way of the
  // wheel.
  while (world.registry().WindowsManager()->IsShowWindow() || !world.registry().WindowsManager()->Queue().empty()) {
    world.registry().WindowsManager()->CloseTop();
    world.Frames(30);
  }
  Open();
  eng::Transform& button = Wheel().btnWatchVideo->gameObject().transform;
  auto* pulse = Wheel().btnWatchVideo->gameObject().GetComponent<AttentionPulse>();
  ASSERT_NE(pulse, nullptr);
  ASSERT_TRUE(pulse->Playing());
  // One whole loop: a second of waiting, a second of swells, five of rest.
  float low = 1, high = 1;
  int swelling = 0;
  for (int i = 0; i < 7 * 60; ++i) {
    world.Frames(1);
    const float s = button.localScale.x;
    low = std::min(low, s);
    high = std::max(high, s);
    // Adds 1 for each frame off the rest size. Frames where the swell passes through size 1 are
    // not counted, hence the tolerance of 4 around 60.
    swelling += std::abs(s - 1) > 1e-4f;
  }
  EXPECT_NEAR(high, 1.05f, 0.004f);
  EXPECT_NEAR(low, 0.95f, 0.004f);
  EXPECT_NEAR(swelling, 60, 4) << "frames off the rest size in one loop of seven seconds";

  // Pressed: it rests while the video plays and the wheel turns, and calls again once usable.
  Wheel().btnWatchVideo->Click();
  // No frame runs between the click and these checks, so the click itself must stop the pulse and
  // restore the size.
  EXPECT_FALSE(pulse->Playing());
  EXPECT_FLOAT_EQ(button.localScale.x, 1);
  for (int i = 0; i < 20 * 60 && !Wheel().prizeDialog->Shown(); ++i) {
    world.Frames(1);
    ASSERT_FALSE(pulse->Playing()) << i << " spinning " << Wheel().m_isSpinning;
  }
  ASSERT_TRUE(Wheel().prizeDialog->Shown());
  Wheel().prizeDialog->btnOk->Click();
  world.Frames(200);
  ASSERT_TRUE(Wheel().btnWatchVideo->gameObject().activeInHierarchy()) << "a free spin is left";
  EXPECT_TRUE(pulse->Playing());
  // A closed dialog moves nothing.
  Wheel().btnCloseBG->Click();
  world.Frames(60);
  EXPECT_FALSE(pulse->Playing());
}

TEST_F(WheelTest, ASpinSavesItsPrizeAtOnceAndPaysItOnceOnOk) {
  world.Start();
  world.Frames(1);
  world.registry().ExperienceManager()->AddExperience(1e6);  // the coin spin from level 10
  // Coins to spend on the bought spin below.
  world.registry().CoinsManager()->AddValue(10);
  while (world.registry().WindowsManager()->IsShowWindow() || !world.registry().WindowsManager()->Queue().empty()) {
    world.registry().WindowsManager()->CloseTop();
    world.Frames(30);
  }
  Open();
  ASSERT_TRUE(Wheel().btnBuy->gameObject().activeSelf());
  const double before = Coins();
  Wheel().btnBuy->Click();
  // Read straight after the click, before any frame: the prize must be stored before the wheel
  // turns, or a kill during the spin would lose it.
  const auto saved = world.save().LoadPrizeList();
  ASSERT_TRUE(saved && !saved->prizeList.empty());
  ASSERT_TRUE(Wheel().m_winPrize);
  EXPECT_EQ(saved->winnerPrize, static_cast<int32_t>(*Wheel().m_winPrize));
  EXPECT_EQ(Coins(), before - world.config().wheelFortuneSpinCost);
  // The back key does nothing while the wheel turns.
  world.registry().WindowsManager()->CloseTop();
  world.Frames(60);
  EXPECT_TRUE(Wheel().IsOpened());
  // With the 60 frames above this makes six seconds, enough for the five-second spin to end.
  world.Frames(5 * 60);
  ASSERT_TRUE(Wheel().prizeDialog->Shown());
  // The wheel stopped with the winner under the pointer.
  EXPECT_NEAR(std::fmod(Wheel().spinner->Rotation() + static_cast<float>(*Wheel().m_winPrize) * 60.0f, 360.0f), 0, 1e-3);
  // Both presses land before the next frame, so the first one must already have settled the prize.
  Wheel().prizeDialog->btnOk->Click();
  Wheel().prizeDialog->btnOk->Click();
  world.Frames(200);
  // An empty list is the sign that nothing is owed any more.
  EXPECT_TRUE(world.save().LoadPrizeList()->prizeList.empty());
  // Closing afterwards pays nothing more; a start finds nothing owed.
  const double afterOk = Coins();
  Wheel().btnCloseBG->Click();
  world.Frames(30);
  EXPECT_EQ(Coins(), afterOk);
}

TEST_F(WheelTest, APrizeOwedFromBeforeAKillIsPaidOnceAtTheNextStart) {
  const struct {
    eFortunePrizeType type;
    Reason reason;
  } cases[] = {
      {eFortunePrizeType::Coins, Reason::Coins},
      {eFortunePrizeType::MultiplyerBooster, Reason::VideoReward},
      {eFortunePrizeType::Chest, Reason::VideoReward},
      {eFortunePrizeType::Chest, Reason::Coins},
  };
  for (const auto& c : cases) {
    world.Start();
    world.Frames(1);
    // The list carries the reason of the spin and winnerPrize the type drawn; a list that is not
    // empty marks the prize as unpaid.
    world.save().SavePrizeList(FortunePrizeList{{static_cast<int32_t>(c.reason)}, static_cast<int32_t>(c.type)});
    world.Stop();  // killed before OK
    world.Start();
    world.Frames(1);
    const std::string what = std::string(FortunePrizeTypeName(c.type)) + (c.reason == Reason::Coins ? " coins" : " video");
    EXPECT_TRUE(world.save().LoadPrizeList()->prizeList.empty()) << what;
    switch (c.type) {
      // The world began with empty preferences, so the purse holds exactly the prize.
      case eFortunePrizeType::Coins: EXPECT_EQ(Coins(), Wheel().PrizeOf(c.type).value) << what; break;
      case eFortunePrizeType::MultiplyerBooster:
        EXPECT_EQ(world.registry().BoosterManager()->TemporaryMultiplier(),
                  static_cast<int32_t>(Wheel().PrizeOf(c.type).value)) << what;
        break;
      // Only the chest cases get here. A video spin pays the free kind of gold chest and a bought
      // spin the other kind, which is why the reason has to be saved with the prize.
      default:
        EXPECT_EQ(GoldChests(BoxType::GOLD_CHEST_FREE), c.reason == Reason::VideoReward ? 1 : 0) << what;
        EXPECT_EQ(GoldChests(BoxType::GOLD_CHEST), c.reason == Reason::Coins ? 1 : 0) << what;
    }
    // Killing again right after the payment shows that both the prize and the emptied list were
    // already stored.
    world.Stop();  // and once only
    world.Start();
    world.Frames(1);
    if (c.type == eFortunePrizeType::Coins) {
      EXPECT_EQ(Coins(), Wheel().PrizeOf(c.type).value) << what;
    }
    if (c.type == eFortunePrizeType::Chest) {
      EXPECT_EQ(GoldChests(BoxType::GOLD_CHEST_FREE) + GoldChests(BoxType::GOLD_CHEST), 1) << what;
    }
    world.Stop();
    world.prefs.DeleteAll();
  }
}

}  // namespace
}  // namespace qm
