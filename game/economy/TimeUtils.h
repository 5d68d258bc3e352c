#pragma once
// Timers stored under named labels (a local-clock stamp per label in the preference
// store) and the countdown texts the dialogs show.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/economy/DateTimeStamp.h"

namespace eng {
class Localization;
}

namespace qm {

class TimeUtils {
 public:
  // A label's name is the preference key of its stamp.
  enum class TIME_LABEL : int32_t {
    REWARDED_COLLECT_TIME = 0,  // the coin shop's reward collector and the rewarded chest
    SESSION_TIME = 1,           // start of the play visit reported to analytics
  };

  // Localisation keys of the countdown texts; each text is a pattern with {N:D2} fields.
  static constexpr const char* KEY_CLOCK = "time_countdown_clock";           // "{0:D2}:{1:D2}:{2:D2}"
  static constexpr const char* KEY_HOURS = "time_countdown_hours";           // "{0:D2}H {1:D2}m {2:D2}s"
  static constexpr const char* KEY_MINUTES = "time_countdown_minutes";       // "{0:D2}m {1:D2}s"
  static constexpr const char* KEY_DAY_CLOCK = "time_countdown_day_clock";   // "{0:D2}h {1:D2}m {2:D2}s"

  // The store and the clock must outlive this object.
  TimeUtils(eng::IPreferenceStore& prefs, const eng::IWallClock& clock) : prefs_(prefs), clock_(clock) {}

  // "REWARDED_COLLECT_TIME", "SESSION_TIME"; an unknown value gives "TIME_LABEL_<n>".
  static std::string LabelKey(TIME_LABEL label);

  // Stores a local-clock stamp of now under the label.
  void StoreCurrentTime(TIME_LABEL label);
  // Stores a local-clock stamp of now plus `seconds`.
  void StoreNextTime(TIME_LABEL label, double seconds);
  // Seconds from now until the stored moment; negative once it has passed. When nothing
  // (or "0", or empty text) is stored, a stamp of now is stored first and 0 is returned. Malformed stored
  // text is logged and handled the same way: the timer restarts from now.
  double GetEndTime(TIME_LABEL label);
  // GetEndTime as "{0:D2}h {1:D2}m {2:D2}s" (hours of the day, minutes, seconds).
  std::string GetEndTimeStr(TIME_LABEL label, const eng::Localization& loc);

  // Countdown texts. Every text shows whole seconds truncated towards zero; a moment
  // already passed (negative) or not-a-number shows as zero.
  // "{0:D2}:{1:D2}:{2:D2}": whole hours (not limited to 23), minutes, seconds.
  static std::string ClockText(double seconds, const eng::Localization& loc);
  // The temporary multiplier's timer: "{0:D2}H {1:D2}m {2:D2}s" when the hours part of
  // the day is not 0, else "{0:D2}m {1:D2}s".
  static std::string MultiplierTimerText(double seconds, const eng::Localization& loc);
  // "{0:D2}h {1:D2}m {2:D2}s": hours part of the day (days dropped), minutes, seconds.
  static std::string DayClockText(double seconds, const eng::Localization& loc);

  // Fills a pattern's fields: "{N}" is field N; "{N:Dw}" or "{N:00}" pads it with zeros to
  // w digits (two for "00"); "{{" and "}}" are braces. Anything else, such as a field
  // number with no value, is copied as it stands.
  static std::string FormatFields(std::string_view pattern, std::initializer_list<int64_t> fields);

  // Whole seconds of a countdown: truncated, at least 0, at most about 31 million years.
  static int64_t WholeSeconds(double seconds);

 private:
  // The stamp stored under the label; nothing (logged when malformed) when none can be read.
  std::optional<DateTimeStamp> ReadStamp(TIME_LABEL label) const;

  eng::IPreferenceStore& prefs_;
  const eng::IWallClock& clock_;
};

}  // namespace qm
