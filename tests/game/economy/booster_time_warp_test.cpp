// Time warp: its dialog (the clock running down while the amounts count up, the
// collect button at the end, paying both rewards once however it closes), the
// future-profit widget that pays while it counts down, and the indicators of the
// multipliers.
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/economy/AdWatchBoosterIndicator.h"
#include "game/economy/BusterIsActiveIndicator.h"
#include "game/economy/LevelIndicator.h"
#include "game/economy/MultiplierIndicator.h"
#include "game/economy/ProfitRateIndicator.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/ui/DialogBuilder.h"
#include "tests/game/economy/experience_world.h"

namespace qm {
namespace {

class TimeWarpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.income = {{ElementType::Life, 5}, {ElementType::Inanimate, 1}};
    w.Start();
    w.Run(1);
    life0 = w.Life();
    inanimate0 = w.Inanimate();
  }
  testing::ProgressionWorld w;
  double life0 = 0, inanimate0 = 0;
};

TEST_F(TimeWarpTest, TheDialogCountsTheWarpDownAndPaysItOnce) {
  auto& d = w.dialog<MessageBoxTimeWarp>();
  w.boost().AddTimeWarp(4 * 3600);
  w.Frames(2);
  ASSERT_TRUE(d.IsOpened());
  EXPECT_DOUBLE_EQ(d.lifeCrystalsReward, 144000);  // 5/s × 3600 × 4 h × 2
  EXPECT_DOUBLE_EQ(d.inanimateCrystalsReward, 28800);
  EXPECT_FALSE(d.collectButton->IsInteractable());
  w.Run(d.animationTime / 2);
  // Half-way (by the ease): less than four hours left, some crystals counted.
  EXPECT_LT(d.timer, 4 * 3600);
  EXPECT_GT(d.timer, 0);
  EXPECT_GT(d.lifeCrystalsShown, 0);
  EXPECT_LT(d.lifeCrystalsShown, 144000);
  const std::string clock = d.buttonLabel->Plain();
  ASSERT_EQ(clock.size(), 8u) << clock;
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(w.Life(), life0);  // nothing paid while it counts
  w.Run(d.animationTime / 2 + 0.1);
  EXPECT_TRUE(d.animationEnded);
  EXPECT_EQ(d.buttonLabel->Plain(), "Collect");
  EXPECT_EQ(d.lifeCrystalsLabel->Plain(), "144k");
  const int process = w.raised["TIME_WARP_PROCESS"];
  ASSERT_TRUE(w.Click(d.collectButton));
  EXPECT_DOUBLE_EQ(w.Life() - life0, 144000);
  EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, 28800);
  EXPECT_EQ(w.raised["TIME_WARP_PROCESS"], process + 1);
  w.Run(1);
  EXPECT_FALSE(d.IsOpened());
  EXPECT_DOUBLE_EQ(w.Life() - life0, 144000);
}

TEST_F(TimeWarpTest, ClosingBeforeTheEndStillPaysTheWholeWarp) {
  auto& d = w.dialog<MessageBoxTimeWarp>();
  w.boost().AddTimeWarp(30 * 3600);  // more than a day on the clock
  w.Frames(2);
  EXPECT_EQ(d.buttonLabel->Plain().substr(0, 3), "30:");
  w.windows().CloseTop();  // the back key
  w.Run(1);
  EXPECT_FALSE(d.IsOpened());
  EXPECT_DOUBLE_EQ(w.Life() - life0, 5.0 * 3600 * 30 * 2);
  EXPECT_DOUBLE_EQ(w.Inanimate() - inanimate0, 1.0 * 3600 * 30 * 2);
}

TEST_F(TimeWarpTest, TheFutureProfitWidgetPaysWhileItCountsDown) {
  auto& root = *w.engine().scenes.Current()->FindPath("StandartCanvas");
  auto& widget = AddRect(root, "FutureProfit", {200, 60}, {0, 0}).gameObject().AddComponent<UITimeWarpFutureProfit>();
  widget.resource = ElementType::Life;
  widget.txtProfit = &AddText(widget.gameObject(), "txtProfit", {200, 60}, {0, 0}, "", 30, "");
  widget.imgIcon = &AddImage(widget.gameObject(), "imgIcon", {40, 40}, {-80, 0}, "");
  w.Frames(1);
  widget.Setup(2 * 3600);
  EXPECT_DOUBLE_EQ(widget.reward, 72000);
  EXPECT_EQ(widget.txtProfit->Plain(), "72k");
  EXPECT_EQ(widget.imgIcon->sprite, w.resources().GetResourceIcon(ElementType::Life));
  widget.StartTimeWarp(1.0f);
  w.Run(0.5);
  const double paid = w.Life() - life0;
  EXPECT_GT(paid, 0);
  EXPECT_LT(paid, 72000);
  EXPECT_NEAR(paid + widget.reward, 72000, 1e-6);  // what is shown is what is still to come
  w.Run(0.6);
  EXPECT_FALSE(widget.Paying());
  EXPECT_EQ(widget.reward, 0);
  EXPECT_NEAR(w.Life() - life0, 72000, 1e-6);
  // Cut short: the rest is paid at once.
  widget.Setup(3600);
  widget.StartTimeWarp(1.0f);
  w.Run(0.3);
  widget.gameObject().SetActive(false);
  EXPECT_NEAR(w.Life() - life0, 72000 + 36000, 1e-6);
}

TEST_F(TimeWarpTest, TheBadgesFollowTheMultipliersAndTheLevel) {
  auto& root = *w.engine().scenes.Current()->FindPath("StandartCanvas");
  auto& level = LevelIndicator::CreateObject(root, {0, 0});
  auto& multiplier = MultiplierIndicator::CreateObject(root, {0, 100});
  auto& adWatch = AdWatchBoosterIndicator::CreateObject(root, {0, 200});
  auto& rate = ProfitRateIndicator::CreateObject(root, ElementType::Life, {200, 30}, {0, 300});
  rate.incomePerSecond = [](ElementType t) { return t == ElementType::Life ? 5.0 : 0.0; };
  w.Frames(1);  // they start
  // Level: a rising fill glides, a level-up drops it at once.
  w.experience().AddExperience(5);
  w.Frames(1);
  EXPECT_LT(level.progressBar->fillAmount, 0.5f);
  w.Run(0.3);
  EXPECT_FLOAT_EQ(level.progressBar->fillAmount, 0.5f);
  w.experience().AddExperience(5);  // level 2, no experience
  EXPECT_EQ(level.levelLabel->Plain(), "2");
  EXPECT_EQ(level.progressBar->fillAmount, 0);
  // Multiplier: x2 from the VIP benefit, then a temporary x3 with its countdown.
  EXPECT_EQ(multiplier.multiplierLabel->Plain(), "x2");
  EXPECT_TRUE(multiplier.container->activeSelf());
  EXPECT_TRUE(multiplier.bgMultiplier->activeSelf());
  EXPECT_FALSE(multiplier.groupTimer->activeSelf());
  w.boost().AddMultiplier(BoostManager::eBoosterTimeType::Temporary, 3, 3725);
  w.Frames(1);
  EXPECT_EQ(multiplier.multiplierLabel->Plain(), "x5");
  EXPECT_TRUE(multiplier.groupTimer->activeSelf());
  EXPECT_FALSE(multiplier.bgMultiplier->activeSelf());
  EXPECT_EQ(multiplier.temporaryMultiplierTimerLabel->Plain(), "01H 02m 04s");
  w.clock.Advance(3600);
  w.Frames(1);
  EXPECT_EQ(multiplier.temporaryMultiplierTimerLabel->Plain(), "02m 04s");
  w.clock.Advance(130);
  w.Frames(2);
  EXPECT_EQ(multiplier.multiplierLabel->Plain(), "x2");
  EXPECT_FALSE(multiplier.groupTimer->activeSelf());
  // The income rate: 5 a second × 2, refreshed as the multiplier changed.
  EXPECT_EQ(rate.label->Plain(), "10/s");
  // The ad-watch mark appears with the booster.
  EXPECT_FALSE(adWatch.gameObject().activeSelf());
  w.boost().AddAdWatchBooster();
  EXPECT_TRUE(adWatch.gameObject().activeSelf());
}

TEST_F(TimeWarpTest, TheBusyBoosterMarkShakesOnceAtATime) {
  auto& root = *w.engine().scenes.Current()->FindPath("StandartCanvas");
  auto& busy = BusterIsActiveIndicator::CreateObject(root, {0, 0});
  w.Frames(1);
  w.events().TriggerEvent(GameEvent_BUSTER_IS_ACTIVE);
  EXPECT_TRUE(busy.punching);
  EXPECT_EQ(w.engine().tweens().IsTweening(&busy), true);
  w.Run(0.5);
  w.events().TriggerEvent(GameEvent_BUSTER_IS_ACTIVE);  // ignored while shaking
  w.Run(0.6);
  EXPECT_FALSE(busy.punching);
  EXPECT_FALSE(w.engine().tweens().IsTweening(&busy));
  EXPECT_FLOAT_EQ(busy.gameObject().transform.localScale.x, 1);
}

}  // namespace
}  // namespace qm
