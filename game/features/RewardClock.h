#pragma once
// "Now" for the rewards that accrue on the wall clock (the VIP tile's coins, the
// wheel's free spins), kept in one place so that every such reward reads the
// same moment.
#include "game/economy/DateTimeStamp.h"
#include "engine/time/WallClock.h"

namespace qm {

inline DateTimeStamp RewardNowUtc(const eng::IWallClock& clock) { return DateTimeStamp::NowUtc(clock); }

}  // namespace qm
