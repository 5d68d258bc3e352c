#pragma once
// A price in crystals of one kind: what an element or a tile of the element shop costs.
#include <string>

#include "game/core/ElementTypes.h"

namespace qm {

struct CrystalPrice {
  double value = 0;
  ElementType type = ElementType::Inanimate;

  CrystalPrice() = default;
  CrystalPrice(double value_, ElementType type_) : value(value_), type(type_) {}

  // A price that can be paid: finite and not below 0.
  bool IsValid() const;
  // The amount as the player sees it, in the short number form ("12.3k").
  std::string Text(char decimalSeparator = '.') const;

  bool operator==(const CrystalPrice&) const = default;
};

}  // namespace qm
