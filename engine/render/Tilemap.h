#pragma once
// A layer of square tiles on the grid of its object: grid cell (x, y) is centred
// at (x + anchor.x, y + anchor.y) * cellSize in the object's space. Each tile is
// a picture resource path (or a list of frames that loop for animated tiles).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct Tile {
  std::vector<std::string> frames;  // one entry for a still tile
  float frameTime = 0.25f;
  bool operator==(const Tile&) const = default;
};

class Tilemap final : public Component {
 public:
  Vector2 cellSize{1, 1};
  Vector3 tileAnchor{0.5f, 0.5f, 0};
  int sortingOrder = 0;
  Color color{1, 1, 1, 1};
  // Part of the screen's still backdrop (sky, sea, island): a window may compose
  // the backdrop layers at the back of the drawing order into one picture.
  bool backdrop = false;

  void SetTile(Vector3Int cell, const Tile& tile) { tiles_[cell] = tile; }
  void SetTile(Vector3Int cell, const std::string& sprite) { tiles_[cell] = Tile{{sprite}}; }
  void RemoveTile(Vector3Int cell) { tiles_.erase(cell); }
  void ClearAllTiles() { tiles_.clear(); }
  const Tile* GetTile(Vector3Int cell) const {
    auto it = tiles_.find(cell);
    return it == tiles_.end() ? nullptr : &it->second;
  }
  bool HasTile(Vector3Int cell) const { return tiles_.count(cell) != 0; }
  const std::map<Vector3Int, Tile>& tiles() const { return tiles_; }

  // World centre of a grid cell.
  Vector3 CellCenterWorld(Vector3Int cell) const;
  // Bounds of the painted cells in grid cells: min inclusive, max exclusive.
  bool CellBounds(Vector3Int& min, Vector3Int& max) const;

 private:
  std::map<Vector3Int, Tile> tiles_;
};

}  // namespace eng
