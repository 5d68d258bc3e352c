/*
 * Pays a dialog's reward once per showing, with paid_ as the guard shared by the take buttons, the
 * video success and Close. BeginShowing clears it; each paying path sets it before calling Pay,
 * then the dialog closes. Pay notes where the icons start and runs the derived PayReward, which
 * may call FlyToCounter. Video requests and their callbacks go through video_, and the loaded
 * event is listened to from ListenForVideos until the first close.
 */
#include "game/ui/RewardDialog.h"

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/AdProvider.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/AttentionPulse.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogClassName.h"

namespace qm {

void RewardDialog::SetUpVideo(AdProvider* adProvider, WaitAdAnim* waitAdAnim, Placements placement) {
  video_.adProvider = adProvider;
  video_.waitAdAnim = waitAdAnim;
  video_.placement = placement;
  video_.onShowing = [this] { SetOffersInteractable(false); };
  video_.onFail = [this] { SetOffersInteractable(true); };
  video_.onSuccess = [this] {
    if (!IsOpened() || paid_) return;
    paid_ = true;
    Pay(RewardWay::Video);
    Close(false);
  };
}

void RewardDialog::SetOfferButtons(bool on, eng::Button* coinOffer, eng::Button* watch, const WaitAdAnim* waitAdAnim) {
  if (coinOffer) coinOffer->interactable = on;
  if (watch) {
    // Even when the offers are on, the watch button stays locked while the waiting animation runs.
    watch->interactable = on && !(waitAdAnim && waitAdAnim->IsAnim());
    // The watch button calls for attention only while it can be pressed.
    if (auto* pulse = watch->gameObject().GetComponent<AttentionPulse>()) {
      if (watch->interactable)
        pulse->Play();
      else
        pulse->Stop();
    }
  }
  if (!btnClose) return;
  if (on)
    MessageBox::ShowBtnClose(true);
  else
    btnClose->Hide();
}

void RewardDialog::BeginShowing() {
  paid_ = false;
  // A wait left from an earlier showing must not carry over into this one.
  video_.needRewarded = false;
}

void RewardDialog::ListenForVideos() {
  if (!eventManager || listeningLoaded_) return;
  eventManager->StartListening(GameEvent_REWARDED_VIDEO_LOADED, this, &RewardDialog::OnRewardedVideoLoaded);
  listeningLoaded_ = true;
}

void RewardDialog::StopListeningForVideos() {
  if (!eventManager || !listeningLoaded_) return;
  eventManager->StopListening(GameEvent_REWARDED_VIDEO_LOADED, this, &RewardDialog::OnRewardedVideoLoaded);
  listeningLoaded_ = false;
}

void RewardDialog::OnRewardedVideoLoaded() {
  if (!IsOpened() || IsClosing()) return;
  OnVideoLoadedWhileOpen();
  // The hook above runs first and may pay or call MarkPaid; a waiting request is then not passed
  // on.
  if (!paid_) video_.OnRewardedVideoLoaded();
}

void RewardDialog::OnDestroy() {
  // A video still on screen must not call back into a dialog that is gone.
  AdProvider* ads = video_.adProvider;
  // The ad provider can be destroyed before this dialog, so its object is checked before the
  // callbacks are cleared.
  if (ads && video_.Showing() && !ads->gameObject().destroyed()) {
    ads->OnRewardedVideoSuccess = nullptr;
    ads->OnRewardedVideoFail = nullptr;
  }
  MessageBox::OnDestroy();
}

bool RewardDialog::TakeReward(RewardWay way) {
  if (!Usable()) return false;
  // Set before Pay, so a Close reached from inside PayReward, or the one below, does not pay the
  // plain reward as well.
  paid_ = true;
  Pay(way);
  Close(false);
  return true;
}

eng::GameObject* RewardDialog::RewardOrigin(RewardWay) const { return window; }

void RewardDialog::Pay(RewardWay way) {
  // FlyToCounter does nothing unless this flag is set, so a payment made while the dialog is not
  // open shows no icons.
  flying_ = IsOpened();
  flyFrom_.reset();
  if (flying_) {
    eng::GameObject* origin = RewardOrigin(way);
    // A hidden or missing button gives no useful start point, so the panel is used.
    if (!origin || !origin->activeInHierarchy()) origin = window;
    flyFrom_ = FXManager::ScreenPointOf(origin);  // none: the icons start around the screen's centre
  }
  PayReward(way);
  flying_ = false;
}

void RewardDialog::FlyToCounter(FXManager::eCurrencyType currency, double amount) {
  if (!flying_ || !(amount > 0)) return;
  if (!fx_) {
    auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
    fx_ = r ? r->FxManager() : nullptr;
  }
  if (fx_) fx_->CurrencyFlyToCounter(currency, flyFrom_, amount);
}

void RewardDialog::RequestVideo() {
  if (!Usable()) return;
  video_.Request();
}

void RewardDialog::OnClickClose() { TakeReward(RewardWay::Plain); }

void RewardDialog::Close(bool immediate) {
  if (!immediate && video_.Showing()) {
    eng::Log::Trace(ClassNameOf(*this) + ": a video plays over the dialog; it stays open");
    return;
  }
  // Read before the base close changes the dialog's state; a repeated call while closing neither
  // pays nor runs AfterFirstClose again.
  const bool first = IsOpened() && !IsClosing();
  // The reward is the player's however the dialog goes away (the back key included).
  if (first && !paid_) {
    paid_ = true;
    // Paid ahead of MessageBox::Close, while the dialog still counts as open, so the icons can
    // fly.
    Pay(RewardWay::Plain);
  }
  if (first) {
    StopListeningForVideos();
    video_.Stop();
  }
  MessageBox::Close(immediate);
  if (first) AfterFirstClose();
}

}  // namespace qm
