#pragma once
// Field rows run downwards on screen: the field's cell (x, y) is drawn at grid cell
// (x, -y, 0), and a grid cell under the pointer maps back the same way.
#include <cstdint>

#include "engine/core/Math.h"

namespace qm {

struct Vector3IntExtension {
  // The same vector with y negated. Negation goes through unsigned arithmetic, so even
  // the most negative y has a defined result (itself) and InverseY(InverseY(v)) == v.
  static constexpr eng::Vector3Int InverseY(eng::Vector3Int v) {
    return {v.x, static_cast<int32_t>(0u - static_cast<uint32_t>(v.y)), v.z};
  }
};

}  // namespace qm
