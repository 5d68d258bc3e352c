#pragma once
// Base of the two registry-like scene objects: `Instance` returns the registered
// object, looking up the first live one of type T in the loaded scenes when none
// is registered (or the registered one was destroyed). Duplicates are not
// destroyed and the instance does not survive a scene change.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace qm {

template <class T>
class Singleton : public eng::Component {
 public:
  static T* Instance(eng::Engine& engine) {
    if (!m_instance || m_instance->gameObject().destroyed() || &m_instance->engine() != &engine)
      m_instance = engine.scenes.FindObjectOfType<T>(true);
    return m_instance;
  }
  // The registered instance without a lookup (may be nullptr).
  static T* Registered() { return m_instance; }

  void Awake() override {}
  void Start() override {}
  void OnDestroy() override {
    if (m_instance == static_cast<T*>(this)) m_instance = nullptr;
  }

 protected:
  static inline T* m_instance = nullptr;
};

}  // namespace qm
