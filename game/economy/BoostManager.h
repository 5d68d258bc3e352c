#pragma once
// The income boosters: a constant multiplier (bought, lasts for ever) and a
// temporary one (won, runs out). Multipliers add: the income factor is the
// larger of 1 and their sum.
#include <algorithm>
#include <cstdint>

#include "engine/core/Object.h"

namespace qm {

class BoostManager : public eng::Component {
 public:
  int32_t constantMultiplier = 0;   // never below 0
  int32_t temporaryMultiplier = 0;  // 0 when none runs

  int32_t ConstantMultiplier() const { return constantMultiplier; }
  int32_t TemporaryMultiplier() const { return temporaryMultiplier; }
  // The larger of 1 and constant + temporary.
  int32_t TotalMultiplier() const {
    int64_t sum = static_cast<int64_t>(constantMultiplier) + temporaryMultiplier;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 1, INT32_MAX));
  }
};

}  // namespace qm
