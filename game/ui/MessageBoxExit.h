#pragma once
// The exit question, shown on ASK_TO_EXIT: OK saves and goes back to the start
// scene, Cancel closes.
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
}

namespace qm {

class MessageBoxExit : public MessageBox {
 public:
  eng::Button* btnOk = nullptr;
  eng::Button* btnCancel = nullptr;

  void Awake() override;
  static MessageBoxExit& CreateObject(eng::GameObject& windowsManagerObject);
};

}  // namespace qm
