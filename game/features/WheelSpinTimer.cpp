#include "game/features/WheelSpinTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "game/core/GameConfig.h"
#include "game/persistence/SaveLoad.h"

namespace qm {

// The plain clock: behind the high-water mark a clock moved back would lock the
// free spins for as long as it was moved; the one-period hold below keeps it fair.
DateTimeStamp WheelSpinTimer::Now() const { return clock_ ? DateTimeStamp::NowUtc(*clock_) : DateTimeStamp(); }

int32_t WheelSpinTimer::Count() const { return saveLoad_ ? saveLoad_->LoadUnusedSpinLeft() : 0; }

int32_t WheelSpinTimer::Max() const {
  const GameConfig* config = saveLoad_ ? saveLoad_->config() : nullptr;
  return config ? std::max<int32_t>(config->wheelFortuneVideoPerDay, 0) : 0;
}

double WheelSpinTimer::PeriodSeconds() const { return saveLoad_ ? saveLoad_->SpinPeriodSeconds() : 8 * 3600.0; }

double WheelSpinTimer::Left() const {
  if (!saveLoad_) return 0;
  return DateTimeStamp::SecondsBetween(Now(), saveLoad_->LoadNextSpinTime());
}

void WheelSpinTimer::CatchUp() {
  if (!saveLoad_ || !clock_) return;
  const DateTimeStamp due = saveLoad_->LoadNextSpinTime();
  const int32_t max = Max();
  if (due.IsMinValue()) {  // never stored: a full hand
    saveLoad_->SaveUnusedSpins(max);
    return;
  }
  const double left = DateTimeStamp::SecondsBetween(Now(), due);
  if (left > 0) {
    // A clock moved back makes the wait look longer than a period: hold it to one.
    if (left > PeriodSeconds()) saveLoad_->SaveNextSpinTime();
    return;
  }
  const double periods = std::floor(-left / PeriodSeconds());
  const int32_t stored = Count();
  const double total = static_cast<double>(stored) + 1 + periods;
  const int32_t count = total >= max ? max : static_cast<int32_t>(total);
  eng::Log::Trace("WHEEL FORTUNE: " + std::to_string(stored) + " free spins stored, " + std::to_string(count) +
                  " after the time away");
  saveLoad_->SaveUnusedSpins(count);
  saveLoad_->SaveNextSpinTime();
}

void WheelSpinTimer::Step() {
  if (!saveLoad_ || !clock_) return;
  if (Count() >= Max()) return;  // full: the timer stands still
  const double left = Left();
  if (left <= 0) {
    saveLoad_->IncreaseUnusedSpins();
    saveLoad_->SaveNextSpinTime();
  } else if (left > PeriodSeconds()) {
    saveLoad_->SaveNextSpinTime();
  }
}

void WheelSpinTimer::UseFreeSpin() {
  if (!saveLoad_) return;
  saveLoad_->DecreaseUnusedSpins();
  saveLoad_->SaveNextSpinTime();
}

}  // namespace qm
