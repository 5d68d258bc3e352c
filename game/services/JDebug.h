#pragma once
// Tagged trace and error fronts. Trace calls are silent unless tracing is on;
// errors go to the error log as "!****: <tag> : <method> : <text>".
#include <string>

#include "engine/core/Object.h"

namespace qm {

class JDebug {
 public:
  static constexpr const char* TAG_ANALYTICS = "Analytics";
  static constexpr const char* TAG_LOAD_LEVEL = "LoadLevel";
  static constexpr const char* TAG_ADS = "ADS";
  static constexpr const char* TAG_DAU = "DAU";
  static constexpr const char* TAG_GAME_RUN = "GAME_RUN";
  static constexpr const char* TAG_DEV2DEV = "Dev2Dev";
  static constexpr const char* TAG_RC = "RC: ";

  // Whether `tag` is one of the active tags (only GAME_RUN and RC are).
  static bool IsActiveTag(const std::string& tag);

  static void Log(const std::string& text);
  static void LogTag(const std::string& tag, const std::string& text);
  static void LogTagFormat(const std::string& tag, const std::string& text) { LogTag(tag, text); }
  static void Error(const std::string& tag, const std::string& method, const std::string& text);
  static void Error(const std::string& text);
  static void ErrorTag(const std::string& tag, const std::string& text = "");
  static void CallTrace(int depth);
  static std::string GetHierarchyPath(const eng::Component* component);
};

}  // namespace qm
