#pragma once
// The names of every advert request of the game (the member name goes to the
// advert network as the placement and to analytics as "ShowFrom"), and the
// advert formats as analytics name them ("AdType").
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

enum class Placements : int32_t {
  INT_CRYSTAL_SHOP_BONUS_CHEST = 0,   // bonus chest bought in the element shop, forced
  INT_MESSAGE_BOX_BONUS_CRATE = 1,    // not requested
  INT_MESSAGE_BOX_WHEEL_FORTUNE = 2,  // not requested
  INT_LEVEL_UP = 3,                   // not requested
  INT_CRYSTAL_SHOP_CLOSE = 4,         // not requested
  INT_COIN_SHOP_CLOSE = 5,            // not requested
  INT_MESSAGE_BOX_BUY_TILE = 6,       // not requested
  INT_MESSAGE_BOX_NEW_ELEMENT = 7,    // not requested
  INT_IN_GAME_BONUS_CHEST = 8,        // bonus chest slot on the field, forced
  REW_CRYSTAL_SHOP_COMMODITY_MULTIPLIER_BOOST = 9,
  REW_CRYSTAL_SHOP_COMMODITY_ELEMENT = 10,
  REW_MESSAGE_BOX_BONUS_CRATE = 11,
  REW_MESSAGE_BOX_WHEEL_FORTUNE = 12,
  REW_LEVEL_UP = 13,
  REW_OFFLINE_EARNINGS = 14,
  REW_MESSAGE_BOX_BUY_CELL = 15,
  REW_ASTRONAUT_BONUS_REWARD_VIDEO = 16,
  REW_COIN_SHOP_GIFT = 17,
  BANNER = 18,  // not used: the game shows no banner
};

inline constexpr int32_t PLACEMENT_COUNT = 19;

// The member name ("REW_LEVEL_UP"); "" for a number that is no member.
std::string_view PlacementName(Placements placement);
std::optional<Placements> PlacementFromName(std::string_view name);

enum class AdsType : int32_t { interstitial = 0, reward = 1, banner = 2 };

// "interstitial", "reward", "banner"; "" for any other number.
std::string_view AdsTypeName(AdsType type);

}  // namespace qm
