/*
 * Puts tagged and untagged messages into the engine's trace and error logs. ErrorTag alone filters
 * by tag; the other calls pass their text on whatever the tag.
 */
#include "game/services/JDebug.h"

#include <array>

#include "engine/log/Log.h"
#include "game/services/MyDebug.h"

namespace qm {

bool JDebug::IsActiveTag(const std::string& tag) {
  // The analytics, level, advert and Dev2Dev tags are listed with a trailing "_",
  // which switches them off: no tag passed in ever carries it.
  static const std::array<std::string, 6> active = {std::string(TAG_ANALYTICS) + "_", std::string(TAG_LOAD_LEVEL) + "_",
                                                    std::string(TAG_ADS) + "_",       std::string(TAG_DEV2DEV) + "_",
                                                    TAG_GAME_RUN,                     TAG_RC};
  // The match is exact: "ADS" differs from the listed "ADS_" and gives false, while "GAME_RUN"
  // gives true.
  for (auto& a : active)
    if (a == tag) return true;
  return false;
}

void JDebug::Log(const std::string& text) { eng::Log::Trace(text); }
void JDebug::LogTag(const std::string& tag, const std::string& text) { eng::Log::Trace(tag + " " + text); }

void JDebug::Error(const std::string& tag, const std::string& method, const std::string& text) {
  eng::Log::Error("!****: " + tag + " : " + method + " : " + text);
  // The tag is repeated alone, so one call writes two error lines.
  eng::Log::Error("!****: " + tag);
}

void JDebug::Error(const std::string& text) { eng::Log::Error("!****: " + text); }

void JDebug::ErrorTag(const std::string& tag, const std::string& text) {
  // The empty method stays in the line: tag GAME_RUN with text x gives "!****: GAME_RUN :  : x".
  if (IsActiveTag(tag)) Error(tag, "", text);
}

void JDebug::CallTrace(int depth) { eng::Log::Trace("call trace (depth " + std::to_string(depth) + ")"); }

std::string JDebug::GetHierarchyPath(const eng::Component* component) { return MyDebug::GetHierarchyPath(component); }

}  // namespace qm
