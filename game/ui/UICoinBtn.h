#pragma once
// The coin counter of the header doubles as a button: a tap on it opens the
// coin shop (queued without parameters). The coin shop's feature hands it the
// dialog's opener as it does for the footer (UIFooterButtons::OpenerFor).
#include "engine/core/Object.h"
#include "game/ui/UIFooterButtons.h"

namespace eng {
class Button;
}

namespace qm {

class UICoinBtn : public eng::Component {
 public:
  DialogOpener coinShopDialog{"MessageBoxCoinShop", nullptr};
  WindowsManager* windowsManager = nullptr;  // from the registry when not set

  void Awake() override;
  void OnClick();
};

}  // namespace qm
