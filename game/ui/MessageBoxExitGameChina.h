#pragma once
// The dialog behind the cross-promotion chest: OK opens the promoted game's
// store page (when a game is known), then closes.
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
}

namespace qm {

class WidgetSorter;

class MessageBoxExitGameChina : public MessageBox {
 public:
  static constexpr const char* STORE_LINK = "market://details?id=";

  eng::Button* btnOk = nullptr;
  WidgetSorter* widgetSorter = nullptr;

  void Awake() override;
  static MessageBoxExitGameChina& CreateObject(eng::GameObject& windowsManagerObject);
};

}  // namespace qm
