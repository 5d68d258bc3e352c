#pragma once
// The version label of the main screen (Version): when the scene starts it
// writes the application version, then "." + the build number when the
// text resource "GameVersionCode" (assets/GameVersionCode.txt) holds one, and a
// trailing "d" in a debug build, into the text on its object.
#include <string>

#include "engine/core/Object.h"

namespace qm {

class Version : public eng::Component {
 public:
  static constexpr const char* BUILD_NUMBER_RESOURCE = "GameVersionCode";

  void Start() override;

  // The application version as the build sets it ("0.1.0").
  static std::string ApplicationVersion();
  // The label for a build number (empty: none) in a debug or release build.
  static std::string LabelText(const std::string& buildNumber, bool debugBuild);
  // The trimmed build number from the asset folder, or "" when there is none.
  static std::string ReadBuildNumber(const eng::Engine& engine);
  static bool DebugBuild();
};

}  // namespace qm
