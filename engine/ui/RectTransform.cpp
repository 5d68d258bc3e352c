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
  cache_.epoch = 0;  // new links: the answer must be checked against them
}

Canvas* RectTransform::GetCanvas() const { return Linked().canvas; }

RectTransform* RectTransform::ParentRect() const { return Linked().parent; }

Rect RectTransform::CanvasRect() const { return Resolve().rect; }

Rect RectTransform::CanvasRectAndScale(Vector2& scale) const {
  const Result& r = Resolve();
  scale = r.scale;
  return r.rect;
}

namespace {
int g_layoutScopes = 0;
uint64_t g_scope = 0;          // a new one for every outermost scope
bool g_scopeFroze = false;     // a frozen answer older than the layout was used in this scope
uint64_t g_resultVersions = 0;  // hands out every result version

// The layout epoch: moves with every change that can move any rectangle (a
// tracked field, the UI tree, the screen). While it stands still every
// rectangle answers from what it remembers.
struct EpochState {
  uint64_t writes = 0;
  uint64_t ui = 0;
  const Engine* engine = nullptr;
  Screen screen;
  uint64_t epoch = 1;
};
EpochState g_epoch;

uint64_t LayoutEpoch(const Engine& e) {
  EpochState& s = g_epoch;
  if (TrackOwner::LayoutWrites() != s.writes || Scene::UiVersion() != s.ui || &e != s.engine ||
      !detail::SameBits(e.screen, s.screen)) {
    s.writes = TrackOwner::LayoutWrites();
    s.ui = Scene::UiVersion();
    s.engine = &e;
    s.screen = e.screen;
    ++s.epoch;
  }
  return s.epoch;
}

struct Placed {
  Rect rect;
  Vector2 scale, childScale;
};
}  // namespace

RectTransform::LayoutScope::LayoutScope() {
  if (g_layoutScopes++ == 0) {
    ++g_scope;
    g_scopeFroze = false;
  }
}
RectTransform::LayoutScope::~LayoutScope() {
  // Rectangles checked in the scope against frozen answers of their parents
  // must be checked again once the scope is over.
  if (--g_layoutScopes == 0 && g_scopeFroze) TrackOwner::LayoutChanged();
}

// Places a rectangle in its parent's rectangle; `k` is the scale the parents
// make here (sizes and offsets of this rectangle are in the parent's scaled units).
static Placed Place(const RectTransform& rt, Rect parent, Vector2 k) {
  const Transform& t = rt.gameObject().transform;
  const Vector2 anchorMin = rt.anchorMin, anchorMax = rt.anchorMax, pivot = rt.pivot;
  const Vector2 anchoredPosition = rt.anchoredPosition, sizeDelta = rt.sizeDelta;
  float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
  float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
  const Vector3 s = t.localScale;
  // Anchored spans already carry the parent's scale; fixed sizes take it here.
  float w = (maxX - minX) * s.x + sizeDelta.x * k.x * s.x;
  float h = (maxY - minY) * s.y + sizeDelta.y * k.y * s.y;
  // The anchored position is the pivot's offset from the anchors' reference point.
  float refX = minX + (maxX - minX) * pivot.x, refY = minY + (maxY - minY) * pivot.y;
  const Vector3 lp = t.localPosition;
  float px = refX + (anchoredPosition.x + lp.x) * k.x;
  float py = refY + (anchoredPosition.y + lp.y) * k.y;
  return {{px - w * pivot.x, py - h * pivot.y, w, h}, k, {k.x * s.x, k.y * s.y}};
}

Rect RectTransform::RootArea() const {
  if (Canvas* c = links_.canvas) return c->RootRect();
  return {0, 0, float(engine().screen.width), float(engine().screen.height)};
}

const RectTransform::Result& RectTransform::Resolve() const {
  if (g_layoutScopes > 0 && memo_.scope == g_scope) {
    if (memo_.epoch != g_epoch.epoch) g_scopeFroze = true;
    return memo_.result;
  }
  return ResolveAt(LayoutEpoch(engine()));
}

// As Resolve, in a layout epoch already looked up (the parents of a rectangle
// being checked are asked in the same one).
const RectTransform::Result& RectTransform::ResolveAt(uint64_t epoch) const {
  if (g_layoutScopes > 0 && memo_.scope == g_scope) {
    if (memo_.epoch != g_epoch.epoch) g_scopeFroze = true;
    return memo_.result;
  }
  if (!cache_.valid || cache_.epoch != epoch || !LinksCurrent()) Validate(epoch);
  if (g_layoutScopes > 0) memo_ = {g_scope, epoch, result_};
  return result_;
}

void RectTransform::Validate(uint64_t epoch) const {
  const Links& links = Linked();
  Transform& t = gameObject().transform;
  t.FeedLayout();
  const uint64_t own = tracker_.Version() + t.Version();
  Placed placed;
  if (Canvas* canvas = links.own) {
    // A canvas's own rectangle is its root; its children take no scale of its object.
    placed = {canvas->RootRect(), {1, 1}, {1, 1}};
  } else if (RectTransform* p = links.parent) {
    const Result& parent = p->ResolveAt(epoch);
    // Unchanged fields in an unchanged parent: the same rectangle. Result
    // versions are never shared between rectangles, so a new parent differs.
    if (cache_.valid && cache_.own == own && cache_.parent == parent.version) {
      cache_.epoch = epoch;
      return;
    }
    cache_.parent = parent.version;
    placed = Place(*this, parent.rect, parent.childScale);
  } else {
    cache_.parent = 0;
    placed = Place(*this, RootArea(), {1, 1});
  }
  cache_.own = own;
  cache_.epoch = epoch;
  const bool same = cache_.valid && detail::SameBits(placed.rect, result_.rect) &&
                    detail::SameBits(placed.scale, result_.scale) &&
                    detail::SameBits(placed.childScale, result_.childScale);
  if (!same) result_ = {placed.rect, placed.scale, placed.childScale, ++g_resultVersions};
  cache_.valid = true;
}

Rect RectTransform::FreshCanvasRect(Vector2* parentScale) const {
  // The same walk as Resolve, with nothing remembered.
  struct Walk {
    static Placed Of(const RectTransform& rt) {
      Canvas* own = rt.gameObject().GetComponent<Canvas>();
      if (own) return {own->RootRect(), {1, 1}, {1, 1}};
      GameObject* po = rt.gameObject().parent();
      RectTransform* p = po ? po->GetComponentInParent<RectTransform>() : nullptr;
      if (p) {
        Placed parent = Of(*p);
        return Place(rt, parent.rect, parent.childScale);
      }
      Canvas* c = rt.gameObject().GetComponentInParent<Canvas>();
      const Screen& s = rt.engine().screen;
      return Place(rt, c ? c->RootRect() : Rect{0, 0, float(s.width), float(s.height)}, {1, 1});
    }
  };
  const Placed placed = Walk::Of(*this);
  if (parentScale) *parentScale = placed.scale;
  return placed.rect;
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
  if (extraScale > 0 && std::isfinite(float(extraScale))) k *= extraScale;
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
