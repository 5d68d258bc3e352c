#pragma once
// The wheel of fortune's prizes: one designer asset per prize in "prizes/",
// one prize of each type, shown on the wheel's six segments in type order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/ElementTypes.h"

namespace eng {
class DataAssets;
}

namespace qm {

class BoostManager;

// What `seconds` of the player's boosted income of a kind are worth now (the
// booster manager's last time-warp figure is left as it was).
double IncomeWorth(BoostManager* boost, ElementType kind, float seconds);

// Stored by number; the segments are sorted by it.
enum class eFortunePrizeType : int32_t {
  OrangeCrystals = 0,     // inanimate crystals: `duration` seconds of that income
  TimeWarpBooster = 1,    // a time warp of `duration` seconds
  MultiplyerBooster = 2,  // an income multiplier of `value` for `duration` seconds
  Chest = 3,              // a gold chest
  GreenCrystals = 4,      // living crystals: `duration` seconds of that income
  Coins = 5,              // `value` coins, the jackpot
};
constexpr int32_t FORTUNE_PRIZE_TYPES = 6;

std::optional<eFortunePrizeType> FortunePrizeTypeFromInt(int64_t value);
const char* FortunePrizeTypeName(eFortunePrizeType type);

struct WheelFortunePrize {
  eFortunePrizeType PrizeType = eFortunePrizeType::Coins;
  std::string icon;     // the picture on the wheel's segment
  std::string iconBig;  // the picture in the prize panel
  std::string title_key;
  std::string description_key;
  float duration = 0;  // seconds
  std::string durationDescription;
  float value = 0;     // multiplier or coins; worked out at run time for the crystal prizes
  std::string valueDescription;
  float weight = 0;    // not read by the draw

  // The built-in prize of a type, used when the designer data lacks it.
  static WheelFortunePrize Default(eFortunePrizeType type);
};

// Loads "prizes/" in file name order: one prize per type, in type order. A file
// that is malformed, has an unknown type, repeats a type, or a duration of 0 or
// less where the duration matters, is reported by its file; a type that no file
// gives is reported and takes its built-in prize, so the wheel always has six.
std::array<WheelFortunePrize, FORTUNE_PRIZE_TYPES> LoadWheelFortunePrizes(const eng::DataAssets& assets,
                                                                         const std::string& folder = "prizes");

}  // namespace qm
