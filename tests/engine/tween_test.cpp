// The tween engine: ease curves, value tweens, loops, sequences, punch and jump,
// kill/complete by target, game versus real time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

// ---------------------------------------------------------------------------
// Eases

struct EaseRow {
  EaseType type;
  // The columns stand for the times listed in MatchesTheClassicCurvesAtChosenPoints; a change to
  // either order or count has to be made in both places and in every row.
  float expected[5];  // at t = 0.1, 0.25, 0.5, 0.7, 0.9
};

// Computed apart from the engine, with the classic (time, begin, change,
// duration) form of each curve.
const EaseRow kEaseTable[] = {
    {EaseType::Linear, {0.1f, 0.25f, 0.5f, 0.7f, 0.9f}},
    {EaseType::InSine, {0.01231166f, 0.07612047f, 0.2928932f, 0.5460095f, 0.8435655f}},
    {EaseType::OutSine, {0.1564345f, 0.3826834f, 0.7071068f, 0.8910065f, 0.9876883f}},
    {EaseType::InOutSine, {0.02447174f, 0.1464466f, 0.5f, 0.7938926f, 0.9755283f}},
    {EaseType::InQuad, {0.01f, 0.0625f, 0.25f, 0.49f, 0.81f}},
    {EaseType::OutQuad, {0.19f, 0.4375f, 0.75f, 0.91f, 0.99f}},
    {EaseType::InOutQuad, {0.02f, 0.125f, 0.5f, 0.82f, 0.98f}},
    {EaseType::InCubic, {0.001f, 0.015625f, 0.125f, 0.343f, 0.729f}},
    {EaseType::OutCubic, {0.271f, 0.578125f, 0.875f, 0.973f, 0.999f}},
    {EaseType::InOutCubic, {0.004f, 0.0625f, 0.5f, 0.892f, 0.996f}},
    {EaseType::InQuart, {0.0001f, 0.00390625f, 0.0625f, 0.2401f, 0.6561f}},
    {EaseType::OutQuart, {0.3439f, 0.6835938f, 0.9375f, 0.9919f, 0.9999f}},
    {EaseType::InOutQuart, {0.0008f, 0.03125f, 0.5f, 0.9352f, 0.9992f}},
    {EaseType::InQuint, {1e-05f, 0.0009765625f, 0.03125f, 0.16807f, 0.59049f}},
    {EaseType::OutQuint, {0.40951f, 0.7626953f, 0.96875f, 0.99757f, 0.99999f}},
    {EaseType::InOutQuint, {0.00016f, 0.015625f, 0.5f, 0.96112f, 0.99984f}},
    {EaseType::InExpo, {0.001953125f, 0.005524272f, 0.03125f, 0.125f, 0.5f}},
    {EaseType::OutExpo, {0.5f, 0.8232233f, 0.96875f, 0.9921875f, 0.9980469f}},
    {EaseType::InOutExpo, {0.001953125f, 0.015625f, 0.5f, 0.96875f, 0.9980469f}},
    {EaseType::InCirc, {0.005012563f, 0.03175416f, 0.1339746f, 0.2858572f, 0.5641101f}},
    {EaseType::OutCirc, {0.4358899f, 0.6614378f, 0.8660254f, 0.9539392f, 0.9949874f}},
    {EaseType::InOutCirc, {0.01010205f, 0.0669873f, 0.5f, 0.9f, 0.9898979f}},
    {EaseType::InBack, {-0.01431422f, -0.06413656f, -0.0876975f, 0.09286774f, 0.591172f}},
    {EaseType::OutBack, {0.408828f, 0.8174097f, 1.087697f, 1.0802f, 1.014314f}},
    {EaseType::InOutBack, {-0.03751855f, -0.09968184f, 0.5f, 1.078833f, 1.037519f}},
    {EaseType::InElastic, {0.001953125f, -0.005524272f, -0.015625f, 0.125f, -0.25f}},
    {EaseType::OutElastic, {1.25f, 0.9116117f, 1.015625f, 1.003906f, 0.9980469f}},
    {EaseType::InOutElastic, {0.0003391566f, 0.01196944f, 0.5f, 0.9760611f, 0.9996608f}},
    {EaseType::InBounce, {0.011875f, 0.02734375f, 0.234375f, 0.319375f, 0.924375f}},
    {EaseType::OutBounce, {0.075625f, 0.4726562f, 0.765625f, 0.930625f, 0.988125f}},
    {EaseType::InOutBounce, {0.03f, 0.1171875f, 0.5f, 0.955f, 0.97f}},
};

TEST(EaseTest, MatchesTheClassicCurvesAtChosenPoints) {
  // Same order as the columns of EaseRow::expected, since the index i picks both. The tolerance is
  // absolute, 2e-6, which leaves room for float rounding but not for a slightly different curve.
  const float ts[5] = {0.1f, 0.25f, 0.5f, 0.7f, 0.9f};
  for (const EaseRow& row : kEaseTable) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(Ease(row.type, ts[i]), row.expected[i], 2e-6)
          << EaseName(row.type) << " at t=" << ts[i];
    }
  }
}

// Ease clamps its time: -3 counts as 0, 7 counts as 1, and NaN counts as the start. The
// comparisons are exact because a curve that ended on 0.9999999 would leave a tween just short of
// its end value.
TEST(EaseTest, EveryCurveStartsAndEndsExactly) {
  for (const EaseRow& row : kEaseTable) {
    EXPECT_EQ(Ease(row.type, 0.0f), 0.0f) << EaseName(row.type);
    EXPECT_EQ(Ease(row.type, 1.0f), 1.0f) << EaseName(row.type);
    EXPECT_EQ(Ease(row.type, -3.0f), 0.0f) << EaseName(row.type);
    EXPECT_EQ(Ease(row.type, 7.0f), 1.0f) << EaseName(row.type);
    EXPECT_EQ(Ease(row.type, std::nanf("")), 0.0f) << EaseName(row.type);
    // Names survive a round trip (designer data names eases).
    ASSERT_TRUE(EaseFromName(EaseName(row.type)).has_value());
    EXPECT_EQ(*EaseFromName(EaseName(row.type)), row.type);
  }
  // Flash has no row in kEaseTable, as it comes back to 0 at t = 1 and would fail the end check
  // above, so its name is looked up here by itself.
  EXPECT_EQ(*EaseFromName("Flash"), EaseType::Flash);
  // The lookup minds capitals: an unknown spelling gives an empty optional, not some default
  // curve.
  EXPECT_FALSE(EaseFromName("outbounce").has_value());
}

// The optional arguments mean different things for each family: the third is the overshoot for
// Back and the amplitude for Elastic, and the fourth is the period for Elastic.
TEST(EaseTest, ParametersChangeTheCurve) {
  // Back with no overshoot is a cubic.
  EXPECT_NEAR(Ease(EaseType::OutBack, 0.3f, 0.0f), Ease(EaseType::OutCubic, 0.3f), 1e-6);
  // InBack is (s + 1)t^3 - s t^2. With s = 3 and t = 0.5 that is 0.5 - 0.75 = -0.25, so the curve
  // first pulls back below the start.
  EXPECT_NEAR(Ease(EaseType::InBack, 0.5f, 3.0f), 4.0f * 0.125f - 3.0f * 0.25f, 1e-6);
  // Elastic: the customary parameters are the defaults; a larger amplitude
  // overshoots more; a different period moves the swings.
  EXPECT_FLOAT_EQ(Ease(EaseType::OutElastic, 0.1f, 1.0f, 0.3f), Ease(EaseType::OutElastic, 0.1f));
  // The default period of the InOut form is 0.45, not the 0.3 of OutElastic, so the two cannot
  // share one default constant.
  EXPECT_FLOAT_EQ(Ease(EaseType::InOutElastic, 0.3f, 1.0f, 0.45f), Ease(EaseType::InOutElastic, 0.3f));
  EXPECT_GT(Ease(EaseType::OutElastic, 0.1f, 2.0f, 0.3f), Ease(EaseType::OutElastic, 0.1f));
  // OutElastic, amplitude 1, period 0.5, t = 0.25: 2^-2.5 * sin((0.25 - 0.125) * 4 pi) + 1.
  EXPECT_NEAR(Ease(EaseType::OutElastic, 0.25f, 1.0f, 0.5f), std::pow(2.0, -2.5) * 1.0 + 1.0, 1e-6);
}

TEST(EaseTest, FlashBlinksAndEndsOnTheStartValue) {
  // 16 flashes that fade out: peaks in the middle of each flash, falling.
  const int flashes = 16;
  // Starts above any peak the curve can reach, so the first comparison in the loop passes.
  float lastPeak = 2.0f;
  for (int k = 0; k < flashes; ++k) {
    const float mid = (k + 0.5f) / flashes;
    const float peak = Ease(EaseType::Flash, mid, flashes, 1.0f);
    EXPECT_NEAR(peak, 1.0f - mid, 1e-5) << "flash " << k;
    EXPECT_LT(peak, lastPeak);
    lastPeak = peak;
    // Between two flashes the value is back on the start.
    EXPECT_NEAR(Ease(EaseType::Flash, (k + 1.0f) / flashes, flashes, 1.0f), 0.0f, 1e-5);
  }
  EXPECT_EQ(Ease(EaseType::Flash, 1.0f, flashes, 1.0f), 0.0f);
  // Strength 0: every flash reaches the end value; negative strength grows.
  EXPECT_NEAR(Ease(EaseType::Flash, 0.125f, 4, 0.0f), 1.0f, 1e-6);
  // With 4 flashes the middles of the first and last lie at 0.5 / 4 = 0.125 and 3.5 / 4 = 0.875,
  // the two times used in these checks.
  EXPECT_NEAR(Ease(EaseType::Flash, 0.875f, 4, 0.0f), 1.0f, 1e-6);
  EXPECT_LT(Ease(EaseType::Flash, 0.125f, 4, -1.0f), Ease(EaseType::Flash, 0.875f, 4, -1.0f));
}

// PunchOffset gives the swing as a fraction of the punch and JumpArc the height as a fraction of
// the jump. Both must be exactly 0 at their end, or a tween built on them would not land on its
// target value.
TEST(EaseTest, PunchAndJumpShapes) {
  for (int vibrato : {1, 2, 5, 10}) {
    for (float e : {0.0f, 0.3f, 1.0f}) {
      EXPECT_EQ(PunchOffset(0.0f, vibrato, e), 0.0f);
      EXPECT_EQ(PunchOffset(1.0f, vibrato, e), 0.0f);
      float lowest = 0, highest = 0;
      for (int i = 1; i < 1000; ++i) {
        const float o = PunchOffset(i / 1000.0f, vibrato, e);
        lowest = std::min(lowest, o);
        highest = std::max(highest, o);
      }
      EXPECT_NEAR(highest, 1.0f, 1e-3) << vibrato << " " << e;       // the first swing is the full punch
      EXPECT_GE(lowest, -e - 1e-6f) << vibrato << " " << e;          // swings back at most `elasticity`
      // A single vibrato need not swing back, and with elasticity 0 the bound above already keeps
      // the curve from going below zero, so an actual back swing is asked for only in the
      // remaining combinations.
      if (vibrato > 1 && e > 0) {
        EXPECT_LT(lowest, 0.0f);
      }
    }
  }
  // The second argument is the number of hops, which share the time evenly: one hop has its top at
  // 0.5, while two have a top at 0.25 and touch the ground at 0.5.
  EXPECT_NEAR(JumpArc(0.5f, 1), 1.0f, 1e-6);
  EXPECT_NEAR(JumpArc(0.25f, 2), 1.0f, 1e-6);
  EXPECT_NEAR(JumpArc(0.5f, 2), 0.0f, 1e-6);
  EXPECT_EQ(JumpArc(1.0f, 3), 0.0f);
}

// ---------------------------------------------------------------------------
// Tweens

class TweenTest : public ::testing::Test {
 protected:
  // Must stay declared before tm, whose initialiser takes it: members are built in the order of
  // their declaration.
  FrameClock clock;
  TweenManager tm{clock};

  // One frame (the clock clamps a frame to FrameClock::kMaxDelta).
  void Frame(double dt) {
    // A longer step would be cut short by the clock and the times worked out in the tests would no
    // longer add up. A failed ASSERT returns from this helper only; the test body goes on, marked
    // as failed.
    ASSERT_LE(dt, FrameClock::kMaxDelta);
    // The clock moves first, because Update reads this frame's time from it.
    clock.Advance(dt);
    tm.Update(clock);
  }
  // `seconds` of frames of at most 0.25 s.
  void Run(double seconds) {
    // The small threshold swallows what rounding leaves over after the subtractions; without it a
    // sum such as 0.1 + 0.2 could end in one more, nearly empty frame and an extra write. Zero
    // seconds run no frame.
    while (seconds > 1e-12) {
      const double dt = std::min(seconds, FrameClock::kMaxDelta);
      Frame(dt);
      seconds -= dt;
    }
  }
  // Each dt goes through Frame and so has the same upper limit; unlike Run, this does not split a
  // long step.
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // A float with a getter and a setter that counts writes.
  struct Value {
    float v = 0;
    // Counts calls of the setter, even those that write the same value again, so a test can tell a
    // tween that rests from one that keeps writing an unchanged value.
    int writes = 0;
    // Both lambdas hold the address of this Value. It must not be moved or go out of scope while a
    // frame can still run a tween that uses it.
    TweenManager::FloatGetter get() {
      return [this] { return v; };
    }
    TweenManager::FloatSetter set() {
      return [this](float x) {
        v = x;
        ++writes;
      };
    }
  };
};

TEST_F(TweenTest, MovesToTheEndValueOverItsDuration) {
  Value x;
  int completed = 0;
  // 10 units in 1 s at a linear pace is 2.5 per quarter second. Quarters are exact in binary,
  // which is why the whole list can be compared with == below.
  Tween t = tm.To(x.get(), x.set(), 10.0f, 1.0f).SetEase(EaseType::Linear).OnComplete([&] { ++completed; });
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    Frame(0.25);
    seen.push_back(x.v);
  }
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  const int writes = x.writes;
  Frames(4, 0.25);
  EXPECT_EQ(x.writes, writes);  // a finished tween never writes again
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tm.ActiveCount(), 0u);
}

// Values such as 0.1f and 0.7f are not exact in binary, so start + (end - start) * 1 may miss the
// end by the last bit. The exact comparisons demand that the last write is the given end value
// itself, for floats, vectors and colours alike.
TEST_F(TweenTest, EndValueIsExactWhateverTheFrames) {
  Value x{0.1f};
  Vector3 p{0.3f, -1.7f, 2.2f};
  Color c{0.1f, 0.2f, 0.3f, 0.4f};
  tm.To(x.get(), x.set(), 0.7f, 0.2f).SetEase(EaseType::OutBack);
  tm.To([&] { return p; }, [&](Vector3 v) { p = v; }, Vector3{1.1f, 2.3f, -0.9f}, 0.2f);
  tm.To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0, 0.5f, 1}, 0.7f).SetEase(EaseType::InOutCirc);
  Frames(60, 1.0 / 60.0);
  EXPECT_EQ(x.v, 0.7f);
  EXPECT_EQ(p, (Vector3{1.1f, 2.3f, -0.9f}));
  EXPECT_EQ(c, (Color{1, 0, 0.5f, 1}));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEasesApply) {
  Value x, y;
  tm.To(x.get(), x.set(), 1.0f, 1.0f);
  tm.To(y.get(), y.set(), 1.0f, 1.0f).SetEase(EaseType::InCubic);
  // Halfway, OutQuad gives 1 - 0.5^2 = 0.75 and InCubic 0.5^3 = 0.125, so the two tweens tell the
  // default from a chosen ease.
  Run(0.5);
  EXPECT_FLOAT_EQ(x.v, 0.75f);
  EXPECT_FLOAT_EQ(y.v, 0.125f);
}

TEST_F(TweenTest, DelayWaitsThenCapturesTheStartValue) {
  Value x;
  int started = 0;
  // The start value is read when the delay is over, not when the tween is made. Reading it early
  // would give 0 + 10 * 0.25 = 2.5 after the wait instead of 2 + 8 * 0.25 = 4.
  tm.To(x.get(), x.set(), 10.0f, 1.0f).SetEase(EaseType::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
  Frame(0.25);
  x.v = 2.0f;  // moved by someone else during the delay
  Frame(0.125);
  EXPECT_EQ(x.writes, 0);
  EXPECT_EQ(started, 0);
  Run(0.375);  // 0.25 s into the tween
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(x.v, 2.0f + 8.0f * 0.25f);
  Run(0.75);
  EXPECT_FLOAT_EQ(x.v, 10.0f);
}

TEST_F(TweenTest, RelativeTweensMoveByAnAmount) {
  Value x{3.0f};
  Vector2 p{1, 1};
  // By reads its value as an amount: 3 + 2 = 5. SetRelative turns the end value of a plain To into
  // the same thing, so (1, 1) moved by (0, -4) lands on (1, -3).
  tm.By(x.get(), x.set(), 2.0f, 0.5f);
  tm.To([&] { return p; }, [&](Vector2 v) { p = v; }, Vector2{0, -4}, 0.5f).SetRelative();
  Frames(2, 0.25);
  EXPECT_EQ(x.v, 5.0f);
  EXPECT_EQ(p, (Vector2{1, -3}));
}

TEST_F(TweenTest, FromToStartsFromTheGivenValue) {
  float alpha = 0.5f;
  // No getter is passed: the start comes from the arguments. The second frame ends exactly when
  // the delay does, with no time left for the tween, and must still write 1. The last check
  // expects 0.5, the value alpha had at first, so the 1 in between is what shows that it moved.
  tm.FromTo([&](float a) { alpha = a; }, 1.0f, 0.0f, 1.0f).SetEase(EaseType::Linear).SetDelay(0.25f);
  Frame(0.125);
  EXPECT_EQ(alpha, 0.5f);  // untouched during the delay
  Frame(0.125);
  EXPECT_EQ(alpha, 1.0f);  // applied when it starts
  Run(0.5);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
}

TEST_F(TweenTest, RestartLoopsAndStepCallbacks) {
  Value x;
  int steps = 0, completed = 0;
  // Three loops of 0.5 s make 1.5 s. SetLoops without a type starts over: at 0.625 s the second
  // loop is a quarter done, giving 4 * 0.25 = 1. OnStepComplete fires at the end of each loop, the
  // last included, and OnComplete once after them all.
  tm.To(x.get(), x.set(), 4.0f, 0.5f)
      .SetEase(EaseType::Linear)
      .SetLoops(3)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completed; });
  Frame(0.25);
  EXPECT_FLOAT_EQ(x.v, 2.0f);
  Run(0.375);  // 0.125 into the second loop: started over from 0
  EXPECT_FLOAT_EQ(x.v, 1.0f);
  EXPECT_EQ(steps, 1);
  Run(1.0 / 8 * 7);  // to the end of the third loop
  EXPECT_EQ(x.v, 4.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoGoesThereAndBack) {
  Value x;
  // At 0.75 s the way back is half done and the curve is read at 0.5 again, giving 8 * 0.25 = 2.
  // Easing the way back as a new tween from 8 to 0 would give 6 there. An even number of loops
  // ends on the start value.
  tm.To(x.get(), x.set(), 8.0f, 0.5f).SetEase(EaseType::InQuad).SetLoops(2, LoopType::Yoyo);
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    Frame(0.25);
    seen.push_back(x.v);
  }
  // Forward on the curve, then the same curve played backwards in time.
  EXPECT_EQ(seen, (std::vector<float>{2.0f, 8.0f, 2.0f, 0.0f}));
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
  Value x;
  bool completed = false;
  Tween t = tm.To(x.get(), x.set(), 1.0f, 0.25f)
                .SetEase(EaseType::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { completed = true; });
  // 41 * 0.125 s = 5.125 s, and at 0.25 s a loop that is 20 whole loops and a half. Loop 20,
  // counted from 0, runs forward, so the value is at 0.5 on its way up.
  Frames(41, 0.125);  // 20.5 loops
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  EXPECT_EQ(t.CompletedLoops(), 20);
}

TEST_F(TweenTest, IncrementalLoopsCarryOn) {
  Value x{1.0f};
  // Each loop adds the distance of the first, 3 - 1 = 2, to where the last one ended, so half a
  // loop adds 1. Restarting loops would give 2, 3, 2, 3 and so on.
  tm.To(x.get(), x.set(), 3.0f, 0.25f).SetEase(EaseType::Linear).SetLoops(3, LoopType::Incremental);
  std::vector<float> seen;
  for (int i = 0; i < 6; ++i) {
    Frame(0.125);
    seen.push_back(x.v);
  }
  EXPECT_EQ(seen, (std::vector<float>{2, 3, 4, 5, 6, 7}));
}

TEST_F(TweenTest, PunchEndsExactlyOnTheStartValue) {
  struct Case {
    float start;
    float punch;
    float duration;
    int vibrato;
    float elasticity;
    double frame;
  };
  const Case cases[] = {
      {1.0f, 0.3f, 1.0f, 5, 0.3f, 1.0 / 60},    // wobble of a scale
      {0.1f, 0.7f, 0.15f, 2, 1.0f, 1.0 / 60},   // the time-warp icon
      {-2.37f, 1.13f, 0.5f, 10, 0.0f, 0.07},    // odd frames
      {5.0f, -0.2f, 0.33f, 1, 0.5f, 0.25},      // clamped frames
  };
  for (const Case& c : cases) {
    Value x{c.start};
    float farthest = 0;
    // OnUpdate runs after the setter of the same frame, so x.v already holds the new value when
    // the distance is measured.
    tm.Punch(x.get(), x.set(), c.punch, c.duration, c.vibrato, c.elasticity).OnUpdate([&] {
      farthest = std::max(farthest, std::fabs(x.v - c.start));
    });
    // 200 frames are more than 3 s even at the shortest step, longer than the longest case. The
    // tween is thus over before x and farthest, which its lambdas refer to, leave the loop body.
    for (int i = 0; i < 200; ++i) Frame(c.frame);
    EXPECT_EQ(x.v, c.start) << c.start;
    EXPECT_GT(farthest, 0.0f);
    EXPECT_LE(farthest, std::fabs(c.punch) + 1e-5f);
  }
  Vector3 scale{1, 1, 1};
  // Ten loops of 0.15 s take 1.5 s. The frame of 0.05 s falls into the first swing outwards, and
  // the 200 frames after it run well past the end, where each component must be exactly 1 again.
  tm.Punch([&] { return scale; }, [&](Vector3 v) { scale = v; }, Vector3{0.7f, 0.7f, 0.7f}, 0.15f, 2, 1.0f)
      .SetLoops(10);
  Frame(0.05);
  EXPECT_GT(scale.x, 1.0f);
  Frames(200, 1.0 / 60);
  EXPECT_EQ(scale, (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, JumpArcsAndLandsExactly) {
  Vector3 p{0.3f, 0.1f, 0};
  const Vector3 end{2.3f, 1.1f, 0};
  // After the end point come the height, the number of hops and the duration. With no ease set the
  // ground line is linear: at 0.25 s y is 0.1 + 0.25 = 0.35 on it, and the arc adds 2 * 0.75, as
  // 4t(1 - t) is 0.75 there.
  tm.Jump([&] { return p; }, [&](Vector3 v) { p = v; }, end, 2.0f, 1, 1.0f);
  Frame(0.25);
  EXPECT_FLOAT_EQ(p.x, 0.8f);
  EXPECT_FLOAT_EQ(p.y, 0.35f + 2.0f * 0.75f);
  Frame(0.25);
  EXPECT_FLOAT_EQ(p.y, 0.6f + 2.0f);  // top of the arc
  Run(0.5);
  EXPECT_EQ(p, end);

  Vector2 q{0, 0};
  tm.Jump([&] { return q; }, [&](Vector2 v) { q = v; }, Vector2{4, 0}, 1.0f, 2, 1.0f);
  Run(0.5);
  EXPECT_FLOAT_EQ(q.x, 2.0f);
  EXPECT_NEAR(q.y, 0.0f, 1e-6);  // between the two hops
  Frame(0.25);
  EXPECT_NEAR(q.y, 1.0f, 1e-6);
  Frame(0.25);
  EXPECT_EQ(q, (Vector2{4, 0}));
}

TEST_F(TweenTest, CallbacksFireInOrder) {
  Value x;
  std::vector<std::string> log;
  tm.To(x.get(), x.set(), 1.0f, 0.25f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] { log.push_back("update"); })
      .OnStepComplete([&] { log.push_back("step"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  // The frames log as follows: start and update; then update, step, update; then update, step,
  // complete, kill. The frame that crosses a loop end updates twice, once at the end of the old
  // loop before its step callback and once inside the new loop.
  Frame(0.125);
  Frame(0.25);  // crosses the end of the first loop
  Frame(0.125);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "step", "update", "update", "step",
                                           "complete", "kill"}));
}

// ---------------------------------------------------------------------------
// Sequences

TEST_F(TweenTest, SequenceAppendJoinInsertAndInterval) {
  Value a, b, c;
  // Join starts b together with a, and as b lasts longer the interval is laid after b, from 1.0 to
  // 1.5, with c from 1.5 to 2.0. The inserted tween starts at 0.25 plus its own delay of 0.75, so
  // it plays from 1.0 to 1.25, inside the interval, and adds nothing to the length.
  Sequence s = tm.NewSequence()
                   .Append(tm.To(a.get(), a.set(), 1.0f, 0.5f).SetEase(EaseType::Linear))
                   .Join(tm.To(b.get(), b.set(), 2.0f, 1.0f).SetEase(EaseType::Linear))
                   .AppendInterval(0.5f)
                   .Append(tm.To(c.get(), c.set(), 4.0f, 0.5f).SetEase(EaseType::Linear))
                   .Insert(0.25f, tm.To(a.get(), a.set(), -1.0f, 0.25f).SetEase(EaseType::Linear).SetDelay(0.75f));
  EXPECT_DOUBLE_EQ(s.Duration(), 2.0);
  Frame(0.25);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);  // joined: plays with the first
  Run(0.75);                  // t = 1.0: a reached 1, the inserted tween starts now
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(b.v, 2.0f);
  EXPECT_EQ(c.writes, 0);
  Frame(0.125);
  EXPECT_FLOAT_EQ(a.v, 0.0f);  // the inserted tween, halfway from 1 to -1
  Run(0.375);                // t = 1.5: the interval is over, c starts
  EXPECT_EQ(a.v, -1.0f);
  Frame(0.25);
  EXPECT_FLOAT_EQ(c.v, 2.0f);
  Frame(0.25);
  EXPECT_EQ(c.v, 4.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceCallbacksRunInTimeLineOrder) {
  Value a, b;
  std::vector<std::string> log;
  // The value of a in b's start entry proves that a has written its end value before b reads
  // anything. The inserted callback at 0.375 lies halfway through b, which plays from 0.25 to 0.5,
  // and has to run in between although the frame passes it in one step.
  tm.NewSequence()
      .AppendCallback([&] { log.push_back("begin"); })
      .Append(tm.To(a.get(), a.set(), 1.0f, 0.25f)
                  .OnStart([&] { log.push_back("a start"); })
                  .OnComplete([&] { log.push_back("a done"); }))
      .AppendCallback([&] { log.push_back("middle"); })
      .Append(tm.To(b.get(), b.set(), 1.0f, 0.25f)
                  .OnStart([&] { log.push_back("b start " + std::to_string(a.v)); })
                  .OnComplete([&] { log.push_back("b done"); }))
      .InsertCallback(0.375f, [&] { log.push_back("inside b"); })
      .AppendCallback([&] { log.push_back("end"); })
      .OnComplete([&] { log.push_back("sequence done"); });
  Frame(0.25);  // one frame takes the whole of a: everything up to b's start runs in order
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "a start", "a done", "middle", "b start 1.000000"}));
  Frame(0.25);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "a start", "a done", "middle", "b start 1.000000", "inside b",
                                           "b done", "end", "sequence done"}));
}

TEST_F(TweenTest, ChainedTweensOnOneValueTakeOverInOneFrame) {
  // Each tween captures its start value when the play reaches it, even when a
  // long frame passes several of them at once.
  Value x;
  // The first frame passes the two tweens of 0.1 s and enters the third by 0.05 s of its 0.2 s: 10
  // + 10 * 0.25 = 12.5. A third tween that took its start when it was made would begin at 0 and
  // show 2.5.
  tm.NewSequence()
      .Append(tm.To(x.get(), x.set(), 5.0f, 0.1f).SetEase(EaseType::Linear))
      .Append(tm.To(x.get(), x.set(), 10.0f, 0.1f).SetEase(EaseType::Linear))
      .Append(tm.By(x.get(), x.set(), 10.0f, 0.2f).SetEase(EaseType::Linear));
  Frame(0.25);
  EXPECT_FLOAT_EQ(x.v, 12.5f);
  Frame(0.25);
  EXPECT_EQ(x.v, 20.0f);
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo) {
  Value x, y;
  std::vector<std::string> log;
  // Both tweens write x, so a new pass must set it back to the start captured in the first pass.
  // At 0.625 s the first tween is again half done from 0 to 1, giving 0.5, and not on its way from
  // 3, where the last pass ended.
  tm.NewSequence()
      .Append(tm.To(x.get(), x.set(), 1.0f, 0.25f).SetEase(EaseType::Linear))
      .Append(tm.To(x.get(), x.set(), 3.0f, 0.25f).SetEase(EaseType::Linear))
      .AppendCallback([&] { log.push_back("end of pass"); })
      .SetLoops(2);
  Frame(0.25);
  EXPECT_EQ(x.v, 1.0f);
  Frame(0.125);
  EXPECT_FLOAT_EQ(x.v, 2.0f);
  EXPECT_TRUE(log.empty());
  Frame(0.25);  // 0.125 into the second pass: back to the start values, then onwards
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  EXPECT_EQ(log.size(), 1u);
  Run(0.375);
  EXPECT_EQ(x.v, 3.0f);
  EXPECT_EQ(log.size(), 2u);

  // One pass lasts 1 s with the interval. At 1.75 s the backward pass stands at 0.25 s on the time
  // line, where y is 1, and at 2 s it is back at 0.
  tm.NewSequence()
      .Append(tm.To(y.get(), y.set(), 2.0f, 0.5f).SetEase(EaseType::Linear))
      .AppendInterval(0.5f)
      .SetLoops(2, LoopType::Yoyo);
  Frame(0.25);
  EXPECT_FLOAT_EQ(y.v, 1.0f);
  Run(0.75);  // end of the forward pass
  EXPECT_EQ(y.v, 2.0f);
  Run(0.75);  // back through the interval and 0.25 s into the tween, backwards
  EXPECT_FLOAT_EQ(y.v, 1.0f);
  Frame(0.25);
  EXPECT_EQ(y.v, 0.0f);
}

TEST_F(TweenTest, NestedAndIncrementalSequences) {
  Value a, b;
  std::vector<std::string> log;
  Sequence inner = tm.NewSequence()
                       .Append(tm.To(a.get(), a.set(), 1.0f, 0.25f).SetEase(EaseType::Linear))
                       .Append(tm.To(a.get(), a.set(), 2.0f, 0.25f).SetEase(EaseType::Linear))
                       .OnComplete([&] { log.push_back("inner"); });
  // A pass lasts 0.75 s: 0.5 for the inner sequence and 0.25 for b. The outer loop replays the
  // inner one, whose OnComplete therefore fires in each pass, while the outer OnComplete waits for
  // the second.
  tm.NewSequence()
      .Append(inner)
      .Append(tm.To(b.get(), b.set(), 1.0f, 0.25f).SetEase(EaseType::Linear))
      .SetLoops(2)
      .OnComplete([&] { log.push_back("outer"); });
  Frame(0.25);
  Frame(0.125);
  EXPECT_FLOAT_EQ(a.v, 1.5f);
  Frame(0.25);
  EXPECT_EQ(a.v, 2.0f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  // The time is now 0.875 s. b is not reached yet in this pass but must already show its start
  // value 0, so rewinding has to touch the items that lie ahead as well.
  Frame(0.25);  // 0.125 into the second pass: both rewound
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_EQ(b.v, 0.0f);
  Run(0.625);
  EXPECT_EQ(a.v, 2.0f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner", "outer"}));

  Value x;
  // A pass is 0.5 s with the interval. The amount moved by each pass is kept for the next, so at
  // 0.625 s x is 1 + 0.5, and after three passes it is 3.
  tm.NewSequence()
      .Append(tm.By(x.get(), x.set(), 1.0f, 0.25f).SetEase(EaseType::Linear))
      .AppendInterval(0.25f)
      .SetLoops(3, LoopType::Incremental);
  Frame(0.125);
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  Run(0.5);  // 0.125 into the second pass: it carries on from 1
  EXPECT_FLOAT_EQ(x.v, 1.5f);
  Run(1.0);
  EXPECT_EQ(x.v, 3.0f);
}

TEST_F(TweenTest, SequenceEaseShapesTheWholeTimeLine) {
  Value x;
  tm.NewSequence()
      .Append(tm.To(x.get(), x.set(), 1.0f, 0.5f).SetEase(EaseType::Linear))
      .Append(tm.To(x.get(), x.set(), 2.0f, 0.5f).SetEase(EaseType::Linear))
      .SetEase(EaseType::InQuad);
  Run(0.5);  // the time line is at InQuad(0.5) = 0.25 of its second
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  // The time line is 0.0625 s into the second tween, an eighth of its 0.5 s, hence 1 + 0.125. The
  // items' own eases are applied on top of the eased time of the sequence.
  Frame(0.25);  // InQuad(0.75) = 0.5625 of the time line: into the second tween
  EXPECT_FLOAT_EQ(x.v, 1.125f);
}

TEST_F(TweenTest, EndlessSequencePulsesUntilKilled) {
  float scale = 0;
  int passes = 0;
  Sequence pulse = tm.NewSequence()
                       .Append(tm.To([&] { return scale; }, [&](float v) { scale = v; }, 0.85f, 0.05f))
                       .Append(tm.To([&] { return scale; }, [&](float v) { scale = v; }, 1.0f, 0.4f))
                       .OnStepComplete([&] { ++passes; })
                       .SetLoops(-1)
                       .SetEase(EaseType::OutSine)
                       .SetTarget(&scale);
  // Three passes take 1.35 s, so the kill below comes in the middle of the fourth, with the value
  // on the move. A target is only an address to look tweens up by; the kill counts the sequence as
  // one.
  Frames(90, 1.0 / 60);  // 1.5 s: three whole passes of 0.45 s
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(pulse.IsPlaying());
  EXPECT_EQ(tm.Kill(&scale), 1);
  const float frozen = scale;
  Frames(30, 1.0 / 60);
  EXPECT_EQ(scale, frozen);
  EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenTest, SequenceRefusesLateOrForeignItems) {
  LogCapture logs;
  Value x, y, z;
  Tween started = tm.To(x.get(), x.set(), 1.0f, 1.0f);
  Sequence s = tm.NewSequence().Append(tm.To(y.get(), y.set(), 1.0f, 0.5f));
  Frame(0.25);
  s.Append(tm.To(z.get(), z.set(), 5.0f, 0.5f));       // the sequence already plays
  // Refusing an item leaves it alive as a tween of its own and the sequence at its old length,
  // here 0. The final checks show both refused tweens reaching their ends.
  Sequence other = tm.NewSequence().Append(started);  // the tween already plays
  EXPECT_EQ(logs.Count("refused"), 2);
  EXPECT_DOUBLE_EQ(s.Duration(), 0.5);
  EXPECT_DOUBLE_EQ(other.Duration(), 0.0);
  Frames(4, 0.25);
  EXPECT_EQ(y.v, 1.0f);
  EXPECT_EQ(x.v, 1.0f);  // the refused tweens played on their own
  EXPECT_EQ(z.v, 5.0f);
}

// ---------------------------------------------------------------------------
// Kill and complete

TEST_F(TweenTest, KillAndCompleteByTarget) {
  int crate = 0, chest = 0, other = 0;
  Value a, b, c;
  int aDone = 0, bDone = 0, bKilled = 0;
  // The plain ints serve only as distinct addresses for SetTarget; their values are not used.
  tm.To(a.get(), a.set(), 1.0f, 1.0f).SetTarget(&crate).OnComplete([&] { ++aDone; });
  tm.To(b.get(), b.set(), 7.0f, 1.0f).SetTarget(&chest).OnComplete([&] { ++bDone; }).OnKill([&] { ++bKilled; });
  tm.To(c.get(), c.set(), 1.0f, 1.0f).SetTarget(&other);
  Frame(0.25);
  EXPECT_TRUE(tm.IsTweening(&crate));

  EXPECT_EQ(tm.Kill(&crate), 1);
  const int aWrites = a.writes;
  // Complete writes the end value and calls OnComplete and then OnKill at once, without waiting
  // for a frame. Kill by itself leaves the value where it is and skips OnComplete. Both return how
  // many tweens they met, and a null target matches none.
  EXPECT_EQ(tm.Complete(&chest), 1);
  EXPECT_EQ(b.v, 7.0f);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(bKilled, 1);
  EXPECT_FALSE(tm.IsTweening(&crate));
  EXPECT_FALSE(tm.IsTweening(&chest));
  EXPECT_EQ(tm.Kill(&crate), 0);
  EXPECT_EQ(tm.Kill(nullptr), 0);

  Frames(8, 0.25);
  EXPECT_EQ(a.writes, aWrites);  // never touched after the kill
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(c.v, 1.0f);  // the other target played on
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  int target = 0;
  Value x;
  std::vector<std::string> log;
  tm.To(x.get(), x.set(), 3.0f, 1.0f)
      .SetTarget(&target)
      .SetDelay(5.0f)
      .OnStart([&] { log.push_back("start"); })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  Frame(0.25);
  // The tween is still in its 5 s delay. Completing it must nevertheless start it first, so
  // callbacks that rely on OnStart having run see their usual order.
  tm.Kill(&target, true);
  EXPECT_EQ(x.v, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST_F(TweenTest, KillingATargetInsideASequenceSilencesOnlyThatPart) {
  int element = 0;
  Value mine, theirs;
  Sequence s = tm.NewSequence()
                   .Append(tm.To(mine.get(), mine.set(), 1.0f, 1.0f).SetTarget(&element))
                   .Join(tm.To(theirs.get(), theirs.set(), 1.0f, 1.0f));
  Frame(0.25);
  // The killed part keeps its place in the time line: the sequence plays on for its full second,
  // moves the other value to its end and then finishes.
  EXPECT_EQ(tm.Kill(&element), 1);
  const int writes = mine.writes;
  Frames(4, 0.25);
  EXPECT_EQ(mine.writes, writes);
  EXPECT_EQ(theirs.v, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillFromInsideCallbacksIsSafe) {
  Value x, y;
  Tween self;
  // The lambda holds self by reference and first runs in a later Update, when the handle has been
  // assigned. OutQuad gives 0.4375 after a quarter second, above 0.3, so the tween kills itself in
  // the first frame, while the manager is still working on it.
  self = tm.To(x.get(), x.set(), 1.0f, 1.0f).OnUpdate([&] {
    if (x.v > 0.3f) self.Kill();
  });
  Tween victim = tm.To(y.get(), y.set(), 1.0f, 1.0f);
  // The wait is a tween without a value. It ends in the first frame and removes another tween from
  // within the manager's own pass over its list.
  tm.Wait(0.25f).OnComplete([&] { victim.Kill(); });
  Frames(2, 0.25);
  const int xw = x.writes, yw = y.writes;
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  Frames(4, 0.25);
  EXPECT_EQ(x.writes, xw);
  EXPECT_EQ(y.writes, yw);
  EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteFromInsideOwnCallbackEndsOnce) {
  Value x;
  int completed = 0;
  Tween t;
  // Complete is called from inside the update it would finish. The value must jump to the end and
  // OnComplete must run once, not once for the call and again when the outer update carries on.
  t = tm.To(x.get(), x.set(), 9.0f, 1.0f).OnUpdate([&] { t.Complete(); }).OnComplete([&] { ++completed; });
  Frame(0.25);
  EXPECT_EQ(x.v, 9.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsLoop) {
  Value x;
  int completed = 0;
  // An endless tween has no last loop, so Complete takes the end of the loop being played, here
  // the forward one, and stops there. The second call finds the tween gone and does nothing.
  Tween t = tm.To(x.get(), x.set(), 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
  Frame(0.25);
  t.Complete();
  t.Complete();
  EXPECT_EQ(x.v, 2.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ClearDropsEverythingWithoutCallbacks) {
  Value x;
  int calls = 0;
  Tween t = tm.To(x.get(), x.set(), 1.0f, 1.0f).OnKill([&] { ++calls; }).OnComplete([&] { ++calls; });
  Frame(0.25);
  // Unlike KillAll, which runs the OnKill callbacks, Clear drops the tweens silently; the counter
  // also proves that OnComplete is not called.
  tm.Clear();
  EXPECT_FALSE(t.IsActive());
  const int writes = x.writes;
  Run(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(x.writes, writes);
}

TEST_F(TweenTest, KillAllStopsEverything) {
  Value x, y;
  int kills = 0;
  tm.To(x.get(), x.set(), 1.0f, 1.0f).OnKill([&] { ++kills; });
  tm.NewSequence().Append(tm.To(y.get(), y.set(), 1.0f, 1.0f)).OnKill([&] { ++kills; });
  Frame(0.25);
  // The count is of top-level tweens: the single one and the sequence. The tween inside the
  // sequence goes with it and is not counted apart.
  EXPECT_EQ(tm.KillAll(), 2);
  EXPECT_EQ(kills, 2);
  const int writes = x.writes + y.writes;
  Frames(4, 0.25);
  EXPECT_EQ(x.writes + y.writes, writes);
}

// ---------------------------------------------------------------------------
// Clocks, pause, restart, handles

TEST_F(TweenTest, GameTimeTweensFreezeAtTimeScaleZeroWhileRealTimeOnesRun) {
  Value game, real;
  tm.To(game.get(), game.set(), 1.0f, 1.0f).SetEase(EaseType::Linear);
  tm.To(real.get(), real.set(), 1.0f, 1.0f).SetEase(EaseType::Linear).SetUpdate(TimeKind::Real);
  Frame(0.25);
  clock.SetTimeScale(0);
  const int gameWrites = game.writes;
  Frames(2, 0.25);
  EXPECT_FLOAT_EQ(game.v, 0.25f);
  EXPECT_EQ(game.writes, gameWrites);  // frozen, not even re-written
  EXPECT_FLOAT_EQ(real.v, 0.75f);
  // At scale 2 a frame of 0.125 s moves the game tween by 0.25 and the real-time one by 0.125. The
  // pause further down stops game time in the same way as scale 0 and leaves real time running.
  clock.SetTimeScale(2);
  Frame(0.125);
  EXPECT_FLOAT_EQ(game.v, 0.5f);
  EXPECT_FLOAT_EQ(real.v, 0.875f);
  clock.SetTimeScale(1);
  clock.SetPaused(true);
  Frame(0.125);
  EXPECT_FLOAT_EQ(game.v, 0.5f);
  EXPECT_EQ(real.v, 1.0f);
}

TEST_F(TweenTest, PausePlayAndElapsed) {
  Value x;
  Tween t = tm.To(x.get(), x.set(), 1.0f, 1.0f).SetEase(EaseType::Linear).SetDelay(0.25f);
  Run(0.5);
  // Elapsed includes the delay while Duration leaves it out: after 0.5 s the tween has played only
  // 0.25 s of its 1 s. Paused frames count towards neither.
  EXPECT_DOUBLE_EQ(t.Elapsed(), 0.5);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(3, 0.25);
  EXPECT_FLOAT_EQ(x.v, 0.25f);
  t.Play();
  Frame(0.25);
  EXPECT_FLOAT_EQ(x.v, 0.5f);
  EXPECT_DOUBLE_EQ(t.Elapsed(), 0.75);
  EXPECT_DOUBLE_EQ(t.Duration(), 1.0);
}

TEST_F(TweenTest, RestartWithoutAutoKill) {
  Value x;
  int completed = 0;
  Tween t = tm.To(x.get(), x.set(), 4.0f, 0.5f)
                .SetEase(EaseType::Linear)
                .SetAutoKill(false)
                .OnComplete([&] { ++completed; });
  Frames(2, 0.25);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  x.v = 100.0f;
  // Restart writes the captured start at once, before the next frame, so the 100 set from outside
  // is gone immediately. A kept tween can complete again and stays active until it is killed.
  t.Restart();
  EXPECT_EQ(x.v, 0.0f);  // the start captured at the first play
  Frame(0.25);
  EXPECT_FLOAT_EQ(x.v, 2.0f);
  Frame(0.25);
  EXPECT_EQ(completed, 2);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

// Update passes resting tweens (paused, or complete and kept) by without
// looking at them until something wakes them: every way a resting tween can
// move again must reach it, and it then moves by that frame's time as if it had
// been followed all along.
TEST(TweenRestTest, EveryWayOfMovingAgainWakesARestingTween) {
  struct World {
    FrameClock clock;
    TweenManager tm{clock};
    float x = 0;
    Tween t, other;
    void Frame() {
      clock.Advance(0.25);
      tm.Update(clock);
    }
    void Frames(int n) {
      for (int i = 0; i < n; ++i) Frame();
    }
  };
  struct Case {
    const char* what;
    // The last frame belongs to the play function, so the check after it sees the very frame in
    // which the tween was woken. A wake that came one frame late would fail.
    std::function<void(World&)> play;  // from the start to the frame that must move it again
    float expected;
  };
  // Runs from 0 to 1 in 1 s, so x equals the seconds played. An expected 0.5 is one frame before
  // the pause and one after it; 0.25 is a single frame after a restart. Time spent resting must
  // not appear in either.
  auto make = [](World& w) {
    w.t = w.tm.To([&w] { return w.x; }, [&w](float v) { w.x = v; }, 1.0f, 1.0f)
              .SetEase(EaseType::Linear)
              .SetAutoKill(false)
              .SetTarget(&w.x);
  };
  const std::vector<Case> cases = {
      {"paused, then played by its handle",
       [&](World& w) {
         make(w);
         w.Frame();
         w.t.Pause();
         w.Frames(3);
         w.t.Play();
         w.Frame();
       },
       0.5f},
      {"paused, then played by its target",
       [&](World& w) {
         make(w);
         w.Frame();
         w.t.Pause();
         w.Frames(3);
         EXPECT_EQ(w.tm.Play(&w.x), 1);
         w.Frame();
       },
       0.5f},
      {"complete, then restarted",
       [&](World& w) {
         make(w);
         w.Frames(4);
         EXPECT_TRUE(w.t.IsComplete());
         w.Frames(3);
         w.t.Restart();
         w.Frame();
       },
       0.25f},
      {"paused, then restarted",
       [&](World& w) {
         make(w);
         w.Frames(2);
         w.t.Pause();
         w.Frames(3);
         w.t.Restart();
         w.Frame();
       },
       0.25f},
      {"paused while a tween before it dies and the list closes up",
       [&](World& w) {
         // Made before t and so ahead of it in the list. Its death while t is paused moves t to
         // another place, where waking it by its handle must still find it.
         w.other = w.tm.Wait(10);
         make(w);
         w.Frame();
         w.t.Pause();
         w.Frames(2);
         w.other.Kill();
         w.Frames(2);
         w.t.Play();
         w.Frame();
       },
       0.5f},
      {"played from the callback of a tween before it, in the same frame",
       [&](World& w) {
         // The wait ends at 1 s, in the fourth frame in all. It stands before t in the list, so t
         // is woken before the pass reaches it and still gets this frame's 0.25 s.
         w.other = w.tm.Wait(1.0f).OnComplete([&w] { w.t.Play(); });
         make(w);
         w.Frame();
         w.t.Pause();
         w.Frames(3);  // the wait ends in the third frame and plays it
       },
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new World for each case keeps clocks and lists apart. The tweens' lambdas refer to it, so
    // it stays in place until the checks are done.
    World w;
    c.play(w);
    EXPECT_FLOAT_EQ(w.x, c.expected);
    EXPECT_TRUE(w.t.IsPlaying() || w.t.IsComplete());
  }
}

TEST_F(TweenTest, StaleHandlesAreInert) {
  Value x, y;
  Tween old = tm.To(x.get(), x.set(), 1.0f, 0.25f);
  Frame(0.25);
  EXPECT_FALSE(old.IsActive());
  Frame(0.25);  // its slot is reused by the next tween
  Tween fresh = tm.To(y.get(), y.set(), 1.0f, 1.0f);
  old.Kill();
  old.Complete();
  // If the old handle reached the new tween in the same slot, Kill would end it and this delay
  // would hold y at 0; the checks below would notice either.
  old.SetDelay(3.0f);
  EXPECT_TRUE(fresh.IsActive());
  Frame(0.25);
  EXPECT_GT(y.v, 0.0f);
  // A handle that was never given a tween takes the same calls without effect.
  Tween none;
  none.Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, TweensMadeInCallbacksStartNextFrame) {
  Value x, y;
  // The new tween is added while the manager is in the middle of its update. It must not get the
  // time of the frame that made it: no write in that frame, then a full 0.25 s of its 0.5 s in the
  // next.
  tm.To(x.get(), x.set(), 1.0f, 0.25f).SetEase(EaseType::Linear).OnComplete([&] {
    tm.To(y.get(), y.set(), 1.0f, 0.5f).SetEase(EaseType::Linear);
  });
  Frame(0.25);
  EXPECT_EQ(y.writes, 0);
  Frame(0.25);
  EXPECT_FLOAT_EQ(y.v, 0.5f);
}

TEST_F(TweenTest, TweenMadeBeforeTheFirstUpdateOfAnUnboundManager) {
  FrameClock own;
  // Built without a clock; the clock comes with the first Update. A tween made before that must
  // still get the whole first step, 0.25 s, and not lose it while the manager picks up the clock.
  TweenManager unbound;
  float v = 0;
  unbound.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(EaseType::Linear);
  own.Advance(0.25);
  unbound.Update(own);
  EXPECT_FLOAT_EQ(v, 0.25f);
  own.Advance(0.25);
  unbound.Update(own);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenTest, BadValuesAreLoggedAndSafe) {
  LogCapture logs;
  Value x{2.0f};
  int completed = 0;
  // A duration that is not a number counts as zero: the tween ends in the next update, even one of
  // 0 s, on its end value and with its OnComplete.
  tm.To(x.get(), x.set(), 5.0f, std::nanf("")).OnComplete([&] { ++completed; });
  Frame(0.0);
  EXPECT_TRUE(logs.Contains("TWEEN"));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(x.v, 5.0f);

  Value y{2.0f};
  tm.To(y.get(), y.set(), std::numeric_limits<float>::infinity(), 0.5f);
  Frames(3, 0.25);
  EXPECT_EQ(y.v, 2.0f);  // holds its value instead of flying off

  // Empty functions are accepted. The tween cannot read or write anything but still lasts its 0.25
  // s and completes, so code waiting for OnComplete goes on.
  tm.To(TweenManager::FloatGetter{}, TweenManager::FloatSetter{}, 1.0f, 0.25f).OnComplete([&] { ++completed; });
  Frames(2, 0.25);
  EXPECT_EQ(completed, 2);  // keeps time without a setter

  int n = 0;
  // The exception must not escape from Update or end the tween: it is logged, and the setter is
  // called again in the third and fourth frames, which makes n = 4.
  tm.To(x.get(), [&](float) {
      if (++n == 2) throw std::runtime_error("broken setter");
    }, 1.0f, 1.0f);
  Frames(4, 0.25);
  EXPECT_TRUE(logs.Contains("broken setter"));
  EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace eng
