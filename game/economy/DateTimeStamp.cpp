/*
 * Converts moments between clock microseconds, 100-nanosecond ticks and the packed number with its
 * decimal text. Every way in clamps or refuses ticks outside 0..MAX_TICKS, and the arithmetic
 * relies on that range to avoid overflow. The kind is merged into the top bits only by Packed and
 * split off again by FromPacked; in between, ticks and kind are separate fields. Text passes
 * through Trim, TryParse and FromPacked, with Parse adding the fallback and the log line.
 */
#include "game/economy/DateTimeStamp.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "engine/log/Log.h"

namespace qm {
namespace {

constexpr uint64_t LOCAL_BIT = uint64_t(1) << 63;
constexpr uint64_t UTC_BIT = uint64_t(1) << 62;
// MAX_TICKS is below 2^62, so a valid tick count never touches the two kind bits.
constexpr uint64_t TICKS_MASK = UTC_BIT - 1;

// The Unix-epoch microseconds that still fit a stamp.
constexpr int64_t MIN_MICROS = -DateTimeStamp::UNIX_EPOCH_TICKS / DateTimeStamp::TICKS_PER_MICROSECOND;
// The division rounds down, so converting this limit back to ticks cannot pass MAX_TICKS.
constexpr int64_t MAX_MICROS = (DateTimeStamp::MAX_TICKS - DateTimeStamp::UNIX_EPOCH_TICKS) /
                               DateTimeStamp::TICKS_PER_MICROSECOND;

// Ticks of a Unix-epoch microsecond count, kept within the stamp's range.
int64_t TicksOfMicros(int64_t micros) {
  // One flag for all callers and threads: exchange lets only the first bad reading log.
  static std::atomic<bool> reported{false};
  if (micros < MIN_MICROS || micros > MAX_MICROS) {
    if (!reported.exchange(true))
      eng::Log::Error("DATE TIME STAMP: clock reading " + std::to_string(micros) +
                      " us is outside years 1..9999; clamped (reported once)");
    micros = std::clamp(micros, MIN_MICROS, MAX_MICROS);
  }
  // The clamp above also keeps this product and sum within 64 bits.
  return DateTimeStamp::UNIX_EPOCH_TICKS + micros * DateTimeStamp::TICKS_PER_MICROSECOND;
}

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

DateTimeStamp DateTimeStamp::FromUtcTicks(int64_t utcTicks, StampKind kind) {
  return DateTimeStamp(std::clamp<int64_t>(utcTicks, 0, MAX_TICKS), kind);
}

DateTimeStamp DateTimeStamp::FromWallTime(const eng::WallTime& time, StampKind kind) {
  return DateTimeStamp(TicksOfMicros(time.utcMicros), kind);
}

DateTimeStamp DateTimeStamp::NowLocal(const eng::IWallClock& clock) {
  return FromWallTime(clock.Now(), StampKind::Local);
}

DateTimeStamp DateTimeStamp::NowUtc(const eng::IWallClock& clock) {
  return FromWallTime(clock.Now(), StampKind::Utc);
}

// An offset of 3600 seconds adds 3600000000 microseconds. TicksOfMicros clamps again, since the
// offset can push a moment near either end out of range.
int64_t DateTimeStamp::LocalWallTicks(const eng::WallTime& time) {
  // The offset is at most a few hours; clamping the UTC part first keeps the sum in range.
  int64_t micros = std::clamp(time.utcMicros, MIN_MICROS, MAX_MICROS) + int64_t(time.utcOffsetSeconds) * 1000000;
  return TicksOfMicros(micros);
}

int64_t DateTimeStamp::Packed() const {
  uint64_t bits = uint64_t(utcTicks_);
  if (kind_ == StampKind::Local) bits |= LOCAL_BIT;
  if (kind_ == StampKind::Utc) bits |= UTC_BIT;
  return static_cast<int64_t>(bits);
}

std::optional<DateTimeStamp> DateTimeStamp::FromPacked(int64_t packed) {
  uint64_t bits = static_cast<uint64_t>(packed);
  bool local = (bits & LOCAL_BIT) != 0;
  bool utc = (bits & UTC_BIT) != 0;
  if (local && utc) return std::nullopt;
  int64_t ticks = int64_t(bits & TICKS_MASK);
  // The mask lets through counts up to 2^62 - 1, which is more than MAX_TICKS.
  if (ticks > MAX_TICKS) return std::nullopt;
  return DateTimeStamp(ticks, local ? StampKind::Local : (utc ? StampKind::Utc : StampKind::Unspecified));
}

std::string DateTimeStamp::ToString() const {
  // The longest 64-bit number takes 20 characters with its sign, so the conversion always fits.
  // to_chars writes no terminator; the length comes from res.ptr.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, Packed());
  return std::string(buf, res.ptr);
}

std::optional<DateTimeStamp> DateTimeStamp::TryParse(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  int64_t packed = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), packed);
  // from_chars stops quietly at the first character it can't use, so "12x" is caught only by the
  // end pointer check.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return FromPacked(packed);
}

DateTimeStamp DateTimeStamp::Parse(std::string_view text, const DateTimeStamp& fallback, std::string_view what) {
  if (Trim(text).empty()) return fallback;
  if (auto stamp = TryParse(text)) return *stamp;
  // The quoted text is cut to 64 characters to keep a long damaged value from flooding the log.
  eng::Log::Error("DATE TIME STAMP: malformed stamp \"" + std::string(text.substr(0, 64)) + "\" for " +
                  std::string(what) + "; using " + fallback.ToString());
  return fallback;
}

// Ticks short of a whole microsecond are dropped, toward the epoch on either side: -15 ticks from
// it gives -1.
int64_t DateTimeStamp::UtcMicros() const { return (utcTicks_ - UNIX_EPOCH_TICKS) / TICKS_PER_MICROSECOND; }

DateTimeStamp DateTimeStamp::AddSeconds(double seconds) const {
  // Not-a-number would pass both range checks below and reach llround, whose result is then
  // unspecified.
  if (std::isnan(seconds)) return *this;
  double delta = seconds * double(TICKS_PER_SECOND);
  // Any shift of more than the whole range lands on an end of it.
  if (delta >= double(MAX_TICKS)) return DateTimeStamp(MAX_TICKS, kind_);
  if (delta <= -double(MAX_TICKS)) return DateTimeStamp(0, kind_);
  int64_t ticks = utcTicks_ + std::llround(delta);  // both within +-MAX_TICKS: no overflow
  return DateTimeStamp(std::clamp<int64_t>(ticks, 0, MAX_TICKS), kind_);
}

double DateTimeStamp::SecondsBetween(const DateTimeStamp& from, const DateTimeStamp& to) {
  // Subtracting as integers first keeps the difference exact; present-day tick counts are too
  // large for a double to hold every value.
  return double(to.utcTicks_ - from.utcTicks_) / double(TICKS_PER_SECOND);
}

double DateTimeStamp::SecondsFromNow(const eng::IWallClock& clock) const {
  return SecondsBetween(NowUtc(clock), *this);
}

}  // namespace qm
