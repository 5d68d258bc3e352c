#pragma once
// Asks before throwing away one of the four newest elements of its kind that
// the player dropped off the field: Yes destroys it, anything else puts it back
// on its cell.
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
}

namespace qm {

class Element;
class FieldDrawer;

class MessageBoxDestroyElement : public MessageBox {
 public:
  eng::Button* btnYes = nullptr;
  eng::Button* btnCancel = nullptr;
  Element* element = nullptr;  // waiting for the decision
  FieldDrawer* fieldDrawer = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  static MessageBoxDestroyElement& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnAsk();
  void OnYes();
};

}  // namespace qm
