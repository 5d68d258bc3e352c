#include "game/ui/DialogFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace qm {

namespace {

void Grow(eng::Rect& into, bool& any, const eng::Rect& r) {
  if (!(r.w > 0 && r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  if (!any) {
    into = r;
    any = true;
    return;
  }
  float x0 = std::min(into.x, r.x), y0 = std::min(into.y, r.y);
  float x1 = std::max(into.x + into.w, r.x + r.w), y1 = std::max(into.y + into.h, r.y + r.h);
  into = {x0, y0, x1 - x0, y1 - y0};
}

void Visit(const eng::GameObject& o, eng::Rect& into, bool& any) {
  for (const auto& child : o.children()) {
    const eng::GameObject& c = *child;
    if (!c.activeSelf()) continue;
    // The dim behind the panel reaches past the screen on purpose.
    if (c.name() == "btnCloseBG" || c.name() == "background") continue;
    if (auto* rt = c.GetComponent<eng::RectTransform>()) Grow(into, any, rt->CanvasRect());
    if (c.GetComponent<eng::ScrollRect>()) continue;  // its contents scroll inside it
    Visit(c, into, any);
  }
}

}  // namespace

eng::Rect DialogExtent(const eng::GameObject& window) {
  eng::Rect r{};
  bool any = false;
  if (auto* rt = window.GetComponent<eng::RectTransform>()) Grow(r, any, rt->CanvasRect());
  Visit(window, r, any);
  return r;
}

float FitDialogToSafeArea(eng::Canvas& canvas, eng::GameObject& window) {
  // Measured as the dialog rests: no extra scale, the panel at its own scale.
  canvas.extraScale = 1;
  const eng::Vector3 scale = window.transform.localScale;
  window.transform.localScale = {1, 1, 1};
  const eng::Rect root = canvas.RootRect();
  const eng::Rect need = DialogExtent(window);
  window.transform.localScale = scale;
  const float cx = root.x + root.w / 2, cy = root.y + root.h / 2;
  // The dialog stays centred, so the side that reaches furthest from the centre decides.
  const float halfW = std::max(cx - need.x, need.x + need.w - cx);
  const float halfH = std::max(cy - need.y, need.y + need.h - cy);
  float k = 1;
  if (halfW > 0) k = std::min(k, root.w * DIALOG_MAX_WIDTH / (2 * halfW));
  if (halfH > 0) k = std::min(k, root.h * DIALOG_MAX_HEIGHT / (2 * halfH));
  if (!(k > 0) || !std::isfinite(k)) k = 1;
  canvas.extraScale = k;
  return k;
}

}  // namespace qm
