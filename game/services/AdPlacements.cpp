/*
 * Maps ad placements to their text names and back through one table, and names the ad types.
 * Unknown input gives an empty name or no placement, so callers must check the result.
 */
#include "game/services/AdPlacements.h"

#include <array>

namespace qm {

namespace {
// A name's position is its placement's number, so entries must stay in the order of the enum.
constexpr std::array<std::string_view, PLACEMENT_COUNT> kNames = {
    "INT_CRYSTAL_SHOP_BONUS_CHEST",
    "INT_MESSAGE_BOX_BONUS_CRATE",
    "INT_MESSAGE_BOX_WHEEL_FORTUNE",
    "INT_LEVEL_UP",
    "INT_CRYSTAL_SHOP_CLOSE",
    "INT_COIN_SHOP_CLOSE",
    "INT_MESSAGE_BOX_BUY_TILE",
    "INT_MESSAGE_BOX_NEW_ELEMENT",
    "INT_IN_GAME_BONUS_CHEST",
    "REW_CRYSTAL_SHOP_COMMODITY_MULTIPLIER_BOOST",
    "REW_CRYSTAL_SHOP_COMMODITY_ELEMENT",
    "REW_MESSAGE_BOX_BONUS_CRATE",
    "REW_MESSAGE_BOX_WHEEL_FORTUNE",
    "REW_LEVEL_UP",
    "REW_OFFLINE_EARNINGS",
    "REW_MESSAGE_BOX_BUY_CELL",
    "REW_ASTRONAUT_BONUS_REWARD_VIDEO",
    "REW_COIN_SHOP_GIFT",
    "BANNER",
};
}  // namespace

std::string_view PlacementName(Placements placement) {
  const auto i = static_cast<int32_t>(placement);
  return i >= 0 && i < PLACEMENT_COUNT ? kNames[static_cast<size_t>(i)] : std::string_view();
}

// Compares whole names, case included, and returns the first match.
std::optional<Placements> PlacementFromName(std::string_view name) {
  for (int32_t i = 0; i < PLACEMENT_COUNT; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<Placements>(i);
  return std::nullopt;
}

std::string_view AdsTypeName(AdsType type) {
  switch (type) {
    case AdsType::interstitial: return "interstitial";
    case AdsType::reward: return "reward";
    case AdsType::banner: return "banner";
  }
  return {};
}

}  // namespace qm
