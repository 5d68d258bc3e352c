/*
 * Tells whether a crystal price is finite and not negative, and shortens its amount for display.
 */
#include "game/economy/CrystalPrice.h"

#include <cmath>

#include "game/economy/DoubleExtension.h"

namespace qm {

bool CrystalPrice::IsValid() const { return std::isfinite(value) && value >= 0; }

std::string CrystalPrice::Text(char decimalSeparator) const {
  return DoubleExtension::ToShortenedString(value, decimalSeparator);
}

}  // namespace qm
