/*
 * Finds a rectangle's centre and flips it from y down to y up.
 */
#include "game/features/ScreenPoint.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace qm {

eng::Vector2 ScreenPointOf(const eng::Engine& engine, const eng::RectTransform* target) {
  const float h = static_cast<float>(engine.screen.height);
  if (!target) return {static_cast<float>(engine.screen.width) * 0.5f, h * 0.5f};
  const eng::Rect r = target->ScreenRect();
  // Height 1000, y 100 and h 40 give 1000 - 120 = 880.
  return {r.x + r.w * 0.5f, h - (r.y + r.h * 0.5f)};
}

}  // namespace qm
