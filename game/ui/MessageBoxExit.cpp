/*
 * Asks whether to leave for the main menu. The ASK_TO_EXIT event queues the dialog with the window
 * manager, and the two buttons, wired in Awake, act only while it is open and not closing.
 */
#include "game/ui/MessageBoxExit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/field/GameManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxExit::Awake() {
  MessageBox::Awake();
  if (btnOk) btnOk->AddListener([this] {
      if (!IsOpened() || IsClosing()) return;
      // Immediate, so the close has completed before the menu is requested: field clicks are
      // unlocked and the cursor's level is back down. An animated close would still be running
      // when the scene is left.
      Close(true);
      if (gameManager) gameManager->GoToMainMenu();
    });
  if (btnCancel) btnCancel->AddListener([this] {
      if (IsOpened() && !IsClosing()) Close(false);
    });
  if (eventManager)
    eventManager->StartListening(GameEvent_ASK_TO_EXIT, ListenerKey::Of(this, "ask_to_exit"), MyEvent::Empty([this] {
                                   if (windowsManager) windowsManager->Show(*this);
                                 }));
}

MessageBoxExit& MessageBoxExit::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "exit_title";
  layout.windowSize = {560, 420};
  auto parts = CreateDialog<MessageBoxExit>(windowsManagerObject, layout);
  MessageBoxExit& dlg = parts.dialog;
  AddText(parts.window, "text", {480, 100}, {0, 40}, "exit_text", 34).color = palette::INK;
  dlg.btnOk = &AddButton(parts.window, "btnOk", {200, 92}, {-120, -120}, "ok", palette::ACTION);
  dlg.btnCancel = &AddButton(parts.window, "btnCancel", {200, 92}, {120, -120}, "cancel", palette::DANGER);
  return dlg;
}

}  // namespace qm
