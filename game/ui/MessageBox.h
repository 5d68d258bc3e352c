#pragma once
// The base of every dialog. A dialog is one scene object beneath the window
// manager, built once with the scene and reused for every showing; showing it
// means asking the window manager to queue it, and the manager opens the head
// of its queue (Show) one dialog at a time. While open the dialog's own canvas
// draws and takes input, field clicks are locked and the cursor's modality is
// one level up; closing plays the disappear animation (unless immediate) and
// hands the screen to the next dialog in the frame after the close completed.
//
// How to make a dialog (for example the level-up dialog):
//
//   // MessageBoxLevelUp.h
//   class MessageBoxLevelUp : public MessageBox {
//    public:
//     eng::Button* btnX1 = nullptr;              // widgets the class holds...
//     eng::Text* txtReward = nullptr;
//     void Awake() override;                      // "when created": call MessageBox::Awake() first
//     void Show(const DialogParams* param) override;   // call MessageBox::Show(param) where the
//     void Close(bool immediate) override;             // feature says (before or after its work)
//     static MessageBoxLevelUp& CreateObject(WindowsManager& manager);
//   };
//
//   // MessageBoxLevelUp.cpp: the scene object, built with the main scene
//   MessageBoxLevelUp& MessageBoxLevelUp::CreateObject(WindowsManager& manager) {
//     DialogLayout layout;                        // size, title key, close delay, animations
//     layout.titleKey = "level_up";
//     auto parts = CreateDialog<MessageBoxLevelUp>(manager.gameObject(), layout);
//     MessageBoxLevelUp& dlg = parts.dialog;      // object "MessageBoxLevelUp" (the panel) with
//                                                 // btnCloseBG, panel, title, btnClose
//     dlg.btnX1 = &AddButton(parts.window, "btnX1", {240, 90}, {0, -220}, "claim");
//     dlg.txtReward = &AddText(parts.window, "txtReward", {500, 60}, {0, 0}, "");
//     return dlg;
//   }
//
//   // game/core/Scenes.cpp, after the window manager is built:
//   MessageBoxLevelUp::CreateObject(windowsManager);
//
//   // queueing it, from its feature or from its own event listener:
//   windowsManager->Show<MessageBoxLevelUp>();                         // by class
//   windowsManager->Show<MessageBoxBuyTile>(DialogParams{{"start", std::string("player")}});
//   windowsManager->Show(*this);                                       // a dialog queueing itself
//
// Object names follow the driver's contract: the dialog's object is named after
// its class and every widget the class holds in a field after that field, so
// "MessageBoxLevelUp/btnX1" clicks the level-up dialog's button. Its canvas is
// on the layer "MessageBoxLevelUpLayer" above it (DialogBuilder.h).
//
// Overridable operations, in slot order: Awake (created), Start (scene starts),
// OnEnable, Update (every frame: call MessageBox::Update() so the close button's
// timer runs), OnDisable, Show, Close, ShowBtnClose, SubscribeBtnCloseBackground,
// UnsubscribeBtnCloseBackground, OnClickClose. OnDisappearAnimationEnd completes
// a close and is not overridable.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/ui/DialogParams.h"

namespace eng {
class Button;
class Canvas;
class CanvasGroup;
}  // namespace eng

namespace qm {

class AudioManager;
class ClipAnimator;
class CloseButtonActivator;
class Cursor;
class EventManager;
class GameManager;
class GlobalDataManager;
class ProgramAnimation;
class VibrationManager;
class WindowsManager;
struct SoundFX;

// The services a dialog talks to; taken from the registry when the dialog wakes
// unless given before (MessageBox::Bind, for tests and tools).
struct DialogServices {
  GlobalDataManager* gdm = nullptr;
  GameManager* gameManager = nullptr;
  AudioManager* audioManager = nullptr;
  VibrationManager* vibrationManager = nullptr;
  Cursor* cursor = nullptr;
  EventManager* eventManager = nullptr;
};

class MessageBox : public eng::Component {
 public:
  MessageBox();
  ~MessageBox() override;

  // --- Designer-set, in declared order.
  bool showTopIndicators = true;
  eng::Button* btnCloseBG = nullptr;       // full-screen background; a click closes
  CloseButtonActivator* btnClose = nullptr;
  ClipAnimator* spineAnimation = nullptr;  // character animation inside the dialog
  bool spineLoop = false;
  std::string spineAnimationName;
  eng::GameObject* window = nullptr;       // the panel the animations act on
  std::shared_ptr<ProgramAnimation> appearAnimation;
  std::shared_ptr<ProgramAnimation> disappearAnimation;
  // Sounds of opening and closing, by the names of the game's effects ("click"),
  // looked up in the sound manager when the dialog wakes; empty: silent.
  std::string appearSoundName;
  std::string disappearSoundName;
  const SoundFX* appearSound = nullptr;
  const SoundFX* disappearSound = nullptr;

  // --- Services.
  GlobalDataManager* gdm = nullptr;
  GameManager* gameManager = nullptr;
  AudioManager* audioManager = nullptr;
  VibrationManager* vibrationManager = nullptr;
  Cursor* cursor = nullptr;
  EventManager* eventManager = nullptr;
  WindowsManager* windowsManager = nullptr;  // set by the manager
  eng::Canvas* canvas = nullptr;             // enabled while open (found on the dialog's object when not set)
  // Locks the dialog's widgets while it is closed, so nothing hidden is clickable.
  eng::CanvasGroup* canvasGroup = nullptr;
  bool isInited = false;  // one-time set-up flag for subclasses

  // True from the start of Show until the close has completed.
  bool IsOpened() const { return isOpened_; }
  // Shrinks the dialog as a whole when it would not fit in the safe area (on
  // every opening and screen change).
  void FitToScreen();
  // A close has begun and not yet completed (the disappear animation runs).
  bool IsClosing() const { return closing_; }
  // Whether a press on the dialog counts: only while it is open and not closing.
  // From the start of a close the dialog's widgets are locked, so a second OK
  // during the disappear animation cannot pay twice.
  bool AcceptsPress() const { return isOpened_ && !closing_; }
  // Adds `onClick` to `button`, called only while the dialog AcceptsPress (also
  // when the button is clicked from code, past the widget lock).
  void OnPress(eng::Button* button, std::function<void()> onClick);

  void Bind(const DialogServices& s) {
    services_ = s;
    bound_ = true;
  }

  // --- Lifecycle hooks.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // --- Virtual operations.
  // Opens the dialog; `param` is what it was queued with (nullptr: none).
  virtual void Show(const DialogParams* param);
  // Starts closing: with `immediate`, or without a disappear animation, the
  // close completes at once. A dialog that is not open, or already closing,
  // ignores another non-immediate Close; an immediate one cuts a running close short.
  virtual void Close(bool immediate);
  virtual void ShowBtnClose(bool immediate);
  virtual void SubscribeBtnCloseBackground();
  virtual void UnsubscribeBtnCloseBackground();
  virtual void OnClickClose();

  // Completes a close: unlocks field clicks, leaves the queue, hides the dialog.
  void OnDisappearAnimationEnd();

 protected:
  // Shows or hides the dialog's canvas (and unlocks or locks its widgets).
  void SetCanvasShown(bool shown);
  // Offers or withdraws every way out by a press: the close button (shown at once)
  // and the background. A dialog that must not be left for a while (a draw
  // running) withdraws them and offers them again afterwards.
  void SetCloseShown(bool shown);

 private:
  void TakeServices();
  DialogServices services_;
  bool bound_ = false;
  bool isOpened_ = false;
  bool closing_ = false;
  // The background button calls OnClickClose only while subscribed; its one
  // forwarding listener is added the first time.
  eng::Button* bgHooked_ = nullptr;
  bool bgSubscribed_ = false;
};

}  // namespace qm
