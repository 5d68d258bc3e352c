#pragma once
// The latest wall-clock moment the game has seen, kept in the preference store
// ("clock_high_water"), so that a reward that pays for wall-clock time pays
// every moment once: turning the clock back and forward again pays nothing
// twice. Every wall-clock reward (offline earnings, the wheel's free spins, the
// VIP coins, timed boosters) reads "now" through it:
//
//   ClockHighWater marks(engine.prefs, engine.wallClock);
//   double away = marks.SecondsSince(lastVisit);   // time away past the mark only
//   prefs->SetString(KEY, marks.Now().ToString()); // the next "since"
//
// Now() is the later of the clock and the mark, and raises the mark (a write to
// the store) when the clock has gone past it; Peek() is the same without the
// write, for what is shown every frame. A timed reward whose end is an absolute
// moment also keeps how long it may still run, and LimitEnd() holds its end to
// that much from the clock's now, so the clock moved back cannot stretch it.
// Cheap to build: it holds no state of its own beyond the store's value.
#include <string>

#include "game/economy/DateTimeStamp.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
}  // namespace eng

namespace qm {

class ClockHighWater {
 public:
  static constexpr const char* KEY = "clock_high_water";

  // Either may be null: then the mark is neither read nor kept and Now() is the
  // clock's (the earliest moment without a clock).
  ClockHighWater(eng::IPreferenceStore* prefs, const eng::IWallClock* clock) : prefs_(prefs), clock_(clock) {}

  // The mark as stored (the earliest moment when none is stored or it is unreadable).
  DateTimeStamp Mark() const;
  // The later of the wall clock and the mark, as a local-clock stamp; raises the
  // stored mark to the clock when the clock is later.
  DateTimeStamp Now();
  // Now() without writing the mark.
  DateTimeStamp Peek() const;
  // Seconds from `since` to Now(), never below 0. A `since` stored from Now()
  // makes every stretch of wall-clock time count once.
  double SecondsSince(const DateTimeStamp& since);

  // The end of a timed reward that may run `secondsLeft` more seconds at most:
  // `end`, or the clock's now + `secondsLeft` when that is earlier (the clock was
  // moved back). Uses the clock, not the mark, so that real time goes on
  // consuming the reward while the clock stands behind the mark.
  DateTimeStamp LimitEnd(const DateTimeStamp& end, double secondsLeft) const;

 private:
  DateTimeStamp ClockNow() const;

  eng::IPreferenceStore* prefs_;
  const eng::IWallClock* clock_;
};

}  // namespace qm
