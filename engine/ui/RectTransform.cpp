#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace eng {

const RectTransform::Links& RectTransform::Linked() const {
  // Below a canvas only changes of the UI tree can move the links; a rectangle
  // outside every canvas watches the whole hierarchy.
  const uint64_t version = links_.canvas ? Scene::UiVersion() : Scene::HierarchyVersion();
  if (links_.version != version) {
    links_.own = gameObject().GetComponent<Canvas>();
    links_.canvas = gameObject().GetComponentInParent<Canvas>();
    GameObject* p = gameObject().parent();
    links_.parent = p ? p->GetComponentInParent<RectTransform>() : nullptr;
    links_.parentIsCanvas = links_.parent && links_.parent->gameObject().GetComponent<Canvas>();
    links_.version = links_.canvas ? Scene::UiVersion() : Scene::HierarchyVersion();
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
int g_layoutScopes = 0;
uint64_t g_layoutEpoch = 0;  // a new one for every outermost scope
}  // namespace

RectTransform::LayoutScope::LayoutScope() {
  if (g_layoutScopes++ == 0) ++g_layoutEpoch;
}
RectTransform::LayoutScope::~LayoutScope() { --g_layoutScopes; }

Rect RectTransform::CanvasRectAndScale(Vector2& scale) const {
  if (g_layoutScopes > 0 && memo_.epoch == g_layoutEpoch) {
    scale = memo_.scale;
    return memo_.rect;
  }
  Rect r = ComputeRect(scale);
  if (g_layoutScopes > 0) memo_ = {g_layoutEpoch, r, scale};
  return r;
}

// Bit for bit: a value that differs in any way (even a NaN for a NaN) is
// worked out again.
bool RectTransform::Same(const Inputs& a, const Inputs& b) {
  static_assert(sizeof(Inputs) == 22 * sizeof(float), "floats only, no padding");
  return std::memcmp(&a, &b, sizeof(Inputs)) == 0;
}

Rect RectTransform::ComputeRect(Vector2& scale) const {
  const Links& links = Linked();
  if (Canvas* canvas = links.own) {
    scale = {1, 1};
    return canvas->RootRect();  // a canvas's own rectangle is its root
  }
  // The parent's rectangle, and the scale its own and its parents' scales make:
  // sizes and offsets of this rectangle are in the parent's scaled units.
  Inputs in{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
            gameObject().transform.localPosition, gameObject().transform.localScale, {}, {1, 1}};
  Vector2& k = in.parentScale;
  if (RectTransform* p = links.parent) {
    in.parent = p->CanvasRectAndScale(k);
    Vector3 ps = p->gameObject().transform.localScale;
    if (!links.parentIsCanvas) k = {k.x * ps.x, k.y * ps.y};
  } else if (Canvas* c = links.canvas) {
    in.parent = c->RootRect();
  } else {
    in.parent = {0, 0, float(engine().screen.width), float(engine().screen.height)};
  }
  scale = k;
  if (hasLast_ && Same(in, lastInputs_)) return lastRect_;

  const Rect& parent = in.parent;
  float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
  float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
  Vector3 s = in.localScale;
  // Anchored spans already carry the parent's scale; fixed sizes take it here.
  float w = (maxX - minX) * s.x + sizeDelta.x * k.x * s.x;
  float h = (maxY - minY) * s.y + sizeDelta.y * k.y * s.y;
  // The anchored position is the pivot's offset from the anchors' reference point.
  float refX = minX + (maxX - minX) * pivot.x, refY = minY + (maxY - minY) * pivot.y;
  float px = refX + (anchoredPosition.x + in.localPosition.x) * k.x;
  float py = refY + (anchoredPosition.y + in.localPosition.y) * k.y;
  lastInputs_ = in;
  lastRect_ = {px - w * pivot.x, py - h * pivot.y, w, h};
  hasLast_ = true;
  return lastRect_;
}

Rect RectTransform::ScreenRect() const {
  Canvas* c = GetCanvas();
  Rect r = CanvasRect();
  if (!c) return {r.x, float(engine().screen.height) - r.y - r.h, r.w, r.h};
  return c->ToScreen(r);
}

float Canvas::ScaleFactor() const {
  const Screen& s = engine().screen;
  ScaleKey key{s.width, s.height, referenceResolution, matchWidthOrHeight};
  if (hasScale_ && key == scaleKey_) return scale_;
  float k = 1;
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && s.width > 0 && s.height > 0) {
    float lw = std::log2(s.width / referenceResolution.x);
    float lh = std::log2(s.height / referenceResolution.y);
    k = std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
  }
  scaleKey_ = key;
  scale_ = k;
  hasScale_ = true;
  return k;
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
