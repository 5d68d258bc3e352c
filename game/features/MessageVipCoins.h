#pragma once
// The VIP tile's dialog. With coins waiting it shows the amount and "btnClaim"
// (no close button, the background does not close it); claiming pays them and
// closes. With none it counts down to the next coin on "btnTime" and can be
// closed; when the next coin falls due while it is open it turns into the
// claim view. However it closes (the back key too) it claims what is waiting
// then, which in the waiting view is nothing.
#include "game/ui/RewardDialog.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class VipTileLogic;

class MessageVipCoins : public RewardDialog {
 public:
  // --- Designer-set widgets.
  eng::Text* txtAmount = nullptr;
  eng::Text* txtBtnTime = nullptr;
  eng::Button* btnClaim = nullptr;
  eng::GameObject* btnTime = nullptr;

  VipTileLogic* m_vipTileLogic = nullptr;
  bool m_hasNoCoins = false;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Update() override;
  void OnDestroy() override;
  // The dialog decides itself when its close button and background close work.
  void ShowBtnClose(bool immediate) override;
  void SubscribeBtnCloseBackground() override;

  // The two views, each queueing the dialog.
  void ShowClaimView();
  void ShowWaitingView();
  void OnClickClaim();

  static MessageVipCoins& CreateObject(eng::GameObject& windowsManagerObject);

 protected:
  void PayReward(RewardWay way) override;

 private:
  void SetClaimView();
};

}  // namespace qm
