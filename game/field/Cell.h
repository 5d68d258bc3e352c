#pragma once
// One tile of the field and its kind. Ordinary cells alternate like a
// chessboard; the gold tile, the pay cell and invisible positions never hold
// an element.
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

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

// A field of a cell that reads like its value. Making, changing or dropping
// one moves CellVersion(), so whatever is counted over the cells (the field's
// free cells) knows when it must count again without watching every cell.
template <class T>
class CellSlot {
 public:
  CellSlot() { ++version_; }
  CellSlot(T v) : v_(v) { ++version_; }  // NOLINT: reads and writes like a T
  CellSlot(const CellSlot& o) : v_(o.v_) { ++version_; }
  ~CellSlot() { ++version_; }
  CellSlot& operator=(const CellSlot& o) { return *this = o.v_; }
  CellSlot& operator=(T v) {
    if (v != v_) ++version_;
    v_ = v;
    return *this;
  }
  operator T() const { return v_; }  // NOLINT
  T get() const { return v_; }
  template <class U = T, class = std::enable_if_t<std::is_pointer_v<U>>>
  U operator->() const {
    return v_;
  }

  // Moves with every change of any cell's element or type, and with every cell made or dropped.
  static uint64_t Version() { return version_; }

 private:
  T v_{};
  static inline uint64_t version_ = 1;
};

struct Cell {
  eng::Vector3Int position;  // x = column, y = row (0 = top), z = 0
  CellSlot<CellType> type = CellType::Ground;
  CellSlot<Element*> element = nullptr;  // the element standing here

  Cell() = default;
  Cell(eng::Vector3Int position_, CellType type_) : position(position_), type(type_) {}

  // No element, and an ordinary cell.
  bool IsFree() const { return element.get() == nullptr && IsOrdinaryCellType(type); }
};

// Moves whenever a cell's element or type changes, or a cell is made or dropped.
inline uint64_t CellVersion() { return CellSlot<CellType>::Version() + CellSlot<Element*>::Version(); }

}  // namespace qm
