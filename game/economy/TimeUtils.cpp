/*
 * Stores moments as stamps in the preference store, measures the time left until them and turns
 * seconds into countdown text. GetEndTime reuses the last stamp read while the store's revision is
 * unchanged, and starts the timer from now when no usable stamp exists. The text functions cut the
 * seconds to a whole, non-negative number, split it into fields and pass them with a localised or
 * default pattern to FormatFields.
 */
#include "game/economy/TimeUtils.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/loc/Localization.h"
#include "engine/log/Log.h"
#include "game/economy/DateTimeStamp.h"

namespace qm {
namespace {

// The English patterns, used when the localisation has no text for a key.
constexpr const char* DEFAULT_CLOCK = "{0:D2}:{1:D2}:{2:D2}";
constexpr const char* DEFAULT_HOURS = "{0:D2}H {1:D2}m {2:D2}s";
constexpr const char* DEFAULT_MINUTES = "{0:D2}m {1:D2}s";
constexpr const char* DEFAULT_DAY_CLOCK = "{0:D2}h {1:D2}m {2:D2}s";

std::string Pattern(const eng::Localization& loc, const char* key, const char* fallback) {
  return loc.Has(key) ? loc.Get(key) : std::string(fallback);
}

std::string Padded(int64_t value, size_t width) {
  bool negative = value < 0;
  // Through unsigned so the most negative value has a magnitude too.
  uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
  std::string digits = std::to_string(magnitude);
  // The width counts digits only, without the minus sign: -5 at width 2 gives "-05".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Parses "N", "N:Dw" or "N:0..0" (the inside of a field); false when it is none of them.
bool ParseField(std::string_view inside, size_t& index, size_t& width) {
  size_t colon = inside.find(':');
  std::string_view number = inside.substr(0, colon);
  // At most three digits are accepted, which also keeps the index from overflowing.
  if (number.empty() || number.size() > 3) return false;
  index = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + size_t(c - '0');
  }
  width = 0;
  if (colon == std::string_view::npos) return true;
  std::string_view format = inside.substr(colon + 1);
  if (format.empty()) return false;
  if (format[0] == 'D' || format[0] == 'd') {
    std::string_view w = format.substr(1);
    // Two digits limit the padding to a width of 99; a bare "D" passes with width 0, which means
    // no padding.
    if (w.size() > 2) return false;
    for (char c : w) {
      if (c < '0' || c > '9') return false;
      width = width * 10 + size_t(c - '0');
    }
    return true;
  }
  for (char c : format)
    if (c != '0') return false;
  width = format.size();
  return true;
}

}  // namespace

std::string TimeUtils::LabelKey(TIME_LABEL label) {
  switch (label) {
    case TIME_LABEL::REWARDED_COLLECT_TIME: return "REWARDED_COLLECT_TIME";
    case TIME_LABEL::SESSION_TIME: return "SESSION_TIME";
  }
  return "TIME_LABEL_" + std::to_string(static_cast<int32_t>(label));
}

void TimeUtils::StoreCurrentTime(TIME_LABEL label) {
  prefs_.SetString(LabelKey(label), DateTimeStamp::NowLocal(clock_).ToString());
}

void TimeUtils::StoreNextTime(TIME_LABEL label, double seconds) {
  prefs_.SetString(LabelKey(label), DateTimeStamp::NowLocal(clock_).AddSeconds(seconds).ToString());
}

namespace {
// The stamp last read under each label and the store revision it was read at:
// the countdowns ask every frame, the stamp changes only when it is written.
struct StampRead {
  uint64_t revision = 0;
  std::optional<DateTimeStamp> stamp;
};
StampRead* LastRead(TimeUtils::TIME_LABEL label) {
  // One slot per label. A label beyond the array gets nullptr and is read from the store on every
  // call, so a new TIME_LABEL needs a larger array to profit from this.
  thread_local StampRead reads[2];
  const auto i = static_cast<size_t>(label);
  return i < std::size(reads) ? &reads[i] : nullptr;
}
}  // namespace

std::optional<DateTimeStamp> TimeUtils::ReadStamp(TIME_LABEL label) const {
  const std::string key = LabelKey(label);
  std::optional<DateTimeStamp> stamp;
  if (auto value = prefs_.Get(key)) {
    if (const auto* text = std::get_if<std::string>(&*value)) {
      // Blank text counts as nothing stored, so it yields no stamp and no log line.
      const bool blank = text->find_first_not_of(" \t\r\n") == std::string::npos;
      stamp = DateTimeStamp::TryParse(*text);
      if (!stamp && !blank)
        eng::Log::Error("TIME UTILS: malformed stamp \"" + text->substr(0, 64) + "\" under " + key +
                        "; the timer restarts from now");
    } else {
      const int64_t packed = std::get<int64_t>(*value);
      stamp = DateTimeStamp::FromPacked(packed);
      if (!stamp)
        eng::Log::Error("TIME UTILS: impossible stamp " + std::to_string(packed) + " under " + key +
                        "; the timer restarts from now");
    }
  }
  return stamp;
}

double TimeUtils::GetEndTime(TIME_LABEL label) {
  const uint64_t revision = prefs_.Revision();
  StampRead* last = LastRead(label);
  std::optional<DateTimeStamp> stamp;
  // Revision 0 never counts as a match, because an unused slot also holds 0 and would pass off its
  // empty stamp as one already read.
  if (last && revision != 0 && last->revision == revision) {
    stamp = last->stamp;
  } else {
    stamp = ReadStamp(label);
    if (last) *last = {revision, stamp};
  }
  // Nothing stored, "0" (nothing yet) or unreadable: the timer starts now.
  if (!stamp || stamp->Packed() == 0) {
    StoreCurrentTime(label);
    return 0.0;
  }
  // Only the stamp is remembered; the clock is consulted on each call, so the countdown keeps
  // moving.
  return stamp->SecondsFromNow(clock_);
}

std::string TimeUtils::GetEndTimeStr(TIME_LABEL label, const eng::Localization& loc) {
  return DayClockText(GetEndTime(label), loc);
}

int64_t TimeUtils::WholeSeconds(double seconds) {
  constexpr double MAX_SECONDS = 1e15;
  if (!(seconds > 0)) return 0;  // negative, zero and not-a-number
  // The cap comes before the conversion because a double too large for int64_t, infinity included,
  // has no defined result.
  return int64_t(std::trunc(std::min(seconds, MAX_SECONDS)));
}

std::string TimeUtils::ClockText(double seconds, const eng::Localization& loc) {
  int64_t s = WholeSeconds(seconds);
  // Hours run on past a day: 90061 seconds give the fields 25, 1 and 1, "25:01:01" in the default
  // pattern.
  return FormatFields(Pattern(loc, KEY_CLOCK, DEFAULT_CLOCK), {s / 3600, s / 60 % 60, s % 60});
}

std::string TimeUtils::MultiplierTimerText(double seconds, const eng::Localization& loc) {
  int64_t s = WholeSeconds(seconds);
  int64_t hours = s / 3600 % 24;
  // With the default patterns 3725 seconds show "01H 02m 05s", while 725 seconds have no hours and
  // show "12m 05s".
  if (hours != 0) return FormatFields(Pattern(loc, KEY_HOURS, DEFAULT_HOURS), {hours, s / 60 % 60, s % 60});
  return FormatFields(Pattern(loc, KEY_MINUTES, DEFAULT_MINUTES), {s / 60 % 60, s % 60});
}

std::string TimeUtils::DayClockText(double seconds, const eng::Localization& loc) {
  int64_t s = WholeSeconds(seconds);
  // The same 90061 seconds that ClockText shows with 25 hours become "01h 01m 01s" here.
  return FormatFields(Pattern(loc, KEY_DAY_CLOCK, DEFAULT_DAY_CLOCK), {s / 3600 % 24, s / 60 % 60, s % 60});
}

std::string TimeUtils::FormatFields(std::string_view pattern, std::initializer_list<int64_t> fields) {
  std::vector<int64_t> values(fields);
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Doubled braces are handled before fields, so "{{0}}" comes out as "{0}" and is not filled.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i + 1);
      size_t index = 0, width = 0;
      // A field that is unclosed, malformed or without a value falls through, and its brace is
      // copied like any other character. The pattern "{0:D2}:{1}" with the single value 5 gives
      // "05:{1}".
      if (close != std::string_view::npos && ParseField(pattern.substr(i + 1, close - i - 1), index, width) &&
          index < values.size()) {
        out += Padded(values[index], width);
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace qm
