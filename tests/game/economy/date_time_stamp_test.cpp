// The date-time stamp of stored moments: its packed text, round trips, time zones
// and malformed text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/WallClock.h"
#include "game/economy/DateTimeStamp.h"

namespace qm {
namespace {

constexpr int64_t NEW_YEAR_2027_MICROS = 1798761600LL * 1000000;  // 2027-01-01 00:00:00 UTC
constexpr int64_t NEW_YEAR_2027_TICKS = 639343584000000000LL;      // the same, in ticks since year 1

TEST(DateTimeStamp, PackedTextMarksTheClockKind) {
  eng::ManualWallClock clock(NEW_YEAR_2027_MICROS, 2 * 3600);
  DateTimeStamp local = DateTimeStamp::NowLocal(clock);
  DateTimeStamp utc = DateTimeStamp::NowUtc(clock);
  // Both count UTC ticks; the local stamp sets bit 63 (negative text), the UTC one bit 62.
  EXPECT_EQ(local.UtcTicks(), NEW_YEAR_2027_TICKS);
  EXPECT_EQ(utc.UtcTicks(), NEW_YEAR_2027_TICKS);
  EXPECT_EQ(local.ToString(), "-8584028452854775808");
  EXPECT_EQ(utc.ToString(), "5251029602427387904");
  EXPECT_EQ(DateTimeStamp::MinValue().ToString(), "0");
  EXPECT_EQ(local.UtcMicros(), NEW_YEAR_2027_MICROS);
  // The local wall reading is two hours ahead of UTC.
  EXPECT_EQ(DateTimeStamp::LocalWallTicks(clock.Now()), NEW_YEAR_2027_TICKS + 2 * 3600 * 10000000LL);
}

TEST(DateTimeStamp, RoundTripsThroughText) {
  eng::ManualWallClock clock(NEW_YEAR_2027_MICROS + 123457, -7 * 3600);
  const std::vector<DateTimeStamp> stamps = {
      DateTimeStamp::MinValue(),
      DateTimeStamp::NowLocal(clock),
      DateTimeStamp::NowUtc(clock),
      DateTimeStamp::FromUtcTicks(1, StampKind::Unspecified),
      DateTimeStamp::FromUtcTicks(DateTimeStamp::MAX_TICKS, StampKind::Local),
      DateTimeStamp::FromUtcTicks(DateTimeStamp::MAX_TICKS, StampKind::Utc),
      DateTimeStamp::FromUtcTicks(0, StampKind::Local),
  };
  for (const auto& s : stamps) {
    auto back = DateTimeStamp::TryParse(s.ToString());
    ASSERT_TRUE(back.has_value()) << s.ToString();
    EXPECT_EQ(back->UtcTicks(), s.UtcTicks()) << s.ToString();
    EXPECT_EQ(back->Kind(), s.Kind()) << s.ToString();
    EXPECT_EQ(back->Packed(), s.Packed());
  }
}

TEST(DateTimeStamp, ElapsedTimeIgnoresAChangeOfTimeZone) {
  eng::ManualWallClock clock(NEW_YEAR_2027_MICROS, 3 * 3600);  // stored in UTC+3
  const std::string stored = DateTimeStamp::NowLocal(clock).ToString();
  clock.Advance(100);
  clock.SetUtcOffset(-5 * 3600);  // read after flying to UTC-5
  auto back = DateTimeStamp::TryParse(stored);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->SecondsSince(clock), 100.0);
  // A local stamp of one instant is the same whatever the zone.
  EXPECT_EQ(DateTimeStamp::NowLocal(clock).ToString(),
            DateTimeStamp::FromWallTime({clock.Now().utcMicros, 9 * 3600}, StampKind::Local).ToString());
}

TEST(DateTimeStamp, SecondsAndArithmetic) {
  eng::ManualWallClock clock(NEW_YEAR_2027_MICROS);
  DateTimeStamp now = DateTimeStamp::NowLocal(clock);
  DateTimeStamp later = now.AddSeconds(90.5);
  EXPECT_EQ(later.UtcTicks() - now.UtcTicks(), 905000000);
  EXPECT_EQ(later.Kind(), StampKind::Local);
  EXPECT_DOUBLE_EQ(later.SecondsFromNow(clock), 90.5);
  EXPECT_DOUBLE_EQ(DateTimeStamp::SecondsBetween(later, now), -90.5);
  EXPECT_LT(now, later);
  clock.Advance(100);
  EXPECT_DOUBLE_EQ(later.SecondsFromNow(clock), -9.5);

  // Shifts past either end stay within the stamp's range; not-a-number changes nothing.
  EXPECT_EQ(now.AddSeconds(1e300).UtcTicks(), DateTimeStamp::MAX_TICKS);
  EXPECT_EQ(now.AddSeconds(-1e300).UtcTicks(), 0);
  EXPECT_EQ(now.AddSeconds(-1e12).UtcTicks(), 0);
  EXPECT_EQ(now.AddSeconds(std::numeric_limits<double>::quiet_NaN()), now);
  // The earliest moment is far in the past of any real clock.
  EXPECT_GT(DateTimeStamp::MinValue().SecondsSince(clock), 6.3e10);
}

TEST(DateTimeStamp, MalformedTextIsRefusedWithAFallback) {
  const std::vector<std::string> bad = {
      "abc", "12x", "1.5", "+5", "--1", "0x10", "99999999999999999999",
      "-1",                   // both kind bits set
      "3155378976000000000",  // one tick past the last moment, plain kind
  };
  const DateTimeStamp fallback = DateTimeStamp::FromUtcTicks(NEW_YEAR_2027_TICKS, StampKind::Local);
  for (const auto& text : bad) {
    EXPECT_FALSE(DateTimeStamp::TryParse(text).has_value()) << text;
    eng::LogCapture log;
    DateTimeStamp got = DateTimeStamp::Parse(text, fallback, "last_save_time");
    EXPECT_EQ(got.Packed(), fallback.Packed()) << text;
    EXPECT_TRUE(log.Contains("malformed stamp")) << text;
    EXPECT_TRUE(log.Contains("last_save_time")) << text;
  }
  // Empty text only means nothing was stored: the fallback, without a complaint.
  eng::LogCapture log;
  EXPECT_EQ(DateTimeStamp::Parse("", fallback, "k").Packed(), fallback.Packed());
  EXPECT_EQ(DateTimeStamp::Parse("  ", fallback, "k").Packed(), fallback.Packed());
  EXPECT_TRUE(log.Text().empty());
  // Surrounding spaces are tolerated.
  auto spaced = DateTimeStamp::TryParse(" 5251029602427387904\n");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->Kind(), StampKind::Utc);
}

TEST(DateTimeStamp, OddClockReadingsAreClampedNotOverflowed) {
  eng::LogCapture log;
  eng::ManualWallClock early(std::numeric_limits<int64_t>::min(), -12 * 3600);
  eng::ManualWallClock late(std::numeric_limits<int64_t>::max(), 14 * 3600);
  EXPECT_EQ(DateTimeStamp::NowLocal(early).UtcTicks(), 0);
  EXPECT_EQ(DateTimeStamp::NowUtc(late).UtcTicks(), DateTimeStamp::MAX_TICKS - DateTimeStamp::MAX_TICKS % 10);
  EXPECT_GE(DateTimeStamp::LocalWallTicks(early.Now()), 0);
  EXPECT_LE(DateTimeStamp::LocalWallTicks(late.Now()), DateTimeStamp::MAX_TICKS);
}

}  // namespace
}  // namespace qm
