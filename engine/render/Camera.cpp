/*
 * Converts between screen pixels and world units around the camera object's position, flipping y
 * between the two.
 */
#include "engine/render/Camera.h"

namespace eng {

Vector2 Camera::ScreenToWorld(Vector2 px, const Screen& screen) const {
  float upp = UnitsPerPixel(screen);
  Vector3 c = gameObject().Position();
  return {c.x + (px.x - screen.width * 0.5f) * upp, c.y - (px.y - screen.height * 0.5f) * upp};
}

Vector2 Camera::WorldToScreen(Vector3 world, const Screen& screen) const {
  float upp = UnitsPerPixel(screen);
  // A screen without height gives zero units per pixel, which cannot be divided by.
  if (upp <= 0) return {0, 0};
  Vector3 c = gameObject().Position();
  return {(world.x - c.x) / upp + screen.width * 0.5f, screen.height * 0.5f - (world.y - c.y) / upp};
}

}  // namespace eng
