// Timers stored under labels and the countdown texts of the dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/DataAssets.h"
#include "engine/loc/Localization.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/economy/DateTimeStamp.h"
#include "game/economy/TimeUtils.h"

namespace qm {
namespace {

using Label = TimeUtils::TIME_LABEL;

// Each test gets its own empty store and a clock that moves only through Advance, so the remaining
// seconds can be compared exactly instead of within a tolerance for elapsed run time.
class TimeUtilsTest : public ::testing::Test {
 protected:
  eng::MemoryPreferenceStore prefs;
  // The start is in microseconds of UTC and the offset in seconds, so local time begins one hour
  // ahead. Without LL the product would overflow a 32-bit int.
  eng::ManualWallClock clock{1798761600LL * 1000000, 3600};
  eng::Localization loc;  // no tables: the built-in English patterns
  // Built from prefs and clock, so it must stay declared after them: members are initialised in
  // declaration order.
  TimeUtils time{prefs, clock};
};

// Timers are looked up by these strings, so a renamed key would no longer find a stamp stored
// under the old one.
TEST_F(TimeUtilsTest, LabelNamesAreTheirPreferenceKeys) {
  EXPECT_EQ(TimeUtils::LabelKey(Label::REWARDED_COLLECT_TIME), "REWARDED_COLLECT_TIME");
  EXPECT_EQ(TimeUtils::LabelKey(Label::SESSION_TIME), "SESSION_TIME");
  EXPECT_EQ(static_cast<int32_t>(Label::REWARDED_COLLECT_TIME), 0);
  EXPECT_EQ(static_cast<int32_t>(Label::SESSION_TIME), 1);
}

TEST_F(TimeUtilsTest, LabelNeverStoredGivesZeroAndStoresNow) {
  EXPECT_FALSE(prefs.HasKey("SESSION_TIME"));
  // The question itself writes: finding no stamp, it stores the present moment and answers with
  // the distance to it.
  EXPECT_NEAR(time.GetEndTime(Label::SESSION_TIME), 0.0, 1e-9);
  auto stored = DateTimeStamp::TryParse(prefs.GetString("SESSION_TIME"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Kind(), StampKind::Local);
  EXPECT_EQ(stored->UtcMicros(), clock.Now().utcMicros);
  // From then on it counts down into the past.
  clock.Advance(30);
  // The second question must use the stamp stored by the first. Restarting from now again would
  // give 0 instead of -30.
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::SESSION_TIME), -30.0);
}

TEST_F(TimeUtilsTest, StoredZeroOrMalformedRestartsFromNow) {
  for (std::string bad : {"0", " 0", "garbage", "-1", ""}) {
    prefs.SetString("REWARDED_COLLECT_TIME", bad);
    // A fresh capture for each value, so the message logged for "garbage" can't count for a later
    // value that must stay silent.
    eng::LogCapture log;
    EXPECT_NEAR(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 0.0, 1e-9) << bad;
    auto stored = DateTimeStamp::TryParse(prefs.GetString("REWARDED_COLLECT_TIME"));
    ASSERT_TRUE(stored) << bad;
    EXPECT_EQ(stored->UtcMicros(), clock.Now().utcMicros) << bad;
    const bool malformed = bad == "garbage" || bad == "-1";  // "0" and "" mean nothing stored
    EXPECT_EQ(log.Contains("TIME UTILS: malformed stamp"), malformed) << bad;
  }
  // A stamp kept as an integer value rather than text is read too.
  prefs.SetInt("REWARDED_COLLECT_TIME", DateTimeStamp::NowLocal(clock).AddSeconds(10).Packed());
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 10.0);
}

TEST_F(TimeUtilsTest, NextTimeCountsDownAndGoesNegative) {
  time.StoreNextTime(Label::REWARDED_COLLECT_TIME, 3600);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 3600.0);
  clock.Advance(600.25);
  // 3600 - 600.25 is exact in binary and in whole microseconds, so no tolerance is needed.
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 2999.75);
  // The fraction is cut, not rounded: 2999.75 s gives 49 * 60 + 59, where rounding up would show
  // 50 minutes.
  EXPECT_EQ(time.GetEndTimeStr(Label::REWARDED_COLLECT_TIME, loc), "00h 49m 59s");
  clock.Advance(4000);
  // The number runs on to -1000.25 while the text stops at zero, so callers can still tell how
  // long ago the moment passed.
  EXPECT_LT(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 0.0);
  EXPECT_EQ(time.GetEndTimeStr(Label::REWARDED_COLLECT_TIME, loc), "00h 00m 00s");
  // StoreCurrentTime makes the moment now.
  time.StoreCurrentTime(Label::REWARDED_COLLECT_TIME);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 0.0);
}

// The countdowns ask every frame and the stamp read is kept while the store
// stands still: a stamp written by anyone (another timer object, the driver's
// pref-set) must be seen by the very next question, and a store that keeps no
// revision is read every time.
TEST_F(TimeUtilsTest, EveryNewStampIsSeenAtOnce) {
  time.StoreNextTime(Label::REWARDED_COLLECT_TIME, 600);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 600.0);
  // A second object writes to the same store. The first one still holds the 600 s stamp and has to
  // notice that the store changed.
  TimeUtils(prefs, clock).StoreNextTime(Label::REWARDED_COLLECT_TIME, 60);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 60.0);
  // This write bypasses TimeUtils altogether, so only the store can reveal it.
  prefs.SetString(TimeUtils::LabelKey(Label::REWARDED_COLLECT_TIME),
                  DateTimeStamp::NowLocal(clock).AddSeconds(5).ToString());
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 5.0);
  EXPECT_NEAR(time.GetEndTime(Label::SESSION_TIME), 0.0, 1e-9);  // the other label is its own

  // A store without a revision.
  struct Plain final : eng::IPreferenceStore {
    // Wrapped rather than inherited: a subclass of the memory store would bring its revision
    // along, while this one keeps the interface's default.
    eng::MemoryPreferenceStore inner;
    bool HasKey(const std::string& k) const override { return inner.HasKey(k); }
    std::optional<eng::PrefValue> Get(const std::string& k) const override { return inner.Get(k); }
    void SetInt(const std::string& k, int64_t v) override { inner.SetInt(k, v); }
    void SetString(const std::string& k, const std::string& v) override { inner.SetString(k, v); }
    void DeleteKey(const std::string& k) override { inner.DeleteKey(k); }
    void DeleteAll() override { inner.DeleteAll(); }
    void EndFrame() override {}
    void Flush() override {}
  } plain;
  TimeUtils other(plain, clock);
  other.StoreNextTime(Label::REWARDED_COLLECT_TIME, 30);
  EXPECT_DOUBLE_EQ(other.GetEndTime(Label::REWARDED_COLLECT_TIME), 30.0);
  // Same object, same label and no revision to signal the change: a stamp kept from the previous
  // question would still answer 30.
  other.StoreNextTime(Label::REWARDED_COLLECT_TIME, 40);
  EXPECT_DOUBLE_EQ(other.GetEndTime(Label::REWARDED_COLLECT_TIME), 40.0);
}

TEST_F(TimeUtilsTest, AChangeOfTimeZoneDoesNotMoveTheEnd) {
  time.StoreNextTime(Label::REWARDED_COLLECT_TIME, 7200);
  clock.Advance(60);
  // Local time drops nine hours here while UTC stands still. Subtracting local times would give
  // 7140 + 32400 = 39540 s, so the difference must be taken in UTC.
  clock.SetUtcOffset(-8 * 3600);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 7140.0);
  clock.SetUtcOffset(10 * 3600);
  EXPECT_DOUBLE_EQ(time.GetEndTime(Label::REWARDED_COLLECT_TIME), 7140.0);
}

TEST_F(TimeUtilsTest, DayClockDropsTheDays) {
  time.StoreNextTime(Label::REWARDED_COLLECT_TIME, 90061);  // 1 day, 1 hour, 1 minute, 1 second
  EXPECT_EQ(time.GetEndTimeStr(Label::REWARDED_COLLECT_TIME, loc), "01h 01m 01s");
}

struct CountdownCase {
  double seconds;
  const char* clock;       // "{0:D2}:{1:D2}:{2:D2}"
  // Which of the two patterns applies depends on the hours left after whole days are dropped.
  const char* multiplier;  // "{0:D2}H ..." or "{0:D2}m {1:D2}s"
  const char* dayClock;    // "{0:D2}h {1:D2}m {2:D2}s"
};

TEST(CountdownTexts, WholeSecondsWithTwoDigitFields) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows around a day show the difference: 86400 s is "24:00:00" on the clock, whose hours
  // keep growing, but the other two drop the day, and with no hours left the multiplier text falls
  // back to minutes and seconds. Likewise 360000 s is 100 hours, or 4 days and 4 hours.
  const std::vector<CountdownCase> cases = {
      {0, "00:00:00", "00m 00s", "00h 00m 00s"},
      {0.99, "00:00:00", "00m 00s", "00h 00m 00s"},
      {59.9, "00:00:59", "00m 59s", "00h 00m 59s"},
      {61, "00:01:01", "01m 01s", "00h 01m 01s"},
      {3599.5, "00:59:59", "59m 59s", "00h 59m 59s"},
      {3600, "01:00:00", "01H 00m 00s", "01h 00m 00s"},
      {36005, "10:00:05", "10H 00m 05s", "10h 00m 05s"},
      {86399, "23:59:59", "23H 59m 59s", "23h 59m 59s"},
      {86400, "24:00:00", "00m 00s", "00h 00m 00s"},
      {90061, "25:01:01", "01H 01m 01s", "01h 01m 01s"},
      {360000, "100:00:00", "04H 00m 00s", "04h 00m 00s"},
      // a moment already passed, or nonsense, shows zero rather than "-05"
      {-5, "00:00:00", "00m 00s", "00h 00m 00s"},
      {nan, "00:00:00", "00m 00s", "00h 00m 00s"},
  };
  eng::Localization loc;
  for (const auto& c : cases) {
    EXPECT_EQ(TimeUtils::ClockText(c.seconds, loc), c.clock) << c.seconds;
    EXPECT_EQ(TimeUtils::MultiplierTimerText(c.seconds, loc), c.multiplier) << c.seconds;
    EXPECT_EQ(TimeUtils::DayClockText(c.seconds, loc), c.dayClock) << c.seconds;
  }
  // Absurd lengths stay finite text.
  EXPECT_FALSE(TimeUtils::ClockText(1e300, loc).empty());
}

TEST(CountdownTexts, PatternsComeFromTheLocalisation) {
  eng::Localization loc;
  // Fields may come in any order, and {0} without a width gets no padding: 3725 s is 1 h, 2 min, 5
  // s.
  loc.Set(TimeUtils::KEY_CLOCK, "{2:D2}s {1:D2}min {0}t");
  // A pattern may leave a field out; the seconds then simply don't appear.
  loc.Set(TimeUtils::KEY_HOURS, "{0:D2}Std {1:D2}m");
  loc.Set(TimeUtils::KEY_MINUTES, "{0}:{1:00}");
  loc.Set(TimeUtils::KEY_DAY_CLOCK, "{0:D2}|{1:D2}|{2:D2}");
  EXPECT_EQ(TimeUtils::ClockText(3725, loc), "05s 02min 1t");
  EXPECT_EQ(TimeUtils::MultiplierTimerText(3725, loc), "01Std 02m");
  // Below an hour the fields shift: 0 is the minutes and 1 the seconds, so 125 s gives 2 and 05.
  EXPECT_EQ(TimeUtils::MultiplierTimerText(125, loc), "2:05");
  EXPECT_EQ(TimeUtils::DayClockText(3725, loc), "01|02|05");
}

TEST(CountdownTexts, ShippedEnglishTableMatchesTheBuiltInPatterns) {
  eng::Localization shipped;
  ASSERT_TRUE(shipped.Load(std::string(eng::DefaultAssetDir()) + "/locales", "en"));
  // Checked first because a missing key falls back to the built-in pattern, and the comparisons
  // below would then pass without testing the table.
  for (const char* key : {TimeUtils::KEY_CLOCK, TimeUtils::KEY_HOURS, TimeUtils::KEY_MINUTES,
                          TimeUtils::KEY_DAY_CLOCK})
    EXPECT_TRUE(shipped.Has(key)) << key;
  eng::Localization empty;
  // 59 s takes the minutes pattern, 3725 s the hours pattern, and 90061 s has a day to drop.
  for (double s : {0.0, 59.0, 3725.0, 90061.0}) {
    EXPECT_EQ(TimeUtils::ClockText(s, shipped), TimeUtils::ClockText(s, empty));
    EXPECT_EQ(TimeUtils::MultiplierTimerText(s, shipped), TimeUtils::MultiplierTimerText(s, empty));
    EXPECT_EQ(TimeUtils::DayClockText(s, shipped), TimeUtils::DayClockText(s, empty));
  }
}

TEST(CountdownTexts, FormatFieldsLeavesWhatItCannotFill) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // Doubled braces give literal ones. An index past the values, an unknown format and an unclosed
  // brace are copied as they stand. The width counts digits only, so -5 with D2 becomes "-05".
  const std::vector<Case> cases = {
      {"{0:D2}", "07"},     {"{0:D3}", "007"},  {"{1}", "123"},     {"{0:00}", "07"},
      {"{{0}}", "{0}"},     {"{5}", "{5}"},     {"{0:X2}", "{0:X2}"}, {"{0", "{0"},
      {"a}b", "a}b"},       {"{2:D2}", "-05"},  {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeUtils::FormatFields(c.pattern, {7, 123, -5}), c.expected) << c.pattern;
}

}  // namespace
}  // namespace qm
