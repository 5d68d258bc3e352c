/*
 * Routes pointer and key input to widgets, and decides which graphics are drawn, in what order,
 * and which one lies under a point. Drawing order and hit testing share one cached list, refilled
 * when Scene::UiVersion() has changed; hit testing walks it backwards, so what is drawn last is
 * hit first. A press stores the hit graphic with the Selectable and ScrollRect above it, and the
 * later moves and the release act on those stored targets. Once a drag passes the threshold, the
 * Selectable is let go without a click and the ScrollRect takes the rest of the gesture.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/ComponentCast.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace eng {

void UiSystem::Awake() {
  engine().input.SetUiLayer(this);
  overlayId_ = engine().overlays.Add([this](DrawList& list) { Draw(list); }, 100);
}

void UiSystem::OnDestroy() {
  // Another layer may have registered since Awake; only our own registration is withdrawn.
  if (engine().input.UiLayer() == this) engine().input.SetUiLayer(nullptr);
  // The overlay callback captures `this`, so it must be removed before the component goes. An id
  // of 0 means nothing is registered.
  if (overlayId_) engine().overlays.Remove(overlayId_);
  overlayId_ = 0;
}

namespace {
// Every graphic below `o` in drawing order, stopping at nested canvases, which
// draw as canvases of their own.
void Gather(GameObject& o, bool isRoot, std::vector<Graphic*>& out) {
  if (!o.activeSelf() || o.destroyed()) return;
  // Enabled or not, a nested canvas ends the walk. A disabled one is also refused by CanvasShows,
  // so its subtree is not drawn at all.
  if (!isRoot && o.GetComponent<Canvas>()) return;
  for (auto& comp : o.components())
    if (auto* g = ComponentAs<Graphic>(comp.get()); g && g->enabled()) out.push_back(g);
  // An object's own graphics are already in the list, so children draw over their parent and later
  // siblings over earlier ones.
  for (size_t i = 0; i < o.children().size(); ++i) Gather(*o.children()[i], false, out);
}

// A canvas draws only when it and every canvas above it are enabled.
bool CanvasShows(const Canvas& c) {
  if (!c.IsActiveAndEnabled()) return false;
  for (GameObject* p = c.gameObject().parent(); p; p = p->parent())
    if (auto* up = p->GetComponent<Canvas>(); up && !up->enabled()) return false;
  return true;
}
}  // namespace

void UiSystem::CollectDrawList(std::vector<Graphic*>& out) const { out = CachedDrawList(); }

// Returns the member itself, which a later call refills in place after a UI change. Don't hold the
// reference or its pointers across such a change; CollectDrawList gives a copy of the list.
const std::vector<Graphic*>& UiSystem::CachedDrawList() const {
  if (drawCacheVersion_ == Scene::UiVersion()) return drawCache_;
  std::vector<Graphic*>& out = drawCache_;
  out.clear();
  std::vector<Canvas*> canvases;
  auto gather = [&](Scene& s) {
    for (Canvas* c : s.AllOfType<Canvas>())
      if (CanvasShows(*c)) canvases.push_back(c);
  };
  if (Scene* s = engine().scenes.Current()) gather(*s);
  // Persistent canvases are gathered last, so at an equal sortingOrder they draw over those of the
  // current scene.
  gather(engine().scenes.Persistent());
  // A stable sort keeps hierarchy order among canvases of one sorting order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Passing true for isRoot keeps Gather from stopping at the very canvas it starts from.
  for (Canvas* c : canvases) Gather(c->gameObject(), true, out);
  drawCacheVersion_ = Scene::UiVersion();
  return drawCache_;
}

Graphic* UiSystem::RaycastAt(Vector2 px) const {
  RectTransform::LayoutScope layout;
  const std::vector<Graphic*>& list = CachedDrawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    auto* rt = g->gameObject().GetComponent<RectTransform>();
    // A graphic whose groups let raycasts through does not end the search; the ones drawn beneath
    // it still get their chance.
    if (rt && rt->ScreenRect().Contains(px) && GroupBlocksRaycasts(g->gameObject())) return g;
  }
  return nullptr;
}

namespace {
template <class T>
T* InParents(GameObject& o) {
  return o.GetComponentInParent<T>();
}
Vector2 CanvasPos(const Graphic* g, Vector2 px) {
  // Without a graphic or a canvas above it, the position stays in screen pixels.
  Canvas* c = g ? g->gameObject().GetComponentInParent<Canvas>() : nullptr;
  return c ? c->ScreenToCanvas(px) : px;
}
}  // namespace

Graphic* UiSystem::PressHitThisFrame() const {
  if (pressFrame_ != engine().time.FrameCount() || !pressHit_) return nullptr;
  // The UI changed since the press (a dialog closed, a scene went): the target
  // counts only while it is still drawn.
  if (pressUiVersion_ != Scene::UiVersion()) {
    const std::vector<Graphic*>& list = CachedDrawList();
    // The stored pointer is only compared with the list here, not followed, because its graphic
    // may be gone.
    if (std::find(list.begin(), list.end(), pressHit_) == list.end()) pressHit_ = nullptr;
    pressUiVersion_ = Scene::UiVersion();
  }
  return pressHit_;
}

bool UiSystem::HandlePointer(PointerPhase phase, const PointerEventData& e) {
  if (phase == PointerPhase::Down) {
    Graphic* hit = RaycastAt(e.screenPosition);
    pressHit_ = hit;
    pressFrame_ = engine().time.FrameCount();
    pressUiVersion_ = Scene::UiVersion();
    // The miss is already recorded above as a null pressHit_, so PressHitThisFrame reports no hit
    // for this press.
    if (!hit) return false;
    // The search goes upward from the hit graphic, so pressing a picture inside a button presses
    // the button.
    pressed_ = InParents<Selectable>(hit->gameObject());
    // A locked Selectable gets no OnPress, yet the press still counts as taken by the UI and
    // returns true below.
    if (pressed_ && !pressed_->IsInteractable()) pressed_ = nullptr;
    scroll_ = InParents<ScrollRect>(hit->gameObject());
    scrolling_ = false;
    pressPx_ = e.screenPosition;
    if (pressed_) pressed_->OnPress();
    return true;
  }
  if (phase == PointerPhase::Move) {
    // Distance is measured from the press point, not from the last move. With a threshold of 10, a
    // press at (100, 100) becomes a drag at (106, 108), since the length of (6, 8) is 10.
    if (scroll_ && !scrolling_ && (e.screenPosition - pressPx_).Length() >= engine().input.dragThresholdPx) {
      scrolling_ = true;
      if (pressed_) pressed_->OnRelease(false);  // a drag is no click
      pressed_ = nullptr;
      Graphic* g = scroll_->gameObject().GetComponent<Graphic>();
      // The drag begins at the press point, and the Drag call below follows in the same event, so
      // the distance covered before the threshold is passed on too.
      scroll_->BeginDrag(CanvasPos(g, pressPx_));
    }
    if (scrolling_) scroll_->Drag(CanvasPos(scroll_->gameObject().GetComponent<Graphic>(), e.screenPosition));
    return true;
  }
  // Up
  if (scrolling_ && scroll_) scroll_->EndDrag();
  if (pressed_) {
    Graphic* hit = RaycastAt(e.screenPosition);
    // Releasing over a different graphic still counts as inside when it leads up to the same
    // Selectable.
    bool inside = hit && InParents<Selectable>(hit->gameObject()) == pressed_;
    Selectable* s = pressed_;
    // Cleared before OnRelease runs, so code called from there finds no press pending.
    pressed_ = nullptr;
    s->OnRelease(inside);
  }
  scroll_ = nullptr;
  scrolling_ = false;
  return true;
}

bool UiSystem::HandleKey(int key) {
  if (selected && (!selected->IsActiveAndEnabled() || selected->gameObject().destroyed())) selected = nullptr;
  if (key == Key::Enter) {
    if (selected && selected->IsInteractable()) {
      selected->OnSubmit();
      return true;
    }
    return false;
  }
  if (key != Key::Up && key != Key::Down && key != Key::Left && key != Key::Right) return false;
  // The first arrow press only picks a starting widget; it does not also move in the arrow's
  // direction.
  if (!selected) {
    // Start from the first interactable selectable in drawing order.
    std::vector<Graphic*> list;
    CollectDrawList(list);
    for (Graphic* g : list)
      if (auto* s = g->gameObject().GetComponent<Selectable>(); s && s->IsInteractable()) {
        selected = s;
        return true;
      }
    return false;
  }
  // The walk below stops after 64 steps, so links that form a ring of unusable widgets cannot hang
  // it.
  Selectable* next = key == Key::Up     ? selected->selectOnUp
                     : key == Key::Down ? selected->selectOnDown
                     : key == Key::Left ? selected->selectOnLeft
                                        : selected->selectOnRight;
  // Skip neighbours that cannot be used, following the same direction.
  for (int guard = 0; next && !next->IsInteractable() && guard < 64; ++guard)
    next = key == Key::Up     ? next->selectOnUp
           : key == Key::Down ? next->selectOnDown
           : key == Key::Left ? next->selectOnLeft
                              : next->selectOnRight;
  // When the links run out, the old selection stays and the key is reported as not taken.
  if (next) selected = next;
  return next != nullptr;
}

}  // namespace eng
