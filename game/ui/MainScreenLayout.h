#pragma once
// Shared measures of the main screen's layout: the screen's orientation, the
// safe area's insets on each side (screen pixels, or canvas units of a canvas),
// and the canvas-space position of a rectangle's pivot, which the footer
// buttons move between while the element shop is open.
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace eng {
class Canvas;
class RectTransform;
class GameObject;
}  // namespace eng

namespace qm {

// Landscape means wider than high; a square screen counts as portrait.
inline bool IsLandscape(const eng::Screen& s) { return s.width > s.height; }

// How far the safe area stands in from each edge of the screen. The engine's
// safe area has its origin at the bottom-left, so `bottom` is its y and `top`
// what is left above it. A safe area that is empty or reaches outside the screen
// is clipped to the screen; none at all means the whole screen.
struct SafeInsets {
  float left = 0, bottom = 0, right = 0, top = 0;
  SafeInsets Scaled(float k) const { return {left * k, bottom * k, right * k, top * k}; }
};
SafeInsets SafeInsetsPx(const eng::Screen& screen);
// The insets in the units of `canvas` (pixels when it is null).
SafeInsets SafeInsetsIn(const eng::Screen& screen, const eng::Canvas* canvas);
// Pixels per canvas unit of `canvas` (1 when null).
float CanvasScale(const eng::Canvas* canvas);

// A rectangle stretched across its parent (anchors 0 to 1 horizontally) is
// narrowed to keep clear of side notches; any other is left alone.
void KeepClearOfSides(eng::RectTransform& rt, const SafeInsets& insets);

// The pivot of `rt` in canvas units (origin bottom-left), as a player sees it.
eng::Vector2 CanvasPosition(const eng::RectTransform& rt);
// Moves `rt` (through its local position, so anchors and fitters are left alone)
// until its pivot stands at `p`.
void SetCanvasPosition(eng::RectTransform& rt, eng::Vector2 p);

}  // namespace qm
