#pragma once
// The consent notice, shown on GDRP_DLG_NEED_SHOW: OK closes, and closing
// accepts consent with the advertising front. Its two links open the
// configuration's privacy address.
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
}

namespace qm {

class AdProvider;
class GameConfig;

class MessageBoxGDRP : public MessageBox {
 public:
  eng::Button* btnOk = nullptr;
  eng::Button* termsOfService = nullptr;  // objects "TermsOfService" and "PrivacyPolicy"
  eng::Button* privacyPolicy = nullptr;
  AdProvider* adProvider = nullptr;
  GameConfig* config = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;
  // Opens `urlGDPR` when it is set.
  void OpenPrivacyAddress();

  static MessageBoxGDRP& CreateObject(eng::GameObject& windowsManagerObject);
};

}  // namespace qm
