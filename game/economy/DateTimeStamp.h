#pragma once
// The date-time stamp of every stored moment of the game: a signed 64-bit number
// written as decimal text. Its low 62 bits count 100-nanosecond ticks since
// 0001-01-01 00:00:00 UTC; bit 63 marks a stamp taken from the local clock (its text
// is negative), bit 62 one taken from the UTC clock; neither bit is the plain kind
// ("0" is the earliest moment). Either way the ticks are UTC, so elapsed times do not
// change when the player's time zone changes between storing and reading.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/WallClock.h"

namespace qm {

enum class StampKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTimeStamp {
 public:
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_MICROSECOND = 10;
  // 9999-12-31 23:59:59.9999999, the last moment a stamp can hold.
  static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;
  // Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
  static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

  // The earliest moment (0001-01-01, plain kind); its text is "0".
  constexpr DateTimeStamp() = default;
  static constexpr DateTimeStamp MinValue() { return DateTimeStamp(); }

  // `utcTicks` is clamped to [0, MAX_TICKS].
  static DateTimeStamp FromUtcTicks(int64_t utcTicks, StampKind kind);

  // Now, as a stamp of the local clock (the one most stored moments use) or of the UTC clock.
  static DateTimeStamp NowLocal(const eng::IWallClock& clock);
  static DateTimeStamp NowUtc(const eng::IWallClock& clock);
  static DateTimeStamp FromWallTime(const eng::WallTime& time, StampKind kind);

  // Ticks of the local wall-clock reading of `time` (UTC plus the zone offset), the
  // number a local "now" shows; used to seed things from the clock.
  static int64_t LocalWallTicks(const eng::WallTime& time);

  // The packed 64-bit number and back. FromPacked refuses both kind bits set and tick
  // counts past MAX_TICKS.
  int64_t Packed() const;
  static std::optional<DateTimeStamp> FromPacked(int64_t packed);

  // Decimal text of the packed number, always in the C locale ("-8584...").
  std::string ToString() const;
  // Strict reading: optional surrounding spaces, an optional '-', digits; nothing else.
  // Empty text, other characters, out-of-range numbers and impossible stamps give nothing.
  static std::optional<DateTimeStamp> TryParse(std::string_view text);
  // Reading with a fallback: malformed text logs one line naming `what` (say, the
  // preference key) and returns `fallback`; empty text returns `fallback` silently,
  // since it only means "nothing stored".
  static DateTimeStamp Parse(std::string_view text, const DateTimeStamp& fallback, std::string_view what);

  int64_t UtcTicks() const { return utcTicks_; }
  StampKind Kind() const { return kind_; }
  // Microseconds since the Unix epoch (UTC), comparable with eng::WallTime::utcMicros.
  int64_t UtcMicros() const;
  bool IsMinValue() const { return utcTicks_ == 0; }

  // The same kind of stamp `seconds` later (earlier when negative); the result is kept
  // within [MinValue, MAX_TICKS], and a not-a-number leaves the stamp as it is.
  DateTimeStamp AddSeconds(double seconds) const;

  // Seconds from `from` to `to` (positive when `to` is later), on UTC ticks.
  static double SecondsBetween(const DateTimeStamp& from, const DateTimeStamp& to);
  // Seconds from now to this stamp: negative once it has passed.
  double SecondsFromNow(const eng::IWallClock& clock) const;
  // Seconds from this stamp to now: the time elapsed since it.
  double SecondsSince(const eng::IWallClock& clock) const { return -SecondsFromNow(clock); }

  // Stamps compare as instants; the kind plays no part.
  bool operator==(const DateTimeStamp& o) const { return utcTicks_ == o.utcTicks_; }
  std::strong_ordering operator<=>(const DateTimeStamp& o) const { return utcTicks_ <=> o.utcTicks_; }

 private:
  constexpr DateTimeStamp(int64_t ticks, StampKind kind) : utcTicks_(ticks), kind_(kind) {}

  int64_t utcTicks_ = 0;
  StampKind kind_ = StampKind::Unspecified;
};

}  // namespace qm
