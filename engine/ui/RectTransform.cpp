#include "engine/ui/RectTransform.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace eng {

const RectTransform::Links& RectTransform::Linked() const {
  if (links_.version != Scene::HierarchyVersion()) {
    links_.own = gameObject().GetComponent<Canvas>();
    links_.canvas = gameObject().GetComponentInParent<Canvas>();
    GameObject* p = gameObject().parent();
    links_.parent = p ? p->GetComponentInParent<RectTransform>() : nullptr;
    links_.version = Scene::HierarchyVersion();
  }
  return links_;
}

Canvas* RectTransform::GetCanvas() const { return Linked().canvas; }

RectTransform* RectTransform::ParentRect() const { return Linked().parent; }

Rect RectTransform::CanvasRect() const {
  Vector2 scale;
  return CanvasRectAndScale(scale);
}

namespace {
struct Remembered {
  Rect rect;
  Vector2 scale;
};
int g_layoutScopes = 0;
std::unordered_map<const RectTransform*, Remembered>& Memo() {
  static std::unordered_map<const RectTransform*, Remembered> memo;
  return memo;
}
}  // namespace

RectTransform::LayoutScope::LayoutScope() { ++g_layoutScopes; }
RectTransform::LayoutScope::~LayoutScope() {
  if (--g_layoutScopes == 0) Memo().clear();
}

Rect RectTransform::CanvasRectAndScale(Vector2& scale) const {
  if (g_layoutScopes > 0) {
    auto it = Memo().find(this);
    if (it != Memo().end()) {
      scale = it->second.scale;
      return it->second.rect;
    }
  }
  Rect r = ComputeRect(scale);
  if (g_layoutScopes > 0) Memo()[this] = {r, scale};
  return r;
}

Rect RectTransform::ComputeRect(Vector2& scale) const {
  if (auto* canvas = Linked().own) {
    scale = {1, 1};
    return canvas->RootRect();  // a canvas's own rectangle is its root
  }
  // The parent's rectangle, and the scale its own and its parents' scales make:
  // sizes and offsets of this rectangle are in the parent's scaled units.
  Rect parent;
  Vector2 k{1, 1};
  if (RectTransform* p = ParentRect()) {
    parent = p->CanvasRectAndScale(k);
    Vector3 ps = p->gameObject().transform.localScale;
    if (!p->Linked().own) k = {k.x * ps.x, k.y * ps.y};
  } else if (Canvas* c = GetCanvas()) {
    parent = c->RootRect();
  } else {
    parent = {0, 0, float(engine().screen.width), float(engine().screen.height)};
  }
  float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
  float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
  Vector3 s = gameObject().transform.localScale;
  // Anchored spans already carry the parent's scale; fixed sizes take it here.
  float w = (maxX - minX) * s.x + sizeDelta.x * k.x * s.x;
  float h = (maxY - minY) * s.y + sizeDelta.y * k.y * s.y;
  // The anchored position is the pivot's offset from the anchors' reference point.
  float refX = minX + (maxX - minX) * pivot.x, refY = minY + (maxY - minY) * pivot.y;
  float px = refX + (anchoredPosition.x + gameObject().transform.localPosition.x) * k.x;
  float py = refY + (anchoredPosition.y + gameObject().transform.localPosition.y) * k.y;
  scale = k;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::ScreenRect() const {
  Canvas* c = GetCanvas();
  Rect r = CanvasRect();
  if (!c) return {r.x, float(engine().screen.height) - r.y - r.h, r.w, r.h};
  return c->ToScreen(r);
}

float Canvas::ScaleFactor() const {
  const Screen& s = engine().screen;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.width <= 0 || s.height <= 0) return 1;
  float lw = std::log2(s.width / referenceResolution.x);
  float lh = std::log2(s.height / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

Rect Canvas::RootRect() const {
  const Screen& s = engine().screen;
  float k = ScaleFactor();
  Rect area = useSafeArea ? s.safeArea : Rect{0, 0, float(s.width), float(s.height)};
  if (area.w <= 0 || area.h <= 0) area = {0, 0, float(s.width), float(s.height)};
  return {area.x / k, area.y / k, area.w / k, area.h / k};
}

Rect Canvas::ToScreen(Rect r) const {
  float k = ScaleFactor();
  float h = float(engine().screen.height);
  return {r.x * k, h - (r.y + r.h) * k, r.w * k, r.h * k};
}

Vector2 Canvas::ScreenToCanvas(Vector2 px) const {
  float k = ScaleFactor();
  float h = float(engine().screen.height);
  return {px.x / k, (h - px.y) / k};
}

}  // namespace eng
