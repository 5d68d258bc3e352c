/*
 * Shows the VIP tile's coins in one of two views: a claim view with the amount and a button, or a
 * waiting view with a countdown. The tile's events choose the view and open the dialog. While
 * waiting, Update polls the tile and changes to the claim view when the time is up. The coins are
 * paid through the reward base class, which calls PayReward, and that hands the claim back to the
 * tile.
 */
#include "game/features/MessageVipCoins.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/economy/TimeUtils.h"
#include "game/features/VipTileLogic.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageVipCoins::Awake() {
  RewardDialog::Awake();
  if (eventManager) {
    eventManager->StartListening(GameEvent_VIP_TILE_COINS_COLLECTED, this, &MessageVipCoins::ShowClaimView);
    eventManager->StartListening(GameEvent_VIP_TILE_COINS_NOT_COLLECTED, this, &MessageVipCoins::ShowWaitingView);
  }
  // Searched for only if it was not set beforehand; without it the amount reads "+0" and the
  // countdown does not run.
  if (!m_vipTileLogic) m_vipTileLogic = engine().scenes.FindObjectOfType<VipTileLogic>(true);
  if (btnClaim) btnClaim->AddListener([this] { OnClickClaim(); });
}

void MessageVipCoins::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  RewardDialog::OnDestroy();
}

void MessageVipCoins::Show(const DialogParams* param) {
  // Opens a new reward for this showing, before the window appears.
  BeginShowing();
  MessageBox::Show(param);
}

// The tile holds the coins and pays them; the dialog only passes the claim on.
void MessageVipCoins::PayReward(RewardWay) {
  if (m_vipTileLogic) m_vipTileLogic->ClaimCoins();
}

// Both hooks are emptied so that a call to them does not offer a way to close the claim view.
// ShowWaitingView needs the real ones and therefore calls them by the base class's name.
void MessageVipCoins::ShowBtnClose(bool) {}
void MessageVipCoins::SubscribeBtnCloseBackground() {}

// Undoes what ShowWaitingView set, since the same widgets serve both views. The amount is read
// from the tile at this moment.
void MessageVipCoins::SetClaimView() {
  m_hasNoCoins = false;
  if (txtAmount) {
    txtAmount->SetText("+" + std::to_string(m_vipTileLogic ? m_vipTileLogic->Coins() : 0));
    txtAmount->gameObject().SetActive(true);
  }
  if (btnClaim) {
    btnClaim->gameObject().SetActive(true);
  }
  if (btnClose) btnClose->Hide();
  if (btnTime) btnTime->SetActive(false);
}

void MessageVipCoins::ShowClaimView() {
  SetClaimView();
  if (windowsManager) windowsManager->Show(*this);
}

void MessageVipCoins::ShowWaitingView() {
  // Set before the window opens, because Update runs the countdown only while this is true.
  m_hasNoCoins = true;
  if (txtAmount) txtAmount->gameObject().SetActive(false);
  if (btnClaim) btnClaim->gameObject().SetActive(false);
  if (btnTime) btnTime->SetActive(true);
  MessageBox::ShowBtnClose(true);
  MessageBox::SubscribeBtnCloseBackground();
  if (windowsManager) windowsManager->Show(*this);
}

void MessageVipCoins::OnClickClaim() { TakeReward(RewardWay::Plain); }

void MessageVipCoins::Update() {
  MessageBox::Update();
  // SetClaimView clears m_hasNoCoins, so the change of view below happens once per wait.
  if (!IsOpened() || IsClosing() || !m_hasNoCoins || !m_vipTileLogic) return;
  const double left = m_vipTileLogic->TimeBeforeNewCoins();
  if (left > 0) {
    if (txtBtnTime) txtBtnTime->SetText(TimeUtils::ClockText(left, engine().loc));
    return;
  }
  // The waiting view let a press on the background close the dialog; that ends before the claim
  // view appears.
  UnsubscribeBtnCloseBackground();
  ShowClaimView();
}

MessageVipCoins& MessageVipCoins::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "vip_coins_title";
  layout.windowSize = {560, 560};
  auto parts = CreateDialog<MessageVipCoins>(windowsManagerObject, layout);
  MessageVipCoins& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddText(w, "subtitle", {480, 90}, {0, 140}, "vip_coins_subtitle", 30).color = {0.35f, 0.25f, 0.15f, 1};
  AddImage(w, "coinIcon", {110, 110}, {-70, 20}, "sprites/ui/coin").preserveAspect = true;
  eng::Text& amount = AddText(w, "txtAmount", {200, 90}, {60, 20}, "", 64, "+0");
  amount.bold = true;
  amount.align = eng::Text::Align::Left;
  amount.color = {0.24f, 0.16f, 0.10f, 1};
  dlg.txtAmount = &amount;
  dlg.btnClaim = &AddButton(w, "btnClaim", {280, 104}, {0, -170}, "vip_coins_claim");
  // The countdown stands in the place of the claim button and looks like a button, but takes no
  // presses. It starts hidden, and ShowWaitingView brings it up.
  eng::Button& wait = AddButton(w, "btnTime", {320, 104}, {0, -170}, "", {0.66f, 0.72f, 0.82f, 1});
  wait.interactable = false;
  dlg.btnTime = &wait.gameObject();
  dlg.txtBtnTime = &AddText(*dlg.btnTime, "txtBtnTime", {300, 80}, {0, 0}, "", 40, "00:00:00");
  dlg.txtBtnTime->bold = true;
  dlg.btnTime->SetActive(false);
  return dlg;
}

}  // namespace qm
