#pragma once
// "Now" for the VIP tile's coins, which accrue on the wall clock, as UTC stamps: the later of the clock and the game's
// high-water mark, so that a clock turned back stands still at the latest
// moment seen and turning it forward again pays nothing twice. Reading for a
// countdown peeks; storing a moment takes it (and raises the mark).
#include "game/economy/ClockHighWater.h"
#include "game/economy/DateTimeStamp.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
}  // namespace eng

namespace qm {

inline DateTimeStamp RewardNowUtc(eng::IPreferenceStore* prefs, const eng::IWallClock& clock, bool store = false) {
  ClockHighWater marks(prefs, &clock);
  const DateTimeStamp now = store ? marks.Now() : marks.Peek();
  return DateTimeStamp::FromUtcTicks(now.UtcTicks(), StampKind::Utc);
}

}  // namespace qm
