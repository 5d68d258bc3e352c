// The timer scheduler: due order within a frame, repeating timers, cancelling
// from callbacks, game versus real time, clamped hitches.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace eng {
namespace {

// Lets a test move time by hand: Frame advances the clock and runs the scheduler against it, and
// callbacks made by Note append their name and firing moment to calls. Nothing sleeps, so order
// and times are the same on each run.
class SchedulerTest : public ::testing::Test {
 protected:
  FrameClock clock;
  // Built from clock, so clock has to be declared above it.
  Scheduler scheduler{clock};
  std::vector<std::pair<std::string, double>> calls;  // name, CurrentTime() of the call

  // Advance comes first, so Update sees the new time. The clock passes on at most 0.25 s per call,
  // hence the many steps of 0.25.
  void Frame(double dt) {
    clock.Advance(dt);
    scheduler.Update(clock);
  }
  Scheduler::Callback Note(std::string name) {
    // Reads the time when called: a timer due at 0.125 in a frame ending at 0.25 records 0.125.
    return [this, name] { calls.emplace_back(name, scheduler.CurrentTime()); };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.first);
    return names;
  }
};

TEST_F(SchedulerTest, SeveralTimersDueInOneFrameFireInDueOrder) {
  scheduler.After(0.1875, Note("late"));
  scheduler.After(0.125, Note("first"));
  scheduler.After(0.125, Note("tie"));
  scheduler.Every(0.0625, Note("tick"));
  TimerHandle later = scheduler.After(0.5, Note("next frame"));
  Frame(0.25);
  // At 0.125 and 0.1875 the tick follows the one-shot timers, as it was scheduled last. The delays
  // are multiples of 1/16, exact in binary, so == works on the times.
  const std::vector<std::pair<std::string, double>> expected = {
      {"tick", 0.0625}, {"first", 0.125},  {"tie", 0.125}, {"tick", 0.125},
      {"late", 0.1875}, {"tick", 0.1875}, {"tick", 0.25},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(scheduler.IsScheduled(later));
  EXPECT_DOUBLE_EQ(scheduler.TimeLeft(later), 0.25);
}

TEST_F(SchedulerTest, RepeatingTimerCatchesUpWithinClampedHitches) {
  scheduler.Every(0.1, Note("tick"));
  Frame(0.25);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0].second, 0.1, 1e-12);
  EXPECT_NEAR(calls[1].second, 0.2, 1e-12);
  // Game time goes from 0.25 to 0.5, so the ticks at 0.3, 0.4 and 0.5 all fall due; the last lies
  // right on the frame's end and still counts.
  Frame(5.0);  // a hitch: the clock lets only 0.25 s through
  EXPECT_DOUBLE_EQ(clock.GameTime(), 0.5);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_NEAR(calls[2].second, 0.3, 1e-12);
  EXPECT_NEAR(calls[3].second, 0.4, 1e-12);
  EXPECT_NEAR(calls[4].second, 0.5, 1e-12);
  Frame(1e9);
  EXPECT_EQ(calls.size(), 7u);
  Frame(0.01);
  EXPECT_EQ(calls.size(), 7u);  // due again at 0.8
}

TEST_F(SchedulerTest, RepeatingTimerWithAFirstDelay) {
  // Interval first, then first delay. The tick due at 0 fires in the frame ending at 0.125 but
  // reports 0, and the next ones count from 0, not from 0.125.
  scheduler.Every(0.25, 0.0, Note("tick"));
  Frame(0.125);
  Frame(0.125);
  Frame(0.25);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_DOUBLE_EQ(calls[0].second, 0.0);
  EXPECT_DOUBLE_EQ(calls[1].second, 0.25);
  EXPECT_DOUBLE_EQ(calls[2].second, 0.5);
}

TEST_F(SchedulerTest, CallbacksCancelOthersAndThemselves) {
  int owner = 0;
  TimerHandle doomed = scheduler.After(0.2, Note("doomed"));
  // At 0.1 this timer and the second owned tick are both due. This one was scheduled earlier, so
  // it runs first and removes that tick. CancelAll returns 2: the timer due at 0.15 and the
  // repeating one.
  scheduler.After(0.1, [&] {
    Note("canceller")();
    EXPECT_TRUE(scheduler.Cancel(doomed));
    EXPECT_EQ(scheduler.CancelAll(&owner), 2);
  });
  scheduler.After(0.15, Note("owned once"), TimeKind::Game, &owner);
  scheduler.Every(0.05, Note("owned tick"), TimeKind::Game, &owner);
  TimerHandle self;
  int selfCalls = 0;
  // Captures self by reference, because the handle is assigned after the callback is built.
  self = scheduler.Every(0.0625, [&] {
    if (++selfCalls == 3) scheduler.Cancel(self);
  });
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(Names(), (std::vector<std::string>{"owned tick", "canceller"}));
  EXPECT_EQ(selfCalls, 3);
  EXPECT_FALSE(scheduler.IsScheduled(doomed));
  EXPECT_FALSE(scheduler.IsScheduled(self));
  EXPECT_FALSE(scheduler.Cancel(doomed));
  EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(SchedulerTest, TimersScheduledInCallbacksCountFromTheFiring) {
  // b is due at 0.05 + 0.1 = 0.15, counted from the firing of a, so both fit in the first frame. c
  // fires a frame later but still reports 0.15.
  scheduler.After(0.05, [&] {
    Note("a")();
    scheduler.After(0.1, [&] {
      Note("b")();
      scheduler.After(0, Note("c"));  // due at once: waits for the next Update
    });
  });
  Frame(0.25);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[1].second, 0.15, 1e-12);
  Frame(0.25);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].first, "c");
  EXPECT_NEAR(calls[2].second, 0.15, 1e-12);
}

TEST_F(SchedulerTest, ASelfReschedulingZeroDelayCallFiresOncePerFrame) {
  int n = 0;
  // A std::function, because the lambda has to name itself. If a zero delay could fire within the
  // same Update, this chain would never let Update return.
  std::function<void()> again = [&] {
    ++n;
    scheduler.After(0, again);
  };
  scheduler.After(0, again);
  Frame(0.25);
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(n, 3);
}

TEST_F(SchedulerTest, GameTimersFreezeWhileRealTimersRun) {
  TimerHandle game = scheduler.After(0.5, Note("game"));
  scheduler.After(0.5, Note("real"), TimeKind::Real);
  Frame(0.25);
  clock.SetTimeScale(0);
  // Real time reaches 0.5 here and fires the real timer, while game time stays at 0.25 with 0.25
  // left to go.
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(Names(), (std::vector<std::string>{"real"}));
  EXPECT_DOUBLE_EQ(scheduler.TimeLeft(game), 0.25);
  clock.SetTimeScale(1);
  clock.SetPaused(true);
  Frame(0.25);
  EXPECT_EQ(calls.size(), 1u);
  clock.SetPaused(false);
  Frame(0.25);
  EXPECT_EQ(Names(), (std::vector<std::string>{"real", "game"}));
  EXPECT_DOUBLE_EQ(calls[1].second, 0.5);
}

TEST_F(SchedulerTest, GameAndRealTimersInterleaveByTheMomentTheyFellDue) {
  clock.SetTimeScale(0.5);
  scheduler.After(0.1, Note("game"));                   // game 0.1 = 0.2 s of real time
  scheduler.After(0.15, Note("real"), TimeKind::Real);  // real 0.15
  scheduler.After(0.05, Note("game early"));            // game 0.05 = 0.1 s of real time
  Frame(0.25);
  EXPECT_EQ(Names(), (std::vector<std::string>{"game early", "real", "game"}));
  // A real-time timer scheduled from a game-time callback counts from the
  // same moment of the frame.
  calls.clear();
  // Game time is at 0.125, so this fires at game 0.175, and the inner timer is due at real 0.35 +
  // 0.2 = 0.55, past the next frame's end at 0.5.
  scheduler.After(0.05, [&] { scheduler.After(0.2, Note("from game"), TimeKind::Real); });  // at real 0.35
  Frame(0.25);
  EXPECT_TRUE(calls.empty());
  Frame(0.25);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0].second, 0.55, 1e-12);
}

TEST_F(SchedulerTest, BadInputIsRefusedOrMadeSafe) {
  LogCapture logs;
  EXPECT_FALSE(scheduler.After(std::nan(""), Note("nan")));
  EXPECT_FALSE(scheduler.After(1.0, nullptr));
  EXPECT_FALSE(scheduler.Every(std::nan(""), Note("nan tick")));
  EXPECT_TRUE(logs.Contains("SCHEDULER"));
  // Fires once in each frame and reports the frame's end, 0.25 and 0.5, though it is called ahead
  // of the 0.2 timer.
  TimerHandle everyFrame = scheduler.Every(0, Note("every frame"));
  EXPECT_TRUE(everyFrame);
  scheduler.After(-3, Note("past"));
  // The exception must end inside Update, or the 0.2 timer behind it would not get its turn.
  scheduler.After(0.1, [] { throw std::runtime_error("timer blew up"); });
  scheduler.After(0.2, Note("after the throw"));
  Frame(0.25);
  Frame(0.25);
  EXPECT_TRUE(logs.Contains("timer blew up"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"every frame", "past", "after the throw", "every frame"}));
  EXPECT_DOUBLE_EQ(calls[0].second, 0.25);
  EXPECT_DOUBLE_EQ(calls[3].second, 0.5);
}

TEST_F(SchedulerTest, WithoutAClockNowStartsAtZero) {
  Scheduler own;
  FrameClock fresh;
  int n = 0;
  own.After(0.5, [&] { ++n; });
  fresh.Advance(0.25);
  own.Update(fresh);
  EXPECT_EQ(n, 0);
  fresh.Advance(0.25);
  own.Update(fresh);
  EXPECT_EQ(n, 1);
  // After the first Update it reads the clock it was given.
  fresh.Advance(0.25);
  own.After(0.25, [&] { ++n; });
  EXPECT_DOUBLE_EQ(own.Now(TimeKind::Game), 0.75);
}

TEST_F(SchedulerTest, ClearDropsEverything) {
  scheduler.After(0.1, Note("a"));
  scheduler.Every(0.1, Note("b"));
  scheduler.Clear();
  Frame(0.25);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(scheduler.Count(), 0u);
}

}  // namespace
}  // namespace eng
