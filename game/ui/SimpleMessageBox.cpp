/*
 * Builds a dialog that consists of a single text and fills it before queuing itself with the
 * window manager. CreateObject takes the common dialog parts and restyles their title as the
 * message body. ShowDialog then writes into that text.
 */
#include "game/ui/SimpleMessageBox.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void SimpleMessageBox::Awake() {
  MessageBox::Awake();
  // A title that is already set is kept; with no window to search, it stays null and ShowDialog
  // skips the text.
  if (!title)
    if (eng::GameObject* w = window ? window->FindChild("title") : nullptr) title = w->GetComponent<eng::Text>();
}

void SimpleMessageBox::ShowDialog(const std::string& message) {
  // The text is written before the manager is checked, so it changes even when the dialog cannot
  // be queued.
  if (title) title->SetText(message);
  if (!windowsManager) {
    eng::Log::Error("WINDOWS MANAGER: dialog is not found! SimpleMessageBox has no window manager");
    return;
  }
  windowsManager->Show(*this);
}

void SimpleMessageBox::NoMoreSpaceMessage() { ShowDialog(engine().loc.Get(NO_MORE_SPACE_KEY)); }

SimpleMessageBox& SimpleMessageBox::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.windowSize = {600, 300};
  auto parts = CreateDialog<SimpleMessageBox>(windowsManagerObject, layout);
  // The message takes the whole panel below the close button, in the content's
  // dark ink; a plain message has no title plate.
  if (eng::GameObject* ribbon = parts.window.FindChild("titleRibbon")) ribbon->SetActive(false);
  if (parts.title) {
    parts.title->fontSize = 40;
    parts.title->bold = false;
    parts.title->wrap = true;
    parts.title->outlineWidth = 0;
    parts.title->color = {0.24f, 0.16f, 0.10f, 1};
    if (auto* rt = parts.title->gameObject().GetComponent<eng::RectTransform>()) {
      rt->sizeDelta = {520, 180};
      rt->anchoredPosition = {0, -20};
    }
  }
  // This replaces whatever Awake may have found, so ShowDialog writes into the text styled above.
  parts.dialog.title = parts.title;
  return parts.dialog;
}

}  // namespace qm
