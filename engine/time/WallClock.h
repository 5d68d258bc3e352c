#pragma once
// "Now" for saved moments: the device's wall clock in UTC and local time.
// Tests and the headless driver use ManualWallClock, which they can move.
#include <chrono>
#include <cstdint>
#include <memory>

namespace eng {

// A moment on the wall clock: microseconds since the Unix epoch (UTC), plus the
// local zone's offset from UTC at that moment.
struct WallTime {
  int64_t utcMicros = 0;
  int32_t utcOffsetSeconds = 0;  // local = utc + offset
  int64_t LocalMicros() const { return utcMicros + int64_t(utcOffsetSeconds) * 1000000; }
};

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual WallTime Now() const = 0;
};

// The real clock of the machine, with the local zone of the C library.
class SystemWallClock final : public IWallClock {
 public:
  WallTime Now() const override;
};

// A clock that only moves when told to; starts at a fixed moment.
class ManualWallClock final : public IWallClock {
 public:
  explicit ManualWallClock(int64_t utcMicros = 1798761600LL * 1000000, int32_t offsetSeconds = 0)
      : now_{utcMicros, offsetSeconds} {}
  WallTime Now() const override { return now_; }
  void Advance(double seconds) { now_.utcMicros += int64_t(seconds * 1e6); }
  void Set(WallTime t) { now_ = t; }
  void SetUtcOffset(int32_t seconds) { now_.utcOffsetSeconds = seconds; }

 private:
  WallTime now_;
};

// A view of a ManualWallClock shared between several users (the script driver
// keeps one clock across restarts of the game in the same process).
class SharedWallClock final : public IWallClock {
 public:
  explicit SharedWallClock(std::shared_ptr<ManualWallClock> clock) : clock_(std::move(clock)) {}
  WallTime Now() const override { return clock_->Now(); }

 private:
  std::shared_ptr<ManualWallClock> clock_;
};

}  // namespace eng
