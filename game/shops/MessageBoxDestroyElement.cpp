/*
 * Asks the player to confirm the destruction of the field's selected element. The ask event makes
 * the windows manager bring the dialog up, and showing it takes the element from the game manager.
 * From then on the `element` pointer carries the decision: Yes destroys the element and clears the
 * pointer, while closing with the pointer still set counts as a refusal and sends the element back
 * to its start cell.
 */
#include "game/shops/MessageBoxDestroyElement.h"

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/Element.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxDestroyElement::Awake() {
  MessageBox::Awake();
  if (!fieldDrawer && gdm) fieldDrawer = gdm->FieldDrawer();
  OnPress(btnYes, [this] { OnYes(); });
  OnPress(btnCancel, [this] { Close(false); });
  if (eventManager)
    eventManager->StartListening(GameEvent_ASK_TO_DESTROY_ELEMENT, this, &MessageBoxDestroyElement::OnAsk);
}

void MessageBoxDestroyElement::OnAsk() {
  if (windowsManager) windowsManager->Show(*this);
  else eng::Log::Error("MessageBoxDestroyElement: no window manager; the element goes back to its cell");
}

void MessageBoxDestroyElement::Show(const DialogParams* param) {
  // Read anew at each showing, because the selection can differ between requests. It is null when
  // there is no game manager, and then either answer just closes the dialog.
  element = gameManager ? gameManager->SelectedElement : nullptr;
  MessageBox::Show(param);
}

void MessageBoxDestroyElement::OnYes() {
  if (element) element->DestroyElement();
  // Must be cleared before Close, which would otherwise take the pointer for a refusal and use an
  // element that was just destroyed.
  element = nullptr;
  Close(false);
}

void MessageBoxDestroyElement::Close(bool immediate) {
  // A Close on a dialog that is not open, or is already closing, skips the icon and the element
  // and goes straight to the base class.
  if (IsOpened() && !IsClosing()) {
    if (fieldDrawer) fieldDrawer->ShowDestroyIcon(false);
    // Cancelled (or closed any other way): the element goes back where it stood.
    if (element && element->gameObject().activeInHierarchy()) element->ReturnToStartCell();
    element = nullptr;
  }
  MessageBox::Close(immediate);
}

MessageBoxDestroyElement& MessageBoxDestroyElement::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "destroy_element_title";
  layout.windowSize = {600, 520};
  auto parts = CreateDialog<MessageBoxDestroyElement>(windowsManagerObject, layout);
  MessageBoxDestroyElement& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddImage(w, "icon", {140, 140}, {0, 70}, "sprites/ui/destroy");
  eng::Text& text = AddText(w, "text", {520, 80}, {0, -60}, "destroy_element_text", 30);
  text.color = {0.35f, 0.25f, 0.15f, 1};
  dlg.btnCancel = &AddButton(w, "btnCancel", {230, 100}, {-135, -180}, "cancel", {0.20f, 0.76f, 0.37f, 1});
  dlg.btnYes = &AddButton(w, "btnYes", {230, 100}, {135, -180}, "destroy_element_yes", {0.94f, 0.32f, 0.29f, 1});
  return dlg;
}

}  // namespace qm
