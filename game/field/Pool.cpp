/*
 * Hands out inactive child objects and takes them back, with the active flag itself recording what
 * is in use. GetObject and Back list the existing children first, so both work even before Awake
 * has run. The list holds plain pointers, and destroyed objects leave it at the next GetObject.
 */
#include "game/field/Pool.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace qm {

void Pool::EnsureListed() {
  // Listing happens once, because a second pass would deactivate objects already handed out.
  if (listed_) return;
  listed_ = true;
  for (auto& child : gameObject().children()) {
    if (child->destroyed()) continue;
    child->SetActive(false);
    if (std::find(objects.begin(), objects.end(), child.get()) == objects.end()) objects.push_back(child.get());
  }
}

Pool& Pool::CreateObject(eng::Scene& scene, const std::string& name) {
  return scene.CreateObject(name).AddComponent<Pool>();
}

void Pool::Awake() { EnsureListed(); }

eng::GameObject* Pool::GetObject() {
  EnsureListed();
  // Null and destroyed entries go before the search, which dereferences the entries it visits.
  objects.erase(std::remove_if(objects.begin(), objects.end(), [](eng::GameObject* o) { return !o || o->destroyed(); }),
                objects.end());
  eng::GameObject* found = nullptr;
  for (eng::GameObject* o : objects)
    if (!o->activeSelf()) {
      found = o;
      break;
    }
  if (!found) {
    if (!templateFactory) {
      eng::Log::Error("POOL: " + gameObject().HierarchyPath() + ": every object is in use and there is no template");
      return nullptr;
    }
    found = &templateFactory(gameObject());
    // Children of the pool are what EnsureListed looks at, so an object built under another parent
    // is moved here.
    if (found->parent() != &gameObject()) found->SetParent(&gameObject());
    objects.push_back(found);
    eng::Log::Trace("POOL: " + gameObject().name() + " grows to " + std::to_string(objects.size()));
  }
  found->SetActive(true);
  return found;
}

void Pool::Back(eng::GameObject& object) {
  EnsureListed();
  object.SetParent(&gameObject());
  // Local values are relative to the parent, so they are reset after the move under the pool.
  object.transform.localPosition = {0, 0, 0};
  object.transform.localRotation = 0;
  object.transform.localScale = {1, 1, 1};
  object.SetActive(false);
  if (std::find(objects.begin(), objects.end(), &object) == objects.end()) objects.push_back(&object);
}

int Pool::ActiveCount() const {
  return static_cast<int>(
      std::count_if(objects.begin(), objects.end(), [](eng::GameObject* o) { return o && !o->destroyed() && o->activeSelf(); }));
}

}  // namespace qm
