#pragma once
// Class names of dialogs as the logs, the queue dump and the scene's object
// names write them: the C++ class name without its namespace ("MessageBoxLevelUp").
#include <string>
#include <typeinfo>

namespace qm {

// The readable name of a type_info, without namespaces or template arguments' namespaces.
std::string ReadableClassName(const std::type_info& type);

template <class T>
std::string DialogClassName() {
  return ReadableClassName(typeid(T));
}

// The dynamic class of an object.
template <class T>
std::string ClassNameOf(const T& object) {
  return ReadableClassName(typeid(object));
}

}  // namespace qm
