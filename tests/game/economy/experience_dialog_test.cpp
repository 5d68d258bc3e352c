// The level-up dialog in the main scene: it queues itself on a level-up, pays
// the plain reward (claim, close, back key), doubles or triples it for a video,
// waits for a video that has not loaded and plays it by itself once it has,
// gives its buttons back when the video fails, and starts the new level on close.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/ButtonFace.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

class LevelUpDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 2}};
    w.Start();
    w.Run(1);  // the first adverts have loaded
    ASSERT_TRUE(w.ads().IsRewardedVideoLoaded());
    ASSERT_EQ(w.boost().TotalMultiplier(), 2);  // the VIP benefit
    coins0 = w.coins().Coins();
    life0 = w.Life();
    inanimate0 = w.Inanimate();
  }
  // Reaches level 2 (threshold 20) and lets the dialog open.
  MessageBoxLevelUp& LevelUp() {
    w.experience().AddExperience(10);
    w.Frames(2);
    EXPECT_EQ(w.Top(), "MessageBoxLevelUp");
    return w.dialog<MessageBoxLevelUp>();
  }
  // What the dialog paid, per kind, in multiples of the plain reward: 5 and 2 crystals
  // per second × 2 × 20 × 2.
  void ExpectPaid(double factor) {
    EXPECT_DOUBLE_EQ(w.Life() - life0, 400 * factor);
    EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, 160 * factor);
    EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, 1 * factor);
  }

  testing::ProgressionWorld w;
  double coins0 = 0, life0 = 0, inanimate0 = 0;
};

TEST_F(LevelUpDialogTest, ShowsTheRewardsOfTheNewLevelAndClaimPaysThem) {
  auto& d = LevelUp();
  EXPECT_DOUBLE_EQ(d.lifeCrystalsReward, 400);
  EXPECT_DOUBLE_EQ(d.inanimateCrystalsReward, 160);
  EXPECT_EQ(d.coinsReward, 1);
  EXPECT_EQ(d.lifeCrystalsAmount->Plain(), "400");
  EXPECT_EQ(d.coinsAmount->Plain(), "1");
  const int starts = w.raised["START_LEVEL"];
  ASSERT_TRUE(w.Click(d.btnX1));
  ExpectPaid(1);
  EXPECT_EQ(w.raised["START_LEVEL"], starts + 1);
  w.Run(1);
  EXPECT_FALSE(d.IsOpened());
  EXPECT_EQ(w.Top(), "");
  ExpectPaid(1);  // once
}

// Taking is green, a video blue, a coin offer orange: the same colours mean the
// same thing in every dialog.
TEST_F(LevelUpDialogTest, TheRewardButtonsWearTheColoursOfWhatTheyDo) {
  auto& levelUp = w.dialog<MessageBoxLevelUp>();
  auto& offline = w.dialog<MessageBoxOfflineEarnings>();
  const struct {
    const char* what;
    eng::Button* button;
    ButtonStyle style;
  } cases[] = {
      {"level-up claim", levelUp.btnX1, ButtonStyle::Green},
      {"level-up video", levelUp.btnX2, ButtonStyle::Blue},
      {"offline take", offline.btnNoAds, ButtonStyle::Green},
      {"offline video", offline.btnX2, ButtonStyle::Blue},
      {"offline coin offer", offline.btnX3, ButtonStyle::Orange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.button, nullptr);
    auto* face = c.button->gameObject().GetComponent<ButtonFace>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->normalSprite, ButtonSprite(c.style));
  }
}

TEST_F(LevelUpDialogTest, EveryOtherWayOfClosingPaysThePlainRewardOnce) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    life0 = w.Life();
    inanimate0 = w.Inanimate();
    coins0 = w.coins().Coins();
    w.experience().AddExperience(w.experience().ExperienceToLevelUp());
    w.Frames(2);
    auto& d = w.dialog<MessageBoxLevelUp>();
    ASSERT_TRUE(d.IsOpened());
    const double life = d.lifeCrystalsReward;
    if (way == 0) d.OnClickClose();      // the close button
    if (way == 1) d.btnCloseBG->Click();  // beside the panel
    if (way == 2) w.windows().CloseTop();  // the back key
    w.Run(1);
    EXPECT_FALSE(d.IsOpened());
    EXPECT_DOUBLE_EQ(w.Life() - life0, life);
    EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, 1);
  }
}

TEST_F(LevelUpDialogTest, AVideoDoublesTheRewardAndTheAdWatchBoosterTriplesIt) {
  for (double factor : {2.0, 3.0}) {
    SCOPED_TRACE(factor);
    if (factor == 3) w.boost().AddAdWatchBooster();
    life0 = w.Life();
    inanimate0 = w.Inanimate();
    coins0 = w.coins().Coins();
    w.experience().SetExperience(1, 0);
    auto& d = LevelUp();
    ASSERT_TRUE(w.Click(d.btnX2));
    EXPECT_TRUE(w.ads().IsShowingRewarded());
    EXPECT_FALSE(d.btnX1->interactable);  // nothing to claim under the video
    w.windows().CloseTop();               // the back key does not close it under the video
    EXPECT_TRUE(d.IsOpened());
    w.Run(4);
    ExpectPaid(0);
    w.Run(1.5);
    ExpectPaid(factor);
    w.Run(1);
    EXPECT_FALSE(d.IsOpened());
    ExpectPaid(factor);
  }
}

TEST_F(LevelUpDialogTest, WaitsForAVideoAndPlaysItByItselfOnceLoaded) {
  w.ads().SetMode(FakeAdProvider::Mode::None);
  auto& d = LevelUp();
  ASSERT_TRUE(w.Click(d.btnX2));
  EXPECT_TRUE(d.needRewarded());
  EXPECT_TRUE(d.waitAdAnim->IsAnim());
  EXPECT_FALSE(d.btnX2->IsInteractable());
  EXPECT_TRUE(d.btnX1->IsInteractable());  // the plain reward stays on offer
  w.Run(10);
  EXPECT_FALSE(w.ads().IsShowing());
  w.ads().SetMode(FakeAdProvider::Mode::Ready);
  w.Run(0.6);
  EXPECT_FALSE(d.needRewarded());
  EXPECT_FALSE(d.waitAdAnim->IsAnim());
  EXPECT_TRUE(w.ads().IsShowingRewarded());
  w.Run(5.2);
  ExpectPaid(2);
}

TEST_F(LevelUpDialogTest, AFailedVideoGivesTheButtonsBackAndPaysNothing) {
  w.ads().SetMode(FakeAdProvider::Mode::Fail);
  w.Run(1);
  auto& d = LevelUp();
  ASSERT_TRUE(w.Click(d.btnX2));
  EXPECT_TRUE(d.IsOpened());
  ExpectPaid(0);
  EXPECT_TRUE(d.btnX1->IsInteractable());
  EXPECT_TRUE(d.btnX2->IsInteractable());
  // Closed early: the same.
  w.ads().SetMode(FakeAdProvider::Mode::Ready);
  w.Run(1);
  ASSERT_TRUE(w.Click(d.btnX2));
  w.Run(2);
  w.ads().CloseAdvert();
  ExpectPaid(0);
  EXPECT_TRUE(d.btnX2->IsInteractable());
  ASSERT_TRUE(w.Click(d.btnX1));
  ExpectPaid(1);
}

TEST_F(LevelUpDialogTest, WithoutIncomeOnlyTheCoinIsPaid) {
  w.income.clear();
  auto& d = LevelUp();
  EXPECT_EQ(d.lifeCrystalsReward, 0);
  EXPECT_EQ(d.inanimateCrystalsReward, 0);
  ASSERT_TRUE(w.Click(d.btnX1));
  EXPECT_EQ(w.Life(), life0);
  EXPECT_DOUBLE_EQ(w.coins().Coins() - coins0, 1);
}

TEST_F(LevelUpDialogTest, TenMergesQueueTheDialogBehindAnOpenOne) {
  auto& timeWarp = w.dialog<MessageBoxTimeWarp>();
  w.boost().AddTimeWarp(60);
  w.Frames(2);
  ASSERT_TRUE(timeWarp.IsOpened());
  for (int i = 0; i < 10; ++i) w.events().TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(w.experience().Level(), 2);
  w.Frames(2);
  EXPECT_EQ(w.Top(), "MessageBoxTimeWarp");
  ASSERT_EQ(w.windows().QueueClassNames().size(), 2u);
  EXPECT_EQ(w.windows().QueueClassNames()[1], "MessageBoxLevelUp");
  timeWarp.Close(true);
  w.Frames(2);
  EXPECT_EQ(w.Top(), "MessageBoxLevelUp");
}

}  // namespace
}  // namespace qm
