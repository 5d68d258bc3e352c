#pragma once
// The game's component trace: silent in the product, shown with --trace.
#include <string>

#include "engine/core/Object.h"

namespace qm {

class MyDebug {
 public:
  static void Log(const std::string& text);
  static void Log(const std::string& tag, const std::string& text);
  static void Info(const std::string& text);
  // Errors always reach the error log.
  static void Error(const std::string& text);
  // Names of the component's object and all its parents, outermost first, joined by "/".
  static std::string GetHierarchyPath(const eng::Component* component);
};

}  // namespace qm
