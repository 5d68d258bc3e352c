#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace eng {

Vector2 ScrollRect::ScrollRange() const {
  auto* view = gameObject().GetComponent<RectTransform>();
  if (!content || !view) return {};
  Vector2 vs = view->Size(), cs = content->Size();
  return {std::max(0.f, cs.x - vs.x), std::max(0.f, cs.y - vs.y)};
}

void ScrollRect::SetContentPosition(Vector2 p) {
  if (!content) return;
  // The content is anchored at the view's top-left: x goes 0 .. -range.x, y 0 .. +range.y.
  Vector2 range = ScrollRange();
  Vector2 cur = content->anchoredPosition;
  if (horizontal) cur.x = std::clamp(p.x, -range.x, 0.f);
  if (vertical) cur.y = std::clamp(p.y, 0.f, range.y);
  content->anchoredPosition = cur;
}

void ScrollRect::ScrollToShow(const RectTransform& target) {
  auto* view = gameObject().GetComponent<RectTransform>();
  if (!content || !view) return;
  const Rect v = view->CanvasRect(), t = target.CanvasRect();
  Vector2 p = content->anchoredPosition;
  const Vector2 centre{t.x + t.w * 0.5f, t.y + t.h * 0.5f};
  if (horizontal && (centre.x < v.x || centre.x > v.x + v.w)) p.x += (v.x + v.w * 0.5f) - centre.x;
  if (vertical && (centre.y < v.y || centre.y > v.y + v.h)) p.y += (v.y + v.h * 0.5f) - centre.y;
  velocity_ = {};
  SetContentPosition(p);
}

void ScrollRect::BeginDrag(Vector2 pos) {
  dragging_ = true;
  last_ = pos;
  velocity_ = {};
  lastTime_ = engine().time.RealTime();
}

void ScrollRect::Drag(Vector2 pos) {
  if (!dragging_ || !content) return;
  Vector2 delta = pos - last_;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  SetContentPosition(content->anchoredPosition + delta);
  double now = engine().time.RealTime();
  double dt = now - lastTime_;
  if (dt > 1e-6) velocity_ = delta * float(1.0 / dt);
  last_ = pos;
  lastTime_ = now;
}

void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (dragging_ || !inertia || !content) return;
  float dt = float(engine().time.UnscaledDeltaTime());
  if (dt <= 0 || (std::abs(velocity_.x) < 1 && std::abs(velocity_.y) < 1)) {
    velocity_ = {};
    return;
  }
  Vector2 before = content->anchoredPosition;
  SetContentPosition(before + velocity_ * dt);
  // Stop at the ends instead of pushing against them.
  if (content->anchoredPosition == before) velocity_ = {};
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
}

void HorizontalLayoutGroup::Layout() {
  // Runs every frame over a strip that mostly stands still: the rows are kept
  // in a list between frames, so a still strip neither allocates nor looks
  // its rows up again. Which rows take part changes only with the hierarchy (a row shown, hidden,
  // added, moved or destroyed), so the list is gathered again only then.
  std::vector<RectTransform*>& items = items_;
  if (itemsVersion_ != Scene::HierarchyVersion()) {
    items.clear();
    for (auto& ch : gameObject().children()) {
      if (!ch->activeSelf() || ch->destroyed()) continue;
      if (auto* rt = ch->GetComponent<RectTransform>()) items.push_back(rt);
    }
    itemsVersion_ = Scene::HierarchyVersion();
    placed_.valid = false;
  }
  if (items.empty()) return;
  float width = 0;
  auto* self = childAlignCenter ? gameObject().GetComponent<RectTransform>() : nullptr;
  if (self) width = self->Size().x;
  // Nothing the places follow moved, and no row was changed since they were
  // put (a row's size or place written by anyone moves its version): placing
  // them again would write what they hold.
  if (placed_.valid && placed_.spacing == spacing && placed_.paddingLeft == paddingLeft &&
      placed_.center == childAlignCenter && placed_.width == width && rowVersions_.size() == items.size()) {
    bool still = true;
    for (size_t i = 0; i < items.size() && still; ++i) still = items[i]->FieldsVersion() == rowVersions_[i];
    if (still) return;
  }
  float total = 0;
  for (RectTransform* rt : items) total += rt->sizeDelta.x;
  total += spacing * float(items.size() - 1);
  float x = paddingLeft;
  if (childAlignCenter) x = ((self ? width : total) - total) * 0.5f;
  // Plain stores: a rectangle is worked out again only when a value differs.
  for (RectTransform* rt : items) {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {x, 0};
    x += rt->sizeDelta.x + spacing;
  }
  rowVersions_.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) rowVersions_[i] = items[i]->FieldsVersion();
  placed_ = {true, spacing, paddingLeft, width, childAlignCenter};
}

}  // namespace eng
