#pragma once
// What the game knows of the device's screen: its size in pixels, the safe area
// (the part not covered by notches and system bars), orientation and density.
#include "engine/core/Math.h"

namespace eng {

enum class Orientation { Portrait, Landscape };

struct Screen {
  int width = 720;
  int height = 1280;
  Rect safeArea{0, 0, 720, 1280};  // pixels, origin at the bottom-left like the world
  float dpi = 160;
  Orientation orientation() const { return height >= width ? Orientation::Portrait : Orientation::Landscape; }
  bool operator==(const Screen&) const = default;
};

}  // namespace eng
