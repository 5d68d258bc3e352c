/*
 * Turns queued key and pointer events into per-frame state and calls on world objects. Dispatch
 * handles the keys first, then routes the pointer events in the order they came. One press is
 * tracked at a time: its Down fixes whether the UI or a world object owns it, and later Move and
 * Up events with the same pointer id go to that owner. The edge flags build up until
 * ClearFrameEdges runs, so game code must read them before that.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace eng {

// The absolute scale keeps the box valid on a mirrored object: width 2 at scale -3 reaches 3 units
// to each side. The edges count as inside, and the offset is not scaled.
bool Collider2D::Contains(Vector2 world) const {
  Vector3 p = gameObject().Position();
  Vector3 s = gameObject().LossyScale();
  float hw = size.x * std::abs(s.x) * 0.5f, hh = size.y * std::abs(s.y) * 0.5f;
  float cx = p.x + offset.x, cy = p.y + offset.y;
  return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
}

void Input::PushPointer(PointerPhase phase, int pointerId, Vector2 screenPx, int button) {
  queue_.push_back({phase, pointerId, screenPx, button});
}

void Input::PushKey(int key, bool down) { keyQueue_.push_back({key, down}); }

void Input::ClearFrameEdges() {
  down_.clear();
  pressedThisFrame_ = false;
  rightPressedThisFrame_ = false;
  touchesBegan_ = 0;
}

void Input::Reset() {
  pressed_ = Press{};
  queue_.clear();
}

template <class F>
void Input::Send(GameObject* target, F&& f) {
  if (!target || target->destroyed()) return;
  // Indexing and reading the size again each round keeps the loop valid if a handler adds
  // components, which could invalidate an iterator.
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    if (auto* h = dynamic_cast<IPointerHandler*>(c); h && c->IsActiveAndEnabled()) f(*h);
  }
}

GameObject* Input::HitTest(Engine& engine, Vector2 world) const {
  Scene* scene = engine.scenes.Current();
  if (!scene) return nullptr;
  GameObject* best = nullptr;
  int bestPriority = 0;
  float bestZ = 0;
  for (Collider2D* c : scene->AllOfType<Collider2D>()) {
    if (!c->IsActiveAndEnabled() || !c->Contains(world)) continue;
    // Only touch areas whose object reacts to the pointer can be hit.
    bool handles = false;
    for (auto& comp : c->gameObject().components())
      if (dynamic_cast<IPointerHandler*>(comp.get())) handles = true;
    if (!handles) continue;
    float z = c->gameObject().Position().z;
    // Higher priority wins, then the smaller z; on a full tie the area found first stays. Priority
    // 1 at z 5 beats priority 0 at z 0.
    if (!best || c->priority > bestPriority || (c->priority == bestPriority && z < bestZ)) {
      best = &c->gameObject();
      bestPriority = c->priority;
      bestZ = z;
    }
  }
  return best;
}

void Input::Route(Engine& engine, const Queued& q) {
  lastPointer_ = q.px;
  PointerEventData e;
  e.pointerId = q.id;
  e.button = q.button;
  e.screenPosition = q.px;
  Camera* cam = engine.MainCamera();
  e.worldPosition = cam ? cam->ScreenToWorld(q.px, engine.screen) : q.px;

  if (q.phase == PointerPhase::Down) {
    // The edges and the touch count are recorded before the check for a running press, so a second
    // finger still counts here though it gets no calls.
    if (q.button == 1) rightPressedThisFrame_ = true; else pressedThisFrame_ = true;
    ++touchesBegan_;
    if (pressed_.active) {
      if (!multiTouchEnabled) return;  // a second finger is ignored
      return;
    }
    pressed_ = Press{};
    pressed_.active = true;
    pressed_.id = q.id;
    e.pressScreenPosition = e.screenPosition;
    e.pressWorldPosition = e.worldPosition;
    pressed_.data = e;
    if (ui_ && ui_->HandlePointer(PointerPhase::Down, e)) {
      pressed_.toUi = true;
      return;
    }
    pressed_.target = HitTest(engine, e.worldPosition);
    Send(pressed_.target, [&](IPointerHandler& h) { h.OnPointerDown(e); });
    return;
  }

  // Moves without a press, and events of other pointers, end here having only updated the last
  // pointer position.
  if (!pressed_.active || q.id != pressed_.id) return;
  e.pressScreenPosition = pressed_.data.pressScreenPosition;
  e.pressWorldPosition = pressed_.data.pressWorldPosition;
  e.dragging = pressed_.data.dragging;

  if (pressed_.toUi) {
    if (ui_) ui_->HandlePointer(q.phase, e);
    if (q.phase == PointerPhase::Up) pressed_ = Press{};
    return;
  }

  if (q.phase == PointerPhase::Move) {
    // Measured from where the press began, not from the previous event. With a threshold of 12,
    // going from x 100 to 112 starts the drag, and the same event then sends OnDrag too.
    if (!e.dragging && (e.screenPosition - e.pressScreenPosition).Length() >= dragThresholdPx) {
      e.dragging = pressed_.data.dragging = true;
      Send(pressed_.target, [&](IPointerHandler& h) { h.OnBeginDrag(e); });
    }
    if (e.dragging) Send(pressed_.target, [&](IPointerHandler& h) { h.OnDrag(e); });
    return;
  }

  // Up
  GameObject* target = pressed_.target;
  bool dragging = e.dragging;
  // Cleared before the callbacks, so handlers already see the pointer as released; the target and
  // drag state were copied out first.
  pressed_ = Press{};
  if (dragging) Send(target, [&](IPointerHandler& h) { h.OnEndDrag(e); });
  Send(target, [&](IPointerHandler& h) { h.OnPointerUp(e); });
  // A click needs a press that never became a drag and a release over the same topmost object.
  if (!dragging && target && HitTest(engine, e.worldPosition) == target)
    Send(target, [&](IPointerHandler& h) { h.OnPointerClick(e); });
}

void Input::Dispatch(Engine& engine) {
  for (auto& [key, isDown] : keyQueue_) {
    if (isDown) {
      // A repeated down event for a held key sets no new edge, but the UI still receives it.
      if (!held_.count(key)) down_.insert(key);
      held_.insert(key);
      if (ui_) ui_->HandleKey(key);
    } else {
      held_.erase(key);
    }
  }
  keyQueue_.clear();
  std::vector<Queued> events;
  // Swapping the queue out means events pushed by a handler wait for the next Dispatch instead of
  // growing the vector being walked.
  events.swap(queue_);
  for (const auto& q : events) Route(engine, q);
}

}  // namespace eng
