#pragma once
// A component seen as one of its kinds (a dynamic_cast), answered once per
// concrete class and remembered: lists rebuilt by walking many components (the
// UI's drawing order, the colliders) ask the same few classes again and again.
// Main thread only, like the scenes.
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Object.h"

namespace eng {

template <class T>
T* ComponentAs(Component* c) {
  static_assert(std::is_base_of_v<Component, T>, "a kind of component");
  if (!c) return nullptr;
  static std::unordered_map<const std::type_info*, bool> known;
  const std::type_info* type = &typeid(*c);
  auto it = known.find(type);
  if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
  return it->second ? static_cast<T*>(c) : nullptr;
}

}  // namespace eng
