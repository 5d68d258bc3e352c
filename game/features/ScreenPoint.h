#pragma once
// Where a UI rectangle's centre is on the screen, in the pixels the currency
// effects fly to (origin bottom-left, y up).
#include "engine/core/Math.h"

namespace eng {
class Engine;
class RectTransform;
}  // namespace eng

namespace qm {

// The centre of `target`, or the screen's centre when there is none.
eng::Vector2 ScreenPointOf(const eng::Engine& engine, const eng::RectTransform* target);

}  // namespace qm
