#pragma once
// The orthographic 2-D camera: its object's position is the view centre and
// `orthographicSize` is half the visible height in world units.
#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace eng {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0.45f, 0.75f, 0.9f, 1};

  // Screen pixels have their origin at the top-left (y down), as the backend reports them.
  Vector2 ScreenToWorld(Vector2 screenPx, const Screen& screen) const;
  Vector2 WorldToScreen(Vector3 world, const Screen& screen) const;
  // World units per screen pixel.
  float UnitsPerPixel(const Screen& screen) const {
    return screen.height > 0 ? 2 * orthographicSize / float(screen.height) : 0;
  }
};

}  // namespace eng
