#pragma once
// A pool of reusable scene objects kept as children of the pool's object. A
// pooled object is free while it is inactive: deactivating an object hands it
// back. When every object is in use the pool grows by building one more from
// its template.
//
// The engine has no generic object copy, so the template is a factory: the
// scene builder sets `templateFactory` to a function that builds, under the
// given parent, one object exactly like the pool's first object (same
// components and children). It should build the object inactive; the pool
// activates it, so it wakes with its set-up complete, as a copy would.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class Pool : public eng::Component {
 public:
  using TemplateFactory = std::function<eng::GameObject&(eng::GameObject& parent)>;

  std::vector<eng::GameObject*> objects;  // the pooled objects, in listing order
  TemplateFactory templateFactory;

  // Builds an object `name` with a pool at the scene root (no objects yet).
  static Pool& CreateObject(eng::Scene& scene, const std::string& name);

  // Deactivates and lists every child.
  void Awake() override;

  // The first listed object that is inactive, else a new one from the template;
  // activated. nullptr (logged) when the pool must grow but has no template.
  eng::GameObject* GetObject();
  // Puts `object` back under the pool with zero local position, no rotation,
  // scale 1, and deactivates it. An object that is not listed yet is listed.
  void Back(eng::GameObject& object);

  // Number of listed objects that are active (in use).
  int ActiveCount() const;

 private:
  void EnsureListed();
  bool listed_ = false;
};

}  // namespace qm
