/*
 * Keeps the object tree and turns changes in it into component callbacks. Changes to activity,
 * parentage and components move version counters shared through Scene, and cached answers such as
 * activeInHierarchy() hold only while those counters stand still. Callbacks run at once when a
 * component is added, switched or destroyed in a running scene, but Start is queued on the scene
 * and the memory of destroyed objects is freed later by Scene::CollectDestroyed.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace eng {

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  owner_->Changed();
  // Below this point only callbacks are left. A component that is asleep or on an inactive object
  // just keeps the flag, which the scene reads when it wakes the object.
  if (!owner_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on) {
    onEnableCalled_ = true;
    OnEnable();
    // Switching off and on again before the first Start queues the component twice;
    // Scene::StartInOrder skips the second entry because `started_` is set by then.
    if (!started_) owner_->scene().pendingStart_.push_back(this);
  } else if (onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

GameObject::GameObject(std::string name, Scene* scene, GameObject* parent)
    : name_(std::move(name)), scene_(scene), parent_(parent) {}

GameObject::~GameObject() {
  children_.clear();
  // The scene holds raw pointers, so they must leave its lists before the components are freed.
  for (auto& c : components_) scene_->Unregister(c.get());
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

// An empty path gives this object, and empty parts are skipped, so "a//b" equals "a/b". Only the
// first live child of a given name is followed; there is no turning back to a second one.
GameObject* GameObject::FindPath(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    cur = part.empty() ? cur : cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::HierarchyPath() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

bool GameObject::TouchesUi() const {
  // `uiBelow_` covers this object and what lies under it; the walk upwards covers being inside a
  // UI tree.
  if (uiBelow_) return true;
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p->uiRoot_) return true;
  return false;
}

void GameObject::Changed() {
  ++Scene::hierarchyVersion_;
  if (TouchesUi()) ++Scene::uiVersion_;
}

void GameObject::MarkUiSubtree() {
  uiRoot_ = true;
  // Ancestors are marked too, since hiding or moving one of them changes the UI tree below it.
  for (GameObject* p = this; p; p = p->parent_) p->uiBelow_ = true;
  Scene::HierarchyChanged();
}

GameObject& GameObject::CreateChild(std::string name) {
  Changed();
  children_.push_back(std::make_unique<GameObject>(std::move(name), scene_, this));
  return *children_.back();
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under our own subtree
  // Only the world position survives the move; the local rotation and scale stay as they are and
  // now act under the new parent.
  Vector3 world = Position();
  std::unique_ptr<GameObject> self;
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  if (!self) return;
  // Asked before and after the move, because leaving a UI tree changes it as much as entering one.
  const bool leftUi = TouchesUi();
  parent_ = newParent;
  if (uiBelow_)
    for (GameObject* p = newParent; p; p = p->parent_) p->uiBelow_ = true;
  ++Scene::hierarchyVersion_;
  if (leftUi || TouchesUi()) ++Scene::uiVersion_;
  (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));
  SetPosition(world);
}

void GameObject::SetAsLastSibling() {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  if (it == siblings.end() || it + 1 == siblings.end()) return;
  // Moving B in A B C D gives A C D B: the others keep their order.
  std::rotate(it, it + 1, siblings.end());
  ++Scene::hierarchyVersion_;
  if (TouchesUi()) ++Scene::uiVersion_;
}

bool GameObject::activeInHierarchy() const {
  // Anything that changes `active_` or a parent must move the version, or this returns the old
  // answer. The recursion fills the ancestors' caches as well, so siblings asked next stop at
  // their parent.
  if (activeCacheVersion_ == scene_->hierarchyVersion_) return activeCache_;
  activeCache_ = active_ && (!parent_ || parent_->activeInHierarchy());
  activeCacheVersion_ = scene_->hierarchyVersion_;
  return activeCache_;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = on;
  // Must come before the propagation: WakeObject asks activeInHierarchy(), which would otherwise
  // answer from the old cache and skip OnEnable.
  Changed();
  if (parentActive && scene_->running_) PropagateActive(on);
}

void GameObject::PropagateActive(bool becameActive) {
  if (becameActive) {
    if (!active_) return;
    scene_->WakeObject(*this);
    // Goes by index, since a callback may add children and move the list.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(true);
  } else {
    for (auto& c : components_)
      if (c->onEnableCalled_ && !c->destroyed_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
      }
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->active_) children_[i]->PropagateActive(false);
  }
}

void GameObject::Destroy() {
  if (destroyed_) return;
  MarkDestroyed();
  scene_->hasDestroyed_ = true;
}

// Runs OnDisable, then OnDestroy, on this object's components before going down to the children.
// Components that never woke get no OnDestroy. Nothing is freed here, so pointers held during the
// frame still point at live memory.
void GameObject::MarkDestroyed() {
  destroyed_ = true;
  Changed();
  ++scene_->componentsVersion_;
  // By index: a callback may add a component or a child to the dying object
  // (which then goes with it) and move the lists.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->onEnableCalled_) {
      c->onEnableCalled_ = false;
      c->OnDisable();
    }
    c->destroyed_ = true;
    lookups_.clear();  // remembered answers may name it
    if (c->awoken_) c->OnDestroy();
  }
  lookups_.clear();  // the callbacks may have asked again
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->MarkDestroyed();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Changed();
  c->owner_ = this;
  // A remembered "none" would hide the new component from GetComponent.
  lookups_.clear();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (raw->MarksUiTree()) MarkUiSubtree();
  scene_->Register(raw);
  // In a running scene Awake and OnEnable happen inside AddComponent, before the caller gets the
  // reference. Otherwise Scene::Begin wakes the component, or a later activation does.
  if (scene_->running_ && activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have switched the component off or destroyed its object.
    if (raw->enabled_ && !raw->destroyed_) {
      raw->onEnableCalled_ = true;
      raw->OnEnable();
      scene_->pendingStart_.push_back(raw);
    }
  }
}

namespace {
// Scales, then rotates, then translates. The point (1,0,0) under scale 2, rotation 90 and position
// (5,0,0) becomes (2,0,0), then (0,2,0), then about (5,2,0).
Vector3 Apply(const Transform& t, Vector3 p) {
  float rad = t.localRotation * 3.14159265358979f / 180.f;
  float c = std::cos(rad), s = std::sin(rad);
  float x = p.x * t.localScale.x, y = p.y * t.localScale.y;
  return {x * c - y * s + t.localPosition.x, x * s + y * c + t.localPosition.y,
          p.z * t.localScale.z + t.localPosition.z};
}
}  // namespace

Vector3 GameObject::Position() const {
  Vector3 p = transform.localPosition;
  for (const GameObject* o = parent_; o; o = o->parent_) p = Apply(o->transform, p);
  return p;
}

void GameObject::SetPosition(Vector3 world) {
  if (!parent_) {
    transform.localPosition = world;
    return;
  }
  // Invert the parent chain: parent world transform is composed of translate/rotate/scale.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = parent_; o; o = o->parent_) chain.push_back(o);
  Vector3 p = world;
  // Starts at the outermost parent and undoes each step in reverse: translation, rotation, scale.
  // In the example of Apply, (5,2,0) goes back through (0,2,0) and (2,0,0) to (1,0,0).
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = (*it)->transform;
    p = p - t.localPosition;
    float rad = -t.localRotation * 3.14159265358979f / 180.f;
    float c = std::cos(rad), s = std::sin(rad);
    Vector3 r{p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    // A zero scale cannot be undone, so that axis gets 0 instead of a division by zero.
    p = {t.localScale.x != 0 ? r.x / t.localScale.x : 0, t.localScale.y != 0 ? r.y / t.localScale.y : 0,
         t.localScale.z != 0 ? r.z / t.localScale.z : 0};
  }
  transform.localPosition = p;
}

// Multiplies the scales axis by axis and ignores rotation, so a turned object under an unevenly
// scaled parent gets only an approximation.
Vector3 GameObject::LossyScale() const {
  Vector3 s = transform.localScale;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->transform.localScale.x, s.y * o->transform.localScale.y, s.z * o->transform.localScale.z};
  return s;
}

}  // namespace eng
