/*
 * Passes messages unfiltered to the engine's trace and error logs, and reads hierarchy paths from
 * a component's object.
 */
#include "game/services/MyDebug.h"

#include "engine/log/Log.h"

namespace qm {

void MyDebug::Log(const std::string& text) { eng::Log::Trace(text); }
void MyDebug::Log(const std::string& tag, const std::string& text) { eng::Log::Trace(tag + ": " + text); }
void MyDebug::Info(const std::string& text) { eng::Log::Trace(text); }
void MyDebug::Error(const std::string& text) { eng::Log::Error(text); }

std::string MyDebug::GetHierarchyPath(const eng::Component* component) {
  // A null component gives an empty path.
  if (!component) return "";
  return component->gameObject().HierarchyPath();
}

}  // namespace qm
