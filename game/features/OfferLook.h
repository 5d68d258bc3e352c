#pragma once
// The look of the offers in the wheel's and the astronaut's dialogs: a blue
// face for a video, an orange one for coins (grey when they do not suffice),
// and the dark ink of their texts on the cream panel.
#include "engine/core/Math.h"

namespace qm {

inline constexpr eng::Color kOfferCoinsFace{1.0f, 0.56f, 0.15f, 1};
inline constexpr eng::Color kOfferDisabledFace{0.66f, 0.72f, 0.82f, 1};
inline constexpr eng::Color kOfferVideoFace{0.23f, 0.64f, 0.90f, 1};
inline constexpr eng::Color kOfferInk{0.24f, 0.16f, 0.10f, 1};

// The coin button's face for a price the player can or cannot pay.
constexpr eng::Color CoinOfferFace(bool affordable) { return affordable ? kOfferCoinsFace : kOfferDisabledFace; }

}  // namespace qm
