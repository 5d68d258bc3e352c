/*
 * Guards against a clock that was set back by comparing it with one stamp in the preference store
 * and taking the later. Now moves that stamp forward while Peek only reads it; SecondsSince goes
 * through Now and so may write too. LimitEnd works from the clock alone.
 */
#include "game/economy/ClockHighWater.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"

namespace qm {

DateTimeStamp ClockHighWater::ClockNow() const {
  return clock_ ? DateTimeStamp::NowLocal(*clock_) : DateTimeStamp::MinValue();
}

DateTimeStamp ClockHighWater::Mark() const {
  if (!prefs_) return DateTimeStamp::MinValue();
  auto value = prefs_->Get(KEY);
  if (!value) return DateTimeStamp::MinValue();
  if (const auto* text = std::get_if<std::string>(&*value))
    return DateTimeStamp::Parse(*text, DateTimeStamp::MinValue(), KEY);
  eng::Log::Error(std::string("CLOCK: \"") + KEY + "\" holds an integer, not a stamp; it reads as no mark");
  return DateTimeStamp::MinValue();
}

DateTimeStamp ClockHighWater::Peek() const {
  DateTimeStamp now = ClockNow();
  DateTimeStamp mark = Mark();
  return mark > now ? DateTimeStamp::FromUtcTicks(mark.UtcTicks(), StampKind::Local) : now;
}

DateTimeStamp ClockHighWater::Now() {
  DateTimeStamp now = ClockNow();
  DateTimeStamp mark = Mark();
  // With the mark at 12:00 and the clock at 11:00 this returns 12:00, and nothing is written until
  // the clock has passed 12:00.
  if (mark > now) return DateTimeStamp::FromUtcTicks(mark.UtcTicks(), StampKind::Local);
  if (prefs_ && clock_ && now > mark) prefs_->SetString(KEY, now.ToString());
  return now;
}

double ClockHighWater::SecondsSince(const DateTimeStamp& since) {
  double seconds = DateTimeStamp::SecondsBetween(since, Now());
  return seconds > 0 ? seconds : 0;
}

DateTimeStamp ClockHighWater::LimitEnd(const DateTimeStamp& end, double secondsLeft) const {
  if (!clock_ || !std::isfinite(secondsLeft)) return end;
  // With 60 s left at 12:00, an end of 13:00 becomes 12:01, while an end of 12:00:30 stays.
  DateTimeStamp latest = DateTimeStamp::NowLocal(*clock_).AddSeconds(secondsLeft < 0 ? 0 : secondsLeft);
  return end > latest ? DateTimeStamp::FromUtcTicks(latest.UtcTicks(), end.Kind()) : end;
}

}  // namespace qm
