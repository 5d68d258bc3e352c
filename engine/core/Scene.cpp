/*
 * Drives the component lifecycle for one tree of objects. Components enter a flat list through
 * Register; Begin wakes and enables them, and `pendingStart_` holds them until StartPending runs
 * their Start, ahead of the Update pass. The two frame passes work from cached lists, rebuilt when
 * the component list or the shared hierarchy version has moved. Destruction has two stages:
 * objects are marked during the frame, and CollectDestroyed frees them once no pass is running.
 * Builds can be deferred per owner, and path lookups run them first.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace eng {

Scene::Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Scene::~Scene() {
  // The OnDestroy callbacks need the whole tree still in memory, so they run before anything is
  // freed.
  if (!dead_) Shutdown();
  // Every component goes at once: the objects need not take theirs off the
  // list one by one (a search and a shift each, for thousands of them).
  tearingDown_ = true;
  components_.clear();
  pendingStart_.clear();
  roots_.clear();
}

GameObject& Scene::CreateObject(std::string name) {
  ++hierarchyVersion_;  // a new root holds no UI tree yet
  roots_.push_back(std::make_unique<GameObject>(std::move(name), this, nullptr));
  return *roots_.back();
}

// Roots that share a name are tried in turn until one holds the rest of the path. Deferred objects
// are built first, or the lookup would miss them.
GameObject* Scene::FindPath(std::string_view path) const {
  BuildAllDeferred();
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->destroyed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (auto* o = r->FindPath(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindBySuffix(std::string_view suffix) const {
  BuildAllDeferred();
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    r->Visit([&](GameObject& o) {
      if (o.destroyed()) return;
      std::string path = o.HierarchyPath();
      if (path.size() < suffix.size()) return;
      if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return;
      // The match must begin at a whole name: "b/c" fits "a/b/c" but not "a/xb/c".
      if (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/') out.push_back(&o);
    });
  return out;
}

void Scene::DeferBuild(const void* owner, std::function<void()> build) {
  if (dead_ || !build) return;
  deferred_.push_back(Deferred{owner, std::move(build)});
}

void Scene::BuildDeferred(const void* owner) {
  // Taken out first: a build may defer more, or ask for other builds.
  std::vector<std::function<void()>> mine;
  for (auto it = deferred_.begin(); it != deferred_.end();) {
    if (it->owner == owner) {
      mine.push_back(std::move(it->build));
      it = deferred_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& build : mine) build();
}

void Scene::CancelDeferredBuild(const void* owner) {
  deferred_.erase(std::remove_if(deferred_.begin(), deferred_.end(), [owner](const Deferred& d) { return d.owner == owner; }),
                  deferred_.end());
}

bool Scene::HasDeferredBuild(const void* owner) const {
  return std::any_of(deferred_.begin(), deferred_.end(), [owner](const Deferred& d) { return d.owner == owner; });
}

void Scene::BuildAllDeferred() const {
  if (!deferred_.empty() && !dead_) Log::Trace("SCENE: " + name_ + ": deferred objects built for a lookup");
  // The entry is moved out and erased before it runs, because a build may defer more and change
  // the list. The loop goes on until those are built too.
  while (!deferred_.empty() && !dead_) {
    Deferred next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    next.build();
  }
}

// Starts the waiting components under `root` without waiting for the next Update. It repeats
// because a Start may wake others in the subtree; components elsewhere stay queued.
void Scene::StartSubtreeNow(GameObject& root) {
  auto within = [&root](const Component* c) {
    for (const GameObject* o = &c->gameObject(); o; o = o->parent())
      if (o == &root) return true;
    return false;
  };
  while (true) {
    std::vector<Component*> mine;
    for (Component* c : pendingStart_)
      if (within(c)) mine.push_back(c);
    if (mine.empty()) return;
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), within), pendingStart_.end());
    StartInOrder(mine);
  }
}

void Scene::Register(Component* c) {
  components_.push_back(c);
  ++componentsVersion_;
  sortedDirty_ = true;
}

void Scene::Unregister(Component* c) {
  // In the destructor the lists are already empty, so the search would be wasted.
  if (tearingDown_) return;
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  sortedDirty_ = true;
  ++componentsVersion_;
  // A component freed while waiting for its Start would leave a dangling pointer here.
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c), pendingStart_.end());
}

// The stable sort keeps registration order among equal ExecutionOrder() values. Callers get a
// copy, so callbacks that add components do not disturb the loop over it.
void Scene::SortedComponents(std::vector<Component*>& out) const {
  if (sortedDirty_) {
    // Tells both passes that their own lists come from an older order.
    ++sortedVersion_;
    sorted_ = components_;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](Component* a, Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    sortedDirty_ = false;
  }
  out = sorted_;
}

// Awake runs once in a component's life, OnEnable each time the object comes back, and Start is
// queued only if it has not run yet.
void Scene::WakeObject(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    // Activity is asked again because Awake may have switched the object off.
    if (c->enabled_ && !c->onEnableCalled_ && !c->destroyed_ && o.activeInHierarchy()) {
      c->onEnableCalled_ = true;
      c->OnEnable();
      if (!c->started_) pendingStart_.push_back(c);
    }
  }
}

void Scene::Begin() {
  if (running_) return;
  // Set before the first Awake, so that components added by a callback wake through
  // GameObject::Attach; they are not in the `order` copy taken below.
  running_ = true;
  // Wake phase: every component of an active object, in execution order.
  std::vector<Component*> order;
  SortedComponents(order);
  for (Component* c : order) {
    if (c->destroyed_ || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
  }
  // A second loop, so the first OnEnable finds the components of active objects already awake.
  // Those enabled meanwhile by a callback are skipped.
  for (Component* c : order) {
    if (c->destroyed_ || !c->awoken_ || !c->enabled_ || c->onEnableCalled_ || !c->owner_->activeInHierarchy())
      continue;
    c->onEnableCalled_ = true;
    c->OnEnable();
    pendingStart_.push_back(c);
  }
  // Start phase, in execution order.
  StartPending();
}

void Scene::StartPending() {
  // Components woken by a Start are started in the same call, before any Update.
  while (!pendingStart_.empty()) {
    std::vector<Component*> starts;
    // Swapped out because a Start may push onto `pendingStart_` while the batch is being walked.
    starts.swap(pendingStart_);
    StartInOrder(starts);
  }
}

void Scene::StartInOrder(std::vector<Component*>& starts) {
  std::stable_sort(starts.begin(), starts.end(),
                   [](Component* a, Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
  for (Component* c : starts) {
    // One that is inactive now is dropped from the queue; SetEnabled or WakeObject queues it again
    // when it comes back.
    if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

void Scene::Update() {
  StartPending();
  RunPass(updatePass_, &Component::skipUpdate_, [](Component& c) { c.Update(); });
}

void Scene::LateUpdate() {
  RunPass(lateUpdatePass_, &Component::skipLateUpdate_, [](Component& c) { c.LateUpdate(); });
}

// Works with two cached lists: `takers` has the components that still want this pass, in execution
// order, and `list` has those of them that are active now. A change of activity rebuilds only the
// second and needs no sorting.
template <class F>
void Scene::RunPass(Pass& pass, bool Component::*skip, F&& call) {
  std::vector<Component*>& list = pass.list;
  if (pass.sortedFor != sortedVersion_ || sortedDirty_) {
    std::vector<Component*> all;
    SortedComponents(all);
    pass.takers.clear();
    for (Component* c : all)
      if (!(c->*skip)) pass.takers.push_back(c);
    pass.sortedFor = sortedVersion_;
    // Makes the active list follow the new takers.
    pass.builtAt = 0;
  }
  if (pass.builtAt != hierarchyVersion_) {
    list.clear();
    for (Component* c : pass.takers)
      if (!(c->*skip) && c->IsActiveAndEnabled()) list.push_back(c);
    pass.builtAt = hierarchyVersion_;
  }
  // Pointers stay valid for the whole frame: destroyed components are only
  // freed by CollectDestroyed at the end of it, and only this pass changes the
  // list. Everything on it was active and enabled when it was built; it is asked
  // again only once something in the hierarchy changed during the pass.
  const uint64_t builtAt = hierarchyVersion_;
  bool dropped = false;
  Component* const* items = list.data();
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    // A component enabled during Update can be on the LateUpdate list before its Start has run; it
    // waits for the next frame.
    if (c->*skip || !c->started_) continue;
    if (hierarchyVersion_ != builtAt && !c->IsActiveAndEnabled()) continue;
    call(*c);
    // The base Update() and LateUpdate() set the flag, so a component that does not override them
    // is called once and then leaves both lists.
    dropped |= c->*skip;
  }
  if (dropped) {
    auto left = [&](Component* c) { return c->*skip; };
    list.erase(std::remove_if(list.begin(), list.end(), left), list.end());
    pass.takers.erase(std::remove_if(pass.takers.begin(), pass.takers.end(), left), pass.takers.end());
  }
}

void Scene::CollectDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweep =
      [&](std::vector<std::unique_ptr<GameObject>>& list) {
        // Erasing a destroyed object frees its whole subtree, and the destructors unregister the
        // components. Only survivors are searched further.
        list.erase(std::remove_if(list.begin(), list.end(), [](auto& o) { return o->destroyed(); }), list.end());
        for (auto& o : list) {
          sweep(o->children_);
          auto gone = std::remove_if(o->components_.begin(), o->components_.end(), [this](auto& c) {
            if (!c->destroyed_) return false;
            Unregister(c.get());
            return true;
          });
          // Remembered lookups may point at a component that is about to be freed.
          if (gone != o->components_.end()) o->lookups_.clear();
          o->components_.erase(gone, o->components_.end());
        }
      };
  sweep(roots_);
}

void Scene::Shutdown() {
  if (dead_) return;
  // Set first, so that lookups and DeferBuild calls made from OnDestroy build nothing new in a
  // dying scene.
  dead_ = true;
  deferred_.clear();
  // Components already destroyed are passed over, so none gets OnDestroy twice. The objects stay
  // allocated until the destructor.
  for (auto& r : roots_) r->MarkDestroyed();
  running_ = false;
}

// Ownership and registrations move together, without any lifecycle callback. An object that is not
// a root of this scene is left alone.
void Scene::MoveRootTo(GameObject& root, Scene& other) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() != &root) continue;
    std::unique_ptr<GameObject> moved = std::move(*it);
    roots_.erase(it);
    moved->Visit([&](GameObject& o) {
      for (auto& c : o.components_) {
        Unregister(c.get());
        other.Register(c.get());
      }
      // Must change along with the registration, since the object's destructor unregisters from
      // the scene named here.
      o.scene_ = &other;
    });
    other.roots_.push_back(std::move(moved));
    HierarchyChanged();
    return;
  }
}

}  // namespace eng
