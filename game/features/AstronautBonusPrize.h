#pragma once
// The astronaut's prizes: designer assets in "astronaut_prizes/", each a gold
// chest or a temporary income multiplier.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class DataAssets;
}

namespace qm {

enum class eAstronautPrizeType : int32_t { GoldChest = 0, MultiplyerBooster = 1 };

struct AstronautBonusPrize {
  eAstronautPrizeType PrizeType = eAstronautPrizeType::GoldChest;
  std::string icon;
  std::string title_key;
  float duration = 0;  // seconds of the multiplier
  std::string durationDescription;
  float value = 0;     // the multiplier (its whole part)
  std::string valueDescription;
};

// Every prize of the folder in file name order; a malformed file, an unknown type
// or a multiplier without a positive value and duration is reported by its file
// and left out.
std::vector<AstronautBonusPrize> LoadAstronautPrizes(const eng::DataAssets& assets,
                                                     const std::string& folder = "astronaut_prizes");

}  // namespace qm
