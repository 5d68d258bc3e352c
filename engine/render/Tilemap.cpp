/*
 * Turns tile cells into world positions and measures the painted area, working both out afresh on
 * each call.
 */
#include "engine/render/Tilemap.h"

#include <algorithm>

namespace eng {

Vector3 Tilemap::CellCenterWorld(Vector3Int cell) const {
  Vector3 origin = gameObject().Position();
  Vector3 s = gameObject().LossyScale();
  return {origin.x + (cell.x + tileAnchor.x) * cellSize.x * s.x, origin.y + (cell.y + tileAnchor.y) * cellSize.y * s.y,
          origin.z};
}

bool Tilemap::CellBounds(Vector3Int& min, Vector3Int& max) const {
  if (tiles_.empty()) return false;
  min = max = tiles_.begin()->first;
  for (auto& [c, t] : tiles_) {
    min.x = std::min(min.x, c.x);
    min.y = std::min(min.y, c.y);
    max.x = std::max(max.x, c.x);
    max.y = std::max(max.y, c.y);
  }
  // Tiles at x 0 and 3 give min.x 0 and max.x 4, so max minus min is the width.
  max.x += 1;
  max.y += 1;
  return true;
}

}  // namespace eng
