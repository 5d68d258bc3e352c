#pragma once
// Draws one picture at its object's position. `sprite` is a resource path of a
// picture ("sprites/crates/chest" -> assets/sprites/crates/chest.svg) or an emoji
// sequence ("emoji:1f30d"). Backends draw it; the headless one only keeps it.
#include <string>

#include "engine/core/Object.h"

namespace eng {

class SpriteRenderer final : public Component {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
  Vector2 size{1, 1};  // world units at scale 1
  int sortingOrder = 0;
  bool visible = true;
  // Part of the screen's still backdrop (see Tilemap::backdrop).
  bool backdrop = false;
  // Fallback drawing when the picture cannot be shown (e.g. no emoji font): a disc
  // of `fallbackColor` with `fallbackLabel` on it.
  Color fallbackColor{0.6f, 0.6f, 0.7f, 1};
  std::string fallbackLabel;
};

}  // namespace eng
