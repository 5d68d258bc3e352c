#pragma once
// The one-line text dialog ("No more space on the field!"): shows its message
// and closes through its close buttons only.
#include <string>

#include "game/ui/MessageBox.h"

namespace eng {
class Text;
}

namespace qm {

class WindowsManager;

class SimpleMessageBox : public MessageBox {
 public:
  static constexpr const char* NO_MORE_SPACE_KEY = "no_more_space";

  eng::Text* title = nullptr;  // the message shown

  void Awake() override;
  // Puts `message` into the title and queues the dialog.
  void ShowDialog(const std::string& message);
  // The translation of "no_more_space".
  void NoMoreSpaceMessage();

  // Builds the dialog object "SimpleMessageBox" beneath the window manager's object.
  static SimpleMessageBox& CreateObject(eng::GameObject& windowsManagerObject);
};

}  // namespace qm
