#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace eng {

void RectTransform::Relink() const {
  links_.own = gameObject().GetComponent<Canvas>();
  links_.canvas = gameObject().GetComponentInParent<Canvas>();
  GameObject* p = gameObject().parent();
  links_.parent = p ? p->GetComponentInParent<RectTransform>() : nullptr;
  links_.parentIsCanvas = links_.parent && links_.parent->gameObject().GetComponent<Canvas>();
  links_.version = links_.canvas ? Scene::UiVersion() : Scene::HierarchyVersion();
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

Rect RectTransform::ComputeRect(Vector2& scale) const {
  const Links& links = Linked();
  if (Canvas* canvas = links.own) {
    scale = {1, 1};
    return canvas->RootRect();  // a canvas's own rectangle is its root
  }
  // The parent's rectangle, and the scale its own and its parents' scales make:
  // sizes and offsets of this rectangle are in the parent's scaled units.
  Rect parent;
  Vector2 k{1, 1};
  if (RectTransform* p = links.parent) {
    parent = p->CanvasRectAndScale(k);
    if (!links.parentIsCanvas) {
      const Vector3& ps = p->gameObject().transform.localScale;
      k = {k.x * ps.x, k.y * ps.y};
    }
  } else if (Canvas* c = links.canvas) {
    parent = c->RootRect();
  } else {
    parent = {0, 0, float(engine().screen.width), float(engine().screen.height)};
  }
  scale = k;
  // The same inputs as last time give the same rectangle. They are compared bit
  // for bit, a word at a time: a NaN never matches, so it is worked out again.
  const Transform& t = gameObject().transform;
  Inputs in;
  in.f = {anchorMin.x,       anchorMin.y,       anchorMax.x,       anchorMax.y,       pivot.x,
          pivot.y,           anchoredPosition.x, anchoredPosition.y, sizeDelta.x,       sizeDelta.y,
          t.localPosition.x, t.localPosition.y, t.localScale.x,    t.localScale.y,    parent.x,
          parent.y,          parent.w,          parent.h,          k.x,               k.y};
  if (hasLast_ && in.SameAs(lastInputs_)) return lastRect_;

  float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
  float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
  const Vector3 s = t.localScale;
  // Anchored spans already carry the parent's scale; fixed sizes take it here.
  float w = (maxX - minX) * s.x + sizeDelta.x * k.x * s.x;
  float h = (maxY - minY) * s.y + sizeDelta.y * k.y * s.y;
  // The anchored position is the pivot's offset from the anchors' reference point.
  float refX = minX + (maxX - minX) * pivot.x, refY = minY + (maxY - minY) * pivot.y;
  float px = refX + (anchoredPosition.x + t.localPosition.x) * k.x;
  float py = refY + (anchoredPosition.y + t.localPosition.y) * k.y;
  lastInputs_ = in;
  lastRect_ = {px - w * pivot.x, py - h * pivot.y, w, h};
  hasLast_ = true;
  return lastRect_;
}

bool RectTransform::Inputs::SameAs(const Inputs& o) const {
  static_assert(sizeof(f) % sizeof(uint64_t) == 0);
  uint64_t a[sizeof(f) / 8], b[sizeof(f) / 8];
  std::memcpy(a, f.data(), sizeof(a));
  std::memcpy(b, o.f.data(), sizeof(b));
  uint64_t diff = 0;
  for (size_t i = 0; i < sizeof(a) / 8; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

Rect RectTransform::ScreenRect() const {
  Canvas* c = GetCanvas();
  Rect r = CanvasRect();
  if (!c) return {r.x, float(engine().screen.height) - r.y - r.h, r.w, r.h};
  return c->ToScreen(r);
}

float Canvas::ScaleFactor() const {
  const Screen& s = engine().screen;
  ScaleKey key{s.width, s.height, referenceResolution, matchWidthOrHeight, extraScale};
  if (hasScale_ && key == scaleKey_) return scale_;
  float k = 1;
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && s.width > 0 && s.height > 0) {
    float lw = std::log2(s.width / referenceResolution.x);
    float lh = std::log2(s.height / referenceResolution.y);
    k = std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
  }
  if (extraScale > 0 && std::isfinite(extraScale)) k *= extraScale;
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
