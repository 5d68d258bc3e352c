// Offline earnings in the main scene: what an absence pays, the dialog's three
// ways to take it (as it is, a video, a coin), the coin offer's gate, an empty
// count, the close event, and which first loaded video counts again.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Widgets.h"
#include "game/economy/DateTimeStamp.h"
#include "game/services/WaitingWidgets.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

class OfflineEarningsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 10}, {ElementType::Inanimate, 4}};
    w.Start();
    w.Run(1);
    ASSERT_TRUE(w.ads().IsRewardedVideoLoaded());
  }
  // Comes back after `seconds` away: the last play time lies that far back and the
  // game counts as it does when it gains focus.
  void ComeBack(double seconds) {
    w.prefs.SetString(GameManager::LAST_PLAY_TIME, DateTimeStamp::NowLocal(w.clock).AddSeconds(-seconds).ToString());
    w.game().CountOfflineEarnings();
    w.Frames(2);
    life0 = w.Life();
    inanimate0 = w.Inanimate();
  }
  MessageBoxOfflineEarnings& Dialog() { return w.dialog<MessageBoxOfflineEarnings>(); }

  testing::ProgressionWorld w;
  double life0 = 0, inanimate0 = 0;
};

TEST_F(OfflineEarningsTest, AnAbsencePaysHalfTheIncomeOfItsMinutesPlusOneUpToTwoHoursDoubled) {
  struct Case {
    double away;
    bool shown;
    double life;  // shown and paid by the plain take
  };
  const std::vector<Case> cases = {
      {30, false, 0},
      {60, false, 0},
      {61, true, 10 * static_cast<double>(static_cast<float>(61.0 / 60 + 1)) * 30 * 2},  // about 1210
      {119 * 60, true, 72000},
      {3 * 3600, true, 72000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    const int given = w.raised["GIVE_OFFLINE_EARNINGS"];
    ComeBack(c.away);
    EXPECT_EQ(w.raised["GIVE_OFFLINE_EARNINGS"] - given, c.shown ? 1 : 0);
    if (!c.shown) {
      EXPECT_EQ(w.Top(), "");
      continue;
    }
    auto& d = Dialog();
    ASSERT_TRUE(d.IsOpened());
    EXPECT_NEAR(d.lifeCrystalsEarnings, c.life, 1e-6);
    EXPECT_NEAR(d.inanimateCrystalsEarnings, c.life * 0.4, 1e-6);
    d.OnClickClose();
    EXPECT_NEAR(w.Life() - life0, c.life, 1e-6);
    EXPECT_NEAR(w.Inanimate() - inanimate0, c.life * 0.4, 1e-6);
    w.Run(1);
    EXPECT_FALSE(d.IsOpened());
  }
  EXPECT_NEAR(1210, 10 * static_cast<double>(static_cast<float>(61.0 / 60 + 1)) * 30 * 2, 0.01);
}

TEST_F(OfflineEarningsTest, TheLabelsShowTheDoubledAmountsShortened) {
  ComeBack(3 * 3600);
  auto& d = Dialog();
  EXPECT_EQ(d.lifeCrystalsAmount->Plain(), "72k");
  EXPECT_EQ(d.inanimateCrystalsAmount->Plain(), "28.8k");
  EXPECT_FALSE(d.btnNoAds->gameObject().activeSelf());
  EXPECT_TRUE(d.btnX2->IsInteractable());
}

TEST_F(OfflineEarningsTest, TheCoinOfferNeedsLevelTenAndAWholeCoin) {
  struct Case {
    int32_t level;
    double coins;
    bool offered;
  };
  const std::vector<Case> cases = {{9, 5, false}, {10, 0.5, false}, {10, 1, true}, {12, 3, true}, {1, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.coins));
    w.experience().SetExperience(c.level, 0);
    w.coins().SetCoins(c.coins);
    ComeBack(3600);
    auto& d = Dialog();
    ASSERT_TRUE(d.IsOpened());
    EXPECT_EQ(d.btnX3->gameObject().activeSelf(), c.offered);
    EXPECT_EQ(w.Click(d.btnX3), c.offered);
    if (c.offered) {
      EXPECT_DOUBLE_EQ(w.coins().Coins(), c.coins - 1);
      EXPECT_NEAR(w.Life() - life0, 3 * d.lifeCrystalsEarnings, 1e-6);
      EXPECT_NEAR(w.Inanimate() - inanimate0, 3 * d.inanimateCrystalsEarnings, 1e-6);
    } else {
      d.OnClickClose();
    }
    w.Run(1);
    EXPECT_FALSE(d.IsOpened());
  }
}

TEST_F(OfflineEarningsTest, AVideoPaysTwiceOrThriceWithTheAdWatchBooster) {
  for (int factor : {2, 3}) {
    SCOPED_TRACE(factor);
    if (factor == 3) w.boost().AddAdWatchBooster();
    ComeBack(3 * 3600);
    auto& d = Dialog();
    ASSERT_TRUE(w.Click(d.btnX2));
    w.Run(5.2);
    EXPECT_NEAR(w.Life() - life0, 72000.0 * factor, 1e-6);
    EXPECT_NEAR(w.Inanimate() - inanimate0, 28800.0 * factor, 1e-6);
    w.Run(1);
    EXPECT_FALSE(d.IsOpened());
  }
}

TEST_F(OfflineEarningsTest, AVideoThatHasNotLoadedIsAwaitedAndShownByItself) {
  w.ads().SetMode(FakeAdProvider::Mode::None);
  ComeBack(3 * 3600);
  auto& d = Dialog();
  ASSERT_TRUE(w.Click(d.btnX2));
  EXPECT_TRUE(d.waitAdAnim->IsAnim());
  EXPECT_TRUE(d.needRewarded());
  w.ads().SetMode(FakeAdProvider::Mode::Ready);
  w.Run(0.6);
  EXPECT_FALSE(d.waitAdAnim->IsAnim());
  EXPECT_TRUE(w.ads().IsShowingRewarded());
  w.Run(5.2);
  EXPECT_NEAR(w.Life() - life0, 144000, 1e-6);
}

TEST_F(OfflineEarningsTest, NothingPendingOpensAndClosesAtOnce) {
  w.income.clear();
  const int closed = w.raised["OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE"];
  ComeBack(3 * 3600);
  EXPECT_EQ(w.raised["GIVE_OFFLINE_EARNINGS"], 1);
  EXPECT_FALSE(Dialog().IsOpened());
  EXPECT_EQ(w.Top(), "");
  EXPECT_EQ(w.Life(), life0);
  EXPECT_EQ(w.raised["OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE"], closed + 1);
}

TEST_F(OfflineEarningsTest, EveryCloseIsAnnouncedOnce) {
  ComeBack(600);
  const int closed = w.raised["OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE"];
  w.windows().CloseTop();  // the back key takes the earnings as they are
  w.Run(1);
  EXPECT_EQ(w.raised["OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE"], closed + 1);
  EXPECT_GT(w.Life(), life0);
}

// Leaving, turning the clock two hours on, taking the earnings and turning it back
// again, over and over, pays the two hours once; a real absence after it pays only
// the time past the latest moment the game had seen.
TEST_F(OfflineEarningsTest, TheClockTurnedBackAndForwardAgainPaysItsHoursOnce) {
  w.Run(2);
  const int given = w.raised["GIVE_OFFLINE_EARNINGS"];
  double paid = 0;
  for (int cycle = 0; cycle < 5; ++cycle) {
    SCOPED_TRACE(cycle);
    w.engine().NotifyFocus(false);
    w.clock.Advance(2 * 3600);
    w.engine().NotifyFocus(true);
    w.Frames(2);
    const double before = w.Life();
    if (Dialog().IsOpened()) Dialog().OnClickClose();
    paid += w.Life() - before;
    w.Run(1);
    w.clock.Advance(-2 * 3600);
    w.Run(5);
  }
  EXPECT_EQ(w.raised["GIVE_OFFLINE_EARNINGS"] - given, 1);
  EXPECT_NEAR(paid, 72000, 1e-6);

  // One hour past the latest moment seen: m = 60 + 1 minutes, not the two-hour cap.
  w.engine().NotifyFocus(false);
  w.clock.Advance(3 * 3600);
  w.engine().NotifyFocus(true);
  w.Frames(2);
  ASSERT_TRUE(Dialog().IsOpened());
  EXPECT_NEAR(Dialog().lifeCrystalsEarnings, 10 * 61.0 * 30 * 2, 10 * 0.2 * 30 * 2);  // (plus the few seconds played)
}

// The first rewarded video of a run counts the absence again for a returning
// player, but not in the very first run of a new one.
class FirstVideoTest : public ::testing::Test {
 protected:
  // Starts with a last play time 10 s back, then lets two minutes pass before the
  // first video loads.
  int GivenAfterFirstVideo(int64_t firstOfflineEarnings, int64_t tutorialComplete) {
    w.income = {{ElementType::Life, 10}};
    w.prefs.SetInt(GameManager::FIRST_OFFLINE_EARNINGS, firstOfflineEarnings);
    w.prefs.SetString(GameManager::LAST_PLAY_TIME, DateTimeStamp::NowLocal(w.clock).AddSeconds(-10).ToString());
    w.Start();
    // (A first run marks the tutorial as not done while loading; a finished one is set after.)
    w.prefs.SetInt(GameManager::TUTORIAL_COMPLETE, tutorialComplete);
    EXPECT_EQ(w.Top(), "");
    w.clock.Advance(120);
    w.Run(1);  // the first video loads
    EXPECT_TRUE(w.ads().IsRewardedVideoLoaded());
    return w.raised["GIVE_OFFLINE_EARNINGS"];
  }
  testing::ProgressionWorld w;
};

TEST_F(FirstVideoTest, ANewPlayerLetsTheFirstVideoPass) {
  EXPECT_EQ(GivenAfterFirstVideo(0, 0), 0);
  EXPECT_EQ(w.prefs.GetInt(GameManager::FIRST_OFFLINE_EARNINGS), 1);
}

TEST_F(FirstVideoTest, AReturningPlayerCountsOnTheFirstVideo) {
  EXPECT_EQ(GivenAfterFirstVideo(1, 0), 1);
  EXPECT_TRUE(w.dialog<MessageBoxOfflineEarnings>().IsOpened() || w.Top() == "MessageBoxOfflineEarnings");
}

TEST_F(FirstVideoTest, AFinishedTutorialCountsOnTheFirstVideoAtOnce) {
  EXPECT_EQ(GivenAfterFirstVideo(0, 1), 1);
  EXPECT_EQ(w.prefs.GetInt(GameManager::FIRST_OFFLINE_EARNINGS), 1);
}

}  // namespace
}  // namespace qm
