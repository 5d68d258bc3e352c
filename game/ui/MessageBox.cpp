/*
 * Runs the opening and closing sequence that the dialogs inherit. Show makes the canvas visible,
 * raises the cursor's modality and locks field clicks; Close stops presses at once, but leaves the
 * unlocking, the window manager's queue and the hiding to OnDisappearAnimationEnd, which may run
 * much later, when the animation ends. Two flags carry the state: isOpened_ alone means open, both
 * isOpened_ and closing_ mean closing, neither means closed. Awake has to run first, because it
 * fills the service pointers the other methods test before use.
 */
#include "game/ui/MessageBox.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/Cursor.h"
#include "game/field/GameManager.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogFit.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/WindowsManager.h"

namespace qm {

MessageBox::MessageBox() = default;
MessageBox::~MessageBox() = default;

void MessageBox::TakeServices() {
  // Services given through Bind stay as they are; otherwise the registry supplies them. The copies
  // below overwrite the public fields in both cases, so a service assigned straight to a field
  // before Awake is lost.
  if (!bound_) {
    services_ = {};
    if (auto* r = GlobalDataManager::Of(engine())) {
      services_.gdm = r;
      services_.gameManager = r->GameManager();
      services_.audioManager = r->AudioManager();
      services_.vibrationManager = r->VibrationManager();
      services_.cursor = r->Cursor();
      services_.eventManager = r->EventManager();
    }
  }
  gdm = services_.gdm;
  gameManager = services_.gameManager;
  audioManager = services_.audioManager;
  vibrationManager = services_.vibrationManager;
  cursor = services_.cursor;
  eventManager = services_.eventManager;
}

void MessageBox::Awake() {
  TakeServices();
  if (audioManager) {
    // A sound set directly wins over its name; the name is looked up only when the pointer is
    // still null.
    if (!appearSound && !appearSoundName.empty()) appearSound = audioManager->Sounds().Find(appearSoundName);
    if (!disappearSound && !disappearSoundName.empty())
      disappearSound = audioManager->Sounds().Find(disappearSoundName);
  }
  if (!canvas) canvas = gameObject().GetComponent<eng::Canvas>();
  if (!canvasGroup) canvasGroup = gameObject().GetComponent<eng::CanvasGroup>();
  // A dialog rests hidden until the manager opens it.
  if (!isOpened_) SetCanvasShown(false);
  // Registered under `this`, the owner that OnDestroy passes to StopAllOf. The handler does not
  // test isOpened_, so a closed dialog is refitted too.
  if (eventManager) eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &MessageBox::FitToScreen);
}

void MessageBox::FitToScreen() {
  if (canvas && window) FitDialogToSafeArea(*canvas, *window);
}

void MessageBox::Update() {
  // isOpened_ stays true during the disappear animation, so the timer keeps running until the
  // close completes.
  if (isOpened_ && btnClose) btnClose->UpdateTimer();
}

void MessageBox::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void MessageBox::SetCloseShown(bool shown) {
  if (shown) {
    ShowBtnClose(true);
    SubscribeBtnCloseBackground();
  } else {
    if (btnClose) btnClose->Hide();
    UnsubscribeBtnCloseBackground();
  }
}

void MessageBox::SetCanvasShown(bool shown) {
  if (!canvas) canvas = gameObject().GetComponent<eng::Canvas>();
  if (canvas) canvas->SetEnabled(shown);
  if (canvasGroup) {
    canvasGroup->alpha = shown ? 1.0f : 0.0f;
    canvasGroup->interactable = shown;
    canvasGroup->blocksRaycasts = shown;
  }
}

void MessageBox::Show(const DialogParams* param) {
  (void)param;
  // Close sends the matching ENABLE event by testing the same flag, so showTopIndicators must not
  // change while the dialog is open.
  if (!showTopIndicators && eventManager) eventManager->TriggerEvent(GameEvent_DISABLE_TOP_INDICATORS);
  gameObject().transform.localScale = {1, 1, 1};
  isOpened_ = true;
  closing_ = false;
  // Not immediate: the button may wait for its timer, which Update advances while the dialog is
  // open.
  ShowBtnClose(false);
  SubscribeBtnCloseBackground();
  if (spineAnimation) spineAnimation->SetAnimation(0, spineAnimationName, spineLoop);
  // Also turns `interactable` back on, which the previous Close switched off.
  SetCanvasShown(true);
  FitToScreen();
  // Show does not test whether the dialog is already open. One close lowers the level once, so a
  // second Show without a close between would leave the level one too high.
  if (cursor) cursor->ModalityLevelUp();
  if (appearAnimation && window) appearAnimation->Play(window);
  // Held until OnDisappearAnimationEnd, so the field stays locked while the disappear animation
  // plays.
  if (gameManager) gameManager->lockElementClicks = true;
  if (vibrationManager) vibrationManager->Haptic(HapticTypes::LightImpact);
  if (audioManager && appearSound) audioManager->PlaySoundFX(appearSound);
}

void MessageBox::Close(bool immediate) {
  if (!isOpened_) {
    eng::Log::Trace("WINDOWS MANAGER: close of " + gameObject().name() + " ignored: it is not open");
    return;
  }
  if (closing_) {
    // Closing twice would lower the cursor's level twice and give the indicators back twice.
    if (immediate) {
      // Completes by hand; should the animation report its end as well, that second call finds
      // isOpened_ false and returns.
      if (disappearAnimation) disappearAnimation->Stop();
      OnDisappearAnimationEnd();
    }
    return;
  }
  // Set before the events, sounds and cursor calls below, so a Close made from inside one of them
  // takes the branch above instead of repeating them.
  closing_ = true;
  // Nothing on a closing dialog answers a press any more.
  if (canvasGroup) canvasGroup->interactable = false;
  if (!showTopIndicators && eventManager) eventManager->TriggerEvent(GameEvent_ENABLE_TOP_INDICATORS);
  if (btnClose) btnClose->UnsubScribe();
  UnsubscribeBtnCloseBackground();
  if (vibrationManager) vibrationManager->Haptic(HapticTypes::LightImpact);
  if (audioManager && disappearSound) audioManager->PlaySoundFX(disappearSound);
  if (cursor) cursor->ModalityLevelDown();  // not below 0; drops the selection
  if (!disappearAnimation || immediate || !window) {
    if (disappearAnimation) disappearAnimation->Stop();
    OnDisappearAnimationEnd();
    return;
  }
  // Both animations act on the same window, so the appearing one has to stop before the other
  // starts.
  if (appearAnimation) appearAnimation->Stop();
  // Must be assigned before Play, which copies the callback when it starts.
  disappearAnimation->OnComplete = [this] { OnDisappearAnimationEnd(); };
  disappearAnimation->Play(window);
  disappearAnimation->OnComplete = nullptr;  // the play keeps its own copy
  // An animation that cannot act on the window would leave the dialog closing for ever.
  if (!disappearAnimation->IsPlaying() && closing_) OnDisappearAnimationEnd();
}

void MessageBox::OnDisappearAnimationEnd() {
  if (!isOpened_) return;  // completed already
  if (gameManager) gameManager->lockElementClicks = false;
  // The flags are cleared after this call, so code the manager runs here still sees the dialog as
  // open and closing.
  if (windowsManager) windowsManager->Close<MessageBox>(*this);
  else eng::Log::Error("WINDOWS MANAGER: something wrong! " + gameObject().name() + " has no window manager");
  SetCanvasShown(false);
  if (spineAnimation) spineAnimation->ClearTrack(0);
  closing_ = false;
  isOpened_ = false;
}

void MessageBox::ShowBtnClose(bool immediate) {
  if (!btnClose) return;
  btnClose->Show(immediate);
  // Goes through the virtual OnClickClose, so a subclass's override handles the close button and
  // the background alike.
  btnClose->SubScribe([this] { OnClickClose(); });
}

void MessageBox::SubscribeBtnCloseBackground() {
  if (!btnCloseBG) return;
  // The listener is added once per button and bgSubscribed_ switches it on and off. Adding it on
  // each Show would make one click after three openings call OnClickClose three times.
  if (bgHooked_ != btnCloseBG) {
    bgHooked_ = btnCloseBG;
    btnCloseBG->AddListener([this] {
      if (bgSubscribed_) OnClickClose();
    });
  }
  bgSubscribed_ = true;
}

void MessageBox::UnsubscribeBtnCloseBackground() { bgSubscribed_ = false; }

void MessageBox::OnClickClose() {
  if (!AcceptsPress()) return;
  Close(false);
}

// The state is tested at the moment of the click, not when the listener is added, so Awake can
// register buttons while the dialog is still closed. A null button or empty callback adds nothing.
void MessageBox::OnPress(eng::Button* button, std::function<void()> onClick) {
  if (!button || !onClick) return;
  button->AddListener([this, onClick = std::move(onClick)] {
    if (AcceptsPress()) onClick();
    else eng::Log::Trace("WINDOWS MANAGER: press on " + gameObject().name() + " ignored: it is closing or not open");
  });
}

}  // namespace qm
