#pragma once
// The wheel's free spins: at most wheelFortuneVideoPerDay in hand, one more each
// period of the wall clock while fewer are in hand (the timer stands still while
// they are full). Count and next due moment live in the save store.
//
// A return after time away adds what came due while away: the spin that was due
// plus one per whole period since, at most the maximum. The clock cannot be
// turned for profit: moved forward it gives at most the maximum, moved back it
// never removes spins and never makes the next one wait longer than a period.
#include <cstdint>

#include "game/economy/DateTimeStamp.h"

namespace eng {
class IWallClock;
}

namespace qm {

class SaveLoad;

class WheelSpinTimer {
 public:
  WheelSpinTimer(SaveLoad* saveLoad, const eng::IWallClock* clock) : saveLoad_(saveLoad), clock_(clock) {}

  int32_t Count() const;
  int32_t Max() const;
  double PeriodSeconds() const;
  // Seconds until the next free spin is due (negative once due).
  double Left() const;

  // Once per start: the spins that came due while the game was away.
  void CatchUp();
  // Every frame: one spin when the due moment has passed; holds the wait to one period.
  void Step();
  // A free spin was used: one less, and a whole period to the next.
  void UseFreeSpin();

 private:
  DateTimeStamp Now() const;
  SaveLoad* saveLoad_ = nullptr;
  const eng::IWallClock* clock_ = nullptr;
};

}  // namespace qm
