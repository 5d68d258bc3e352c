/*
 * Checks two ornaments tied to the wheel of fortune: the foam, whose speed and size come from the
 * wheel's turning speed, and the footer button, whose disc and sticker depend on the waiting free
 * spins and the unlocked indices. The first test runs the pure conversions against tables. The
 * fixture tests start a whole GameWorld, clear the dialogs the start brings up, and then drive the
 * game with clicks, saves and events while stepping frames by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/TutorialKeys.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/features/FoamRotationSpeeder.h"
#include "game/features/MessageBoxWheelOfFortune.h"
#include "game/features/WheelButtons.h"
#include "game/features/WheelFortuneParts.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;
using Foam = FoamRotationSpeeder;

// The expected speed is half the absolute angular speed, held between 1 and 3: 3 gives 1.5, -4
// gives 2, 0.2 is lifted to 1 and 40 is cut to 3. At 0.1 or less, and for NaN, there is no value
// at all.
TEST(FoamSpeed, TheFoamsSpeedAndSizeFollowTheWheelsAngularSpeed) {
  const struct {
    float radiansPerSecond;
    std::optional<float> speed;  // none: too slow to count, the speed stays
  } cases[] = {
      {0, std::nullopt},     {0.1f, std::nullopt}, {-0.05f, std::nullopt}, {NAN, std::nullopt},
      {0.2f, 1},             {2, 1},               {3, 1.5f},              {-4, 2},
      {6, 3},                {40, 3},              {INFINITY, 3},
  };
  for (const auto& c : cases) {
    const std::optional<float> got = Foam::SpeedFor(c.radiansPerSecond);
    // Must stop the test on a mismatch, because both optionals are dereferenced below.
    ASSERT_EQ(got.has_value(), c.speed.has_value()) << c.radiansPerSecond;
    if (!got) continue;
    EXPECT_FLOAT_EQ(*got, *c.speed) << c.radiansPerSecond;
    // The size grows by 3 % per unit of speed, so the top speed of 3 gives 1.09.
    EXPECT_FLOAT_EQ(Foam::ScaleFor(*got), 1 + 0.03f * *c.speed) << c.radiansPerSecond;
  }
  // The turn between two frames goes the short way round, also across a whole turn.
  const struct {
    // The signed turn expected: 350 to 10 is +20 and not -340, and 0 to 1800 is five whole turns,
    // which count as no turn.
    float from, to, degrees;
  } turns[] = {{10, 40, 30}, {40, 10, -30}, {350, 10, 20}, {10, 350, -20}, {720, 725, 5}, {0, 1800, 0}};
  for (const auto& t : turns)
    EXPECT_NEAR(Foam::TurnRadians(t.from, t.to), t.degrees * 3.14159265f / 180, 1e-4f) << t.from << " -> " << t.to;
}

class WheelDecorationTest : public ::testing::Test {
 protected:
  GameWorld world;
  // Looked up on each call, so it also works after the world has been started again. The dialog is
  // found while closed too.
  MessageBoxWheelOfFortune& Wheel() { return *world.registry().WindowsManager()->Find<MessageBoxWheelOfFortune>(); }
  // Dialogs can wait in the queue behind the visible one, so the loop runs until both are gone;
  // the 30 frames let a closing dialog finish and the next one appear. It has no limit, so call it
  // only when every open dialog accepts being closed.
  void CloseAllDialogs() {
    auto* wm = world.registry().WindowsManager();
    while (wm->IsShowWindow() || !wm->Queue().empty()) {
      wm->CloseTop();
      world.Frames(30);
    }
  }
  // The ASSERT macros need a void function, so a helper that returns a reference can only use
  // EXPECT.
  UIWheelFortuneButtonStickerActivator& ActivatorWithLooks() {
    auto& activator = Find<UIWheelFortuneButtonStickerActivator>();
    EXPECT_NE(activator.btnAnimator, nullptr);
    return activator;
  }
  template <typename T>
  T& Find() {
    T* t = world.engine().scenes.FindObjectOfType<T>(true);
    EXPECT_NE(t, nullptr);
    return *t;
  }
};

TEST_F(WheelDecorationTest, TheFoamSpinsUpWithTheWheelAndRestsWhenItStopsOrTheDialogCloses) {
  world.Start();
  world.Frames(1);
  CloseAllDialogs();
  Foam& foam = Find<Foam>();
  EXPECT_FALSE(foam.Listening()) << "a closed dialog does not listen";
  world.registry().WindowsManager()->Show<MessageBoxWheelOfFortune>();
  world.Frames(30);
  ASSERT_TRUE(Wheel().IsOpened());
  EXPECT_TRUE(foam.Listening());
  // Baseline taken after the opening has settled; the exact comparisons below rely on an idle foam
  // not being touched at all.
  const float restAngle = foam.gameObject().transform.localRotation;
  world.Frames(30);
  EXPECT_EQ(foam.gameObject().transform.localRotation, restAngle) << "an idle wheel moves no foam";

  Wheel().btnWatchVideo->Click();
  float fastest = 0;
  int spinning = 0;
  // Allows 20 seconds for the video and the spin, and ends as soon as the prize is shown.
  for (int i = 0; i < 20 * 60 && !Wheel().prizeDialog->Shown(); ++i) {
    world.Frames(1);
    // Frames too slow to count are skipped, since the foam keeps its former speed there. The
    // negated comparison skips a NaN velocity as well.
    if (!foam.m_isRotating || !(std::fabs(foam.angularVelocity) > 0.1f)) continue;
    ++spinning;
    EXPECT_EQ(foam.state, "rotate");
    ASSERT_GE(foam.speed, 1);
    ASSERT_LE(foam.speed, 3);
    ASSERT_NEAR(foam.Scale(), 1 + 0.03f * foam.speed, 1e-5f) << i;
    fastest = std::max(fastest, foam.speed);
  }
  ASSERT_TRUE(Wheel().prizeDialog->Shown());
  // At least four of the five seconds of the spin must have counted; the slow frames at its ends
  // were skipped above.
  EXPECT_GT(spinning, 4 * 60) << "the foam followed the whole spin";
  // Three to five turns in five seconds peak well above six radians a second.
  EXPECT_FLOAT_EQ(fastest, 3);
  EXPECT_NE(foam.gameObject().transform.localRotation, restAngle);
  // Stopped: back to speed 1 at its own size, and still.
  EXPECT_FALSE(foam.m_isRotating);
  EXPECT_EQ(foam.state, "end");
  EXPECT_FLOAT_EQ(foam.speed, 1);
  EXPECT_FLOAT_EQ(foam.Scale(), 1);
  const float stopped = foam.gameObject().transform.localRotation;
  world.Frames(30);
  EXPECT_EQ(foam.gameObject().transform.localRotation, stopped);

  // Closed, it stops listening: a rotation raised now moves nothing.
  Wheel().prizeDialog->btnOk->Click();
  world.Frames(200);
  Wheel().btnCloseBG->Click();
  world.Frames(60);
  ASSERT_FALSE(Wheel().IsOpened());
  EXPECT_FALSE(foam.Listening());
  // Raised by hand, as no wheel is turning now; only a foam still listening would react.
  world.events().TriggerEvent(GameEvent_WHEEL_FORTUNE_START_ROTATION);
  world.Frames(5);
  EXPECT_FALSE(foam.m_isRotating);
  EXPECT_EQ(foam.gameObject().transform.localRotation, stopped);
}

TEST_F(WheelDecorationTest, TheButtonSpinsWhileFreeSpinsWaitAndRestsOtherwise) {
  const struct {
    const char* unlocked;
    bool looks;  // both lines above index 3: the sticker and the look follow the spins
  } lines[] = {{"[4,4]", true}, {"[3,4]", false}, {"[4,3]", false}};
  for (const auto& l : lines) {
    // Stored before Start so that the game comes up with this progress.
    world.prefs.SetString("max_unlocked", l.unlocked);
    world.prefs.SetInt(TutorialKeys::FIRST_COMPLETE, 1);
    world.Start();
    world.Frames(1);
    // Past the tutorial, which keeps the footer's other buttons hidden.
    world.registry().TutorialManager()->ChangeState<TutorialIdleState>();
    world.Frames(1);
    CloseAllDialogs();
    auto& activator = ActivatorWithLooks();
    WheelButtonAnimator* look = activator.btnAnimator;
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->disc, nullptr);
    // Going 3, 0, 1, 0 within one run checks both switching on and switching off, twice each.
    const struct {
      int spins;
      bool turning;
    } steps[] = {{3, true}, {0, false}, {1, true}, {0, false}};
    for (const auto& s : steps) {
      world.save().SaveNextSpinTime();  // none comes back during the step
      world.save().SaveUnusedSpins(s.spins);
      const bool turning = s.turning && l.looks;
      EXPECT_EQ(look->State(), turning ? "spin" : "idle") << l.unlocked << " spins " << s.spins;
      EXPECT_EQ(activator.sticker->activeSelf(), turning) << l.unlocked << " spins " << s.spins;
      // Where the look does not follow the spins, the button may be hidden as well.
      ASSERT_TRUE(look->gameObject().activeInHierarchy() || !l.looks);
      // Half a second: a turning disc shows each of its pictures, a still one only the first.
      bool others = false;
      for (int f = 0; f < 30; ++f) {
        world.Frames(1);
        others |= look->Frame() != 0;
        // Holds for a resting disc too: the picture shown must match the frame number on every
        // frame.
        ASSERT_EQ(look->disc->sprite, WheelButtonAnimator::FramePicture(look->Frame()));
      }
      EXPECT_EQ(others, turning) << l.unlocked << " spins " << s.spins;
    }
    // Quit comes before the wipe, so that anything saved on quitting cannot leak into the next
    // line.
    world.Quit();
    world.prefs.DeleteAll();
  }
}

TEST_F(WheelDecorationTest, OpeningTheWheelHidesTheStickerAndTheNextChangeOfSpinsSetsBoth) {
  world.prefs.SetString("max_unlocked", "[4,4]");
  world.Start();
  world.Frames(1);
  CloseAllDialogs();
  auto& activator = ActivatorWithLooks();
  // A first start has all three free spins, so the button already turns before the wheel is
  // opened.
  ASSERT_EQ(activator.btnAnimator->State(), "spin");
  world.registry().WindowsManager()->Show<MessageBoxWheelOfFortune>();
  world.Frames(30);
  ASSERT_TRUE(Wheel().IsOpened());
  // The sticker goes although three spins are still waiting: opening the dialog hides it, not the
  // count.
  EXPECT_FALSE(activator.sticker->activeSelf());
  // A free spin used: the count changes, two are left, the button keeps turning and shows "Free" again.
  Wheel().btnWatchVideo->Click();
  // The spin starts only some frames after the click, so wait up to ten seconds for it.
  for (int i = 0; i < 10 * 60 && !Wheel().m_isSpinning; ++i) world.Frames(1);
  ASSERT_TRUE(Wheel().m_isSpinning);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), 2);
  EXPECT_EQ(activator.btnAnimator->State(), "spin");
  EXPECT_TRUE(activator.sticker->activeSelf());
}

}  // namespace
}  // namespace qm
