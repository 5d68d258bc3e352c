#pragma once
// One tile of the field and its kind. Ordinary cells alternate like a
// chessboard; the gold tile, the pay cell and invisible positions never hold
// an element.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace qm {

class Element;

// Stored by number in "field_types".
enum class CellType : int32_t {
  Ground = 0,     // crates dropped here hold inanimate elements
  Grass = 1,      // crates dropped here hold living elements
  Gold = 2,       // the VIP tile
  PayCell = 3,    // the next cell to buy, in the alternative look
  Invisible = 4,  // a position that is not drawn and holds nothing
};

constexpr std::optional<CellType> CellTypeFromInt(int64_t value) {
  if (value < 0 || value > 4) return std::nullopt;
  return static_cast<CellType>(value);
}

// The chessboard type of an ordinary cell at column x, row y: (x + y) mod 2.
constexpr CellType ChessboardCellType(int32_t x, int32_t y) {
  return ((static_cast<int64_t>(x) + y) % 2 + 2) % 2 == 0 ? CellType::Ground : CellType::Grass;
}

constexpr bool IsOrdinaryCellType(CellType type) { return type == CellType::Ground || type == CellType::Grass; }

struct Cell {
  eng::Vector3Int position;  // x = column, y = row (0 = top), z = 0
  CellType type = CellType::Ground;
  Element* element = nullptr;  // the element standing here

  Cell() = default;
  Cell(eng::Vector3Int position_, CellType type_) : position(position_), type(type_) {}

  // No element, and an ordinary cell.
  bool IsFree() const { return element == nullptr && IsOrdinaryCellType(type); }
};

}  // namespace qm
