#pragma once
// A scene: a tree of objects with their components, woken and started as a
// whole when it is loaded, then updated every frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"

namespace eng {

class Scene {
 public:
  Scene(std::string name, Engine* engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  bool running() const { return running_; }

  GameObject& CreateObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // The object at a full path "root/child/..." (nullptr when absent).
  GameObject* FindPath(std::string_view path) const;
  // Objects whose path ends with `suffix` at a name boundary ("Dialog/btnX1" matches
  // "Canvas/Dialog/btnX1"). Inactive objects included.
  std::vector<GameObject*> FindBySuffix(std::string_view suffix) const;

  // The first component of type T in hierarchy order. When there is none, the
  // deferred builds run (see DeferBuild) and it is looked for again.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = FindBuiltObjectOfType<T>(includeInactive);
    if (!found && !deferred_.empty()) {
      BuildAllDeferred();
      found = FindBuiltObjectOfType<T>(includeInactive);
    }
    return found;
  }
  // As FindObjectOfType among the objects built so far, never building deferred ones.
  template <class T>
  T* FindBuiltObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    for (auto& r : roots_) {
      r->Visit(
          [&](GameObject& o) {
            if (found || o.destroyed()) return;
            if (!includeInactive && !o.activeInHierarchy()) return;
            if (auto* t = o.GetComponent<T>()) found = t;
          },
          true);
      if (found) break;
    }
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    BuildAllDeferred();
    std::vector<T*> out;
    for (auto& r : roots_)
      r->Visit(
          [&](GameObject& o) {
            if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) return;
            for (auto& c : o.components())
              if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
          },
          true);
    return out;
  }

  // Every live component of type T (active or not), in hierarchy order. The list
  // is kept until components are added or removed, so asking often is cheap;
  // callers filter by activity themselves. Deferred builds are not run: this is
  // the engine's per-frame view of what stands.
  template <class T>
  const std::vector<T*>& AllOfType() const {
    auto& entry = typeCache_[std::type_index(typeid(T))];
    if (!entry.items) entry.items = std::make_shared<std::vector<T*>>();
    auto& items = *std::static_pointer_cast<std::vector<T*>>(entry.items);
    if (entry.version != componentsVersion_) {
      items.clear();
      for (auto& r : roots_)
        r->Visit([&](GameObject& o) {
          if (o.destroyed()) return;
          for (auto& c : o.components())
            if (auto* t = ComponentAs<T>(c.get())) items.push_back(t);
        });
      entry.version = componentsVersion_;
    }
    return items;
  }

  // --- Deferred building. Objects that nobody needs yet (the rows of a dialog
  // that has not been shown) can be built later: `build` runs when its owner
  // asks (BuildDeferred), or at the latest when something looks objects up by
  // path (FindPath, FindBySuffix) or by type (FindObjectsOfType, a
  // FindObjectOfType that finds nothing), so that every lookup sees the scene as
  // if everything had been built at once. Builds run oldest first; a build may
  // defer more. A scene that shuts down forgets them.
  void DeferBuild(const void* owner, std::function<void()> build);
  // Runs the deferred builds of `owner` now (nothing when it has none).
  void BuildDeferred(const void* owner);
  // Forgets the deferred builds of `owner` (an owner going away).
  void CancelDeferredBuild(const void* owner);
  // Runs every deferred build now.
  void BuildAllDeferred() const;
  bool HasDeferredBuild(const void* owner) const;
  size_t DeferredBuildCount() const { return deferred_.size(); }
  // Starts now, in execution order, the components within `root`'s subtree that
  // woke and wait for their Start: objects built in the middle of a frame that
  // must be whole before it goes on (as if they had been built with the scene).
  void StartSubtreeNow(GameObject& root);

  // Wakes every active object, then starts every enabled component.
  void Begin();
  // One frame: pending starts, then Update of every active component.
  void Update();
  void LateUpdate();
  // Removes what was destroyed during the frame.
  void CollectDestroyed();
  // Destroys every object (OnDestroy) without collecting; the scene is dead after it.
  void Shutdown();

  // Calls `f` on every started, active and enabled component, in execution order.
  template <class F>
  void Broadcast(F&& f) {
    std::vector<Component*> order;
    SortedComponents(order);
    for (Component* c : order)
      if (c->started() && c->IsActiveAndEnabled()) f(*c);
  }

  // A number that changes whenever any object's activity, parent, components,
  // enabled state or existence changes, in any scene: caches of what the
  // hierarchy holds compare it to know when to look again.
  static uint64_t HierarchyVersion() { return hierarchyVersion_; }
  static void HierarchyChanged() {
    ++hierarchyVersion_;
    ++uiVersion_;
  }
  // As HierarchyVersion, but moved only by changes that can touch a UI tree: in
  // or above a subtree marked as UI (GameObject::MarkUiSubtree), a move into or
  // out of one, a move between scenes or a HierarchyChanged() call. The field's
  // objects coming, going and changing cells leave it alone, so the UI's caches
  // survive them.
  static uint64_t UiVersion() { return uiVersion_; }

  // Moves a root object (and its subtree) into another scene (surviving a scene change).
  void MoveRootTo(GameObject& root, Scene& other);

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component* c);
  void Unregister(Component* c);
  void WakeObject(GameObject& o);
  void StartPending();  // awake + onEnable of an object that became active
  void StartInOrder(std::vector<Component*>& starts);  // sorted by execution order, each not yet started
  void SortedComponents(std::vector<Component*>& out) const;

  std::string name_;
  Engine* engine_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // every live component, in creation order
  std::vector<Component*> pendingStart_;
  bool running_ = false;
  bool dead_ = false;
  bool hasDestroyed_ = false;
  bool tearingDown_ = false;  // the destructor runs: components leave all at once
  // Bumped whenever activity or parenthood changes in any scene (one counter for
  // all, so an object moved between scenes never meets a matching stale number).
  static inline uint64_t hierarchyVersion_ = 1;
  static inline uint64_t uiVersion_ = 1;
  mutable std::vector<Component*> sorted_;
  mutable uint64_t sortedVersion_ = 0;
  // One frame pass (Update or LateUpdate). `takers` are the components, in
  // execution order, that have not shown that they leave the pass alone; it is
  // rebuilt only when components come or go. `list` holds the takers that are
  // active and enabled, rebuilt from `takers` when the hierarchy changes.
  struct Pass {
    std::vector<Component*> takers, list;
    uint64_t sortedFor = ~0ull;  // sortedVersion_ the takers were taken at
    uint64_t builtAt = 0;        // hierarchy version the list was built at
  };
  Pass updatePass_, lateUpdatePass_;
  template <class F>
  void RunPass(Pass& pass, bool Component::*skip, F&& call);
  // Components added or removed (or objects destroyed) since the scene began.
  uint64_t componentsVersion_ = 1;
  struct TypeEntry {
    uint64_t version = 0;
    std::shared_ptr<void> items;  // a std::vector<T*>
  };
  mutable std::unordered_map<std::type_index, TypeEntry> typeCache_;
  mutable bool sortedDirty_ = true;
  struct Deferred {
    const void* owner;
    std::function<void()> build;
  };
  mutable std::vector<Deferred> deferred_;
};

}  // namespace eng
