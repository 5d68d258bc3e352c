#pragma once
// The game's palette for dialog faces and texts.
#include "engine/core/Math.h"

namespace qm::palette {

inline constexpr eng::Color ACTION{0.204f, 0.765f, 0.369f, 1};   // green: take, buy, OK
inline constexpr eng::Color VIDEO{0.231f, 0.643f, 0.902f, 1};    // blue
inline constexpr eng::Color PREMIUM{1.0f, 0.557f, 0.149f, 1};    // orange: coins
inline constexpr eng::Color DANGER{0.941f, 0.322f, 0.294f, 1};   // red: close, no
inline constexpr eng::Color NAVY{0.090f, 0.290f, 0.502f, 1};     // frames, dark pills
inline constexpr eng::Color LOCKED{0.663f, 0.722f, 0.816f, 1};   // grey
inline constexpr eng::Color GOLD{1.0f, 0.839f, 0.353f, 1};
inline constexpr eng::Color INK{0.24f, 0.16f, 0.10f, 1};         // dark text on cream

}  // namespace qm::palette
