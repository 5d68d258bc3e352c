/*
 * Reads the system clock as UTC microseconds and asks the C library for the local zone's offset at
 * that same second.
 */
#include "engine/time/WallClock.h"

#include <ctime>

namespace eng {

WallTime SystemWallClock::Now() const {
  using namespace std::chrono;
  WallTime t;
  t.utcMicros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(t.utcMicros / 1000000);
  std::tm local{};
  localtime_r(&secs, &local);
  t.utcOffsetSeconds = static_cast<int32_t>(local.tm_gmtoff);
  return t;
}

}  // namespace eng
