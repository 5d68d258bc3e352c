#pragma once
// The banner that tells the player their progress is not being saved: once the
// store's commits have failed for more than a second it shows across the top
// of the screen with the reason in plain words ("the save file is read-only"),
// and it goes as soon as a commit succeeds. It sits on a canvas of its own above
// the main screen and the dialogs, and takes no input.
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Text;
}

namespace qm {

class SaveHealthBanner : public eng::Component {
 public:
  static constexpr const char* OBJECT_NAME = "SaveHealthBanner";
  // How long commits must fail before the banner shows (seconds of real time).
  static constexpr double SHOW_AFTER_SECONDS = 1.0;

  // Builds the banner's canvas under `parent` (hidden until commits fail).
  static SaveHealthBanner& Build(eng::GameObject& parent);

  void Update() override;

  eng::GameObject* panel = nullptr;  // the strip itself, shown and hidden
  eng::Text* message = nullptr;

  bool Shown() const;
  static std::string MessageFor(const std::string& reason);

 private:
  double failingSince_ = -1;  // real time of the first failed commit seen; -1 while saving works
};

}  // namespace qm
