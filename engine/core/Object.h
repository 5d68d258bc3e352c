#pragma once
// Scene objects and their components. A scene holds a tree of named objects;
// each carries components with the usual lifecycle: all objects of a freshly
// loaded scene wake, then all start, then every frame updates. Components with a
// lower ExecutionOrder() wake, start and update before the others.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace eng {

class Engine;
class GameObject;
class Scene;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Lower runs first (wake, start, update). The registry uses a very low value.
  virtual int ExecutionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override Update or LateUpdate is left out of
  // that pass after its first frame: the base versions mark it. Overrides must
  // therefore not call Component::Update()/LateUpdate() (they do nothing).
  virtual void Update() { skipUpdate_ = true; }
  virtual void LateUpdate() { skipLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Application notices, sent to every active component.
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

  // True for a component that makes its object's subtree a UI tree (a canvas):
  // the object is marked as soon as the component is added (GameObject::MarkUiSubtree).
  virtual bool MarksUiTree() const { return false; }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool onEnableCalled_ = false;
  bool skipUpdate_ = false;
  bool skipLateUpdate_ = false;
};

// Where an object stands relative to its parent. Position and scale are
// tracked: rectangles on the object remember their answer until they change.
struct Transform {
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform& o) {
    localPosition = o.localPosition;
    localScale = o.localScale;
    localRotation = o.localRotation;
    return *this;
  }

  TrackedVector3 localPosition{tracker_, {}};
  TrackedVector3 localScale{tracker_, {1, 1, 1}};
  float localRotation = 0;  // degrees about z

  // Moves with every change of the position or the scale.
  uint64_t Version() const { return tracker_.Version(); }
  // A rectangle reads this transform: its changes move TrackOwner::LayoutWrites() from now on.
  void FeedLayout() { tracker_.FeedLayout(); }
  bool FeedsLayout() const { return tracker_.FeedsLayout(); }

 private:
  TrackOwner tracker_{false};
};

class GameObject {
 public:
  GameObject(std::string name, Scene* scene, GameObject* parent);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  Scene& scene() const { return *scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* FindChild(std::string_view name) const;
  // "a/b/c" below this object.
  GameObject* FindPath(std::string_view path) const;
  // Names from the outermost parent down to this object, joined by "/".
  std::string HierarchyPath() const;

  // Moves this object under `newParent` (nullptr: the scene root).
  void SetParent(GameObject* newParent);
  // Moves the object behind its siblings (drawn last, laid out last).
  void SetAsLastSibling();

  GameObject& CreateChild(std::string name);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Declares this object's subtree a UI tree (a canvas does so for its own):
  // changes in it, or above it, move Scene::UiVersion().
  void MarkUiSubtree();

  // Marks the object and its subtree for destruction at the end of the frame.
  void Destroy();
  bool destroyed() const { return destroyed_; }

  Transform transform;
  Vector3 Position() const;  // world position
  void SetPosition(Vector3 world);
  Vector3 LossyScale() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  // The first live component that is a T. Answers are remembered per type until
  // a component is added or the object is destroyed: the UI and the field ask
  // the same objects for the same types every frame.
  template <class T>
  T* GetComponent() const {
    const std::type_info* key = &typeid(T);
    for (const Lookup& l : lookups_)
      if (l.type == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
        found = t;
        break;
      }
    lookups_.push_back({key, const_cast<std::remove_const_t<T>*>(found)});
    return found;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its subtree, depth first, parents before children.
  template <class F>
  void Visit(F&& f, bool includeInactive = true) {
    if (!includeInactive && !active_) return;
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(f, includeInactive);
  }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool becameActive);
  void MarkDestroyed();
  // Records a change of activity, components or existence of this object.
  void Changed();
  bool TouchesUi() const;

  std::string name_;
  Scene* scene_;
  GameObject* parent_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  bool active_ = true;
  bool destroyed_ = false;
  bool uiRoot_ = false;   // MarkUiSubtree was called here
  bool uiBelow_ = false;  // this object or one below it is (or was) a UI root
  // activeInHierarchy() is asked for every component every frame: it is cached
  // and recomputed only after the scene's hierarchy changed.
  mutable uint64_t activeCacheVersion_ = 0;
  mutable bool activeCache_ = false;
};

}  // namespace eng
