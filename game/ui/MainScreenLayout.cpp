/*
 * Turns the safe area into insets, first in pixels and then divided by the canvas scale, and
 * applies canvas-space measures to rectangles. Bad input falls back to zero insets or a scale of
 * 1, so callers needn't check.
 */
#include "game/ui/MainScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qm {

SafeInsets SafeInsetsPx(const eng::Screen& screen) {
  const float w = float(std::max(screen.width, 0)), h = float(std::max(screen.height, 0));
  eng::Rect a = screen.safeArea;
  bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.w) && std::isfinite(a.h);
  if (!finite || a.w <= 0 || a.h <= 0) return {};
  float x0 = std::clamp(a.x, 0.f, w), x1 = std::clamp(a.x + a.w, 0.f, w);
  float y0 = std::clamp(a.y, 0.f, h), y1 = std::clamp(a.y + a.h, 0.f, h);
  if (x1 <= x0 || y1 <= y0) return {};
  // On a screen 2400 high, a safe area with y 60 and height 2240 gives bottom 60 and top 100.
  return {x0, y0, w - x1, h - y1};
}

float CanvasScale(const eng::Canvas* canvas) {
  if (!canvas) return 1;
  float k = canvas->ScaleFactor();
  return k > 0 && std::isfinite(k) ? k : 1;
}

SafeInsets SafeInsetsIn(const eng::Screen& screen, const eng::Canvas* canvas) {
  return SafeInsetsPx(screen).Scaled(1 / CanvasScale(canvas));
}

void KeepClearOfSides(eng::RectTransform& rt, const SafeInsets& in) {
  if (rt.anchorMin.x != 0 || rt.anchorMax.x != 1) return;
  rt.sizeDelta.SetX(-(in.left + in.right));
  // Shifts the pivot so each edge lands on its own inset: left 40, right 0 and pivot 0.5 give
  // width -40 and x 20.
  rt.anchoredPosition.SetX(in.left * (1 - rt.pivot.x) - in.right * rt.pivot.x);
}

eng::Vector2 CanvasPosition(const eng::RectTransform& rt) {
  eng::Rect r = rt.CanvasRect();
  return {r.x + r.w * rt.pivot.x, r.y + r.h * rt.pivot.y};
}

void SetCanvasPosition(eng::RectTransform& rt, eng::Vector2 p) {
  eng::Vector2 now = CanvasPosition(rt);
  auto& lp = rt.gameObject().transform.localPosition;
  lp = eng::Vector3{lp.x + (p.x - now.x), lp.y + (p.y - now.y), lp.z};
}

}  // namespace qm
