/*
 * Announces an element made for the first time, with its picture, its name and a varying title.
 * The unlock event makes the windows manager bring the dialog up, and Show fills the widgets from
 * the last merge just before the base class shows the window. Closing tells the rest of the game
 * through an event, then lets the rating prompt have its turn if its time has come.
 */
#include "game/shops/MessageBoxNewElement.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/MyRandom.h"
#include "game/features/MessageBoxCollections.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/RateMeCheker.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxNewElement::Awake() {
  MessageBox::Awake();
  if (!elementDataManager && gdm) elementDataManager = gdm->ElementDataManager();
  OnPress(btnOk, [this] { Close(false); });
  if (eventManager)
    eventManager->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &MessageBoxNewElement::OnNewElementUnlocked);
}

void MessageBoxNewElement::OnNewElementUnlocked() {
  if (windowsManager) windowsManager->Show(*this);
  else eng::Log::Error("MessageBoxNewElement: no window manager; the discovery is not celebrated");
}

// A count below 1 is raised to 1, so the range is never empty. The upper bound passed is count + 1
// because the draw excludes it: a count of 4 asks for 1 to 5 and gets 1 to 4. The retry limit also
// ends the loop when no other number exists: with count 1 and last 1, all four retries run and 1
// is returned.
int32_t MessageBoxNewElement::DrawTitle(int32_t count, int32_t last) {
  count = std::max(count, 1);
  int32_t n = MyRandom::GetRandom(RANDOM_TITLE, 1, count + 1);
  for (int tries = 0; n == last && tries < 4; ++tries) n = MyRandom::GetRandom(RANDOM_TITLE, 1, count + 1);
  return n;
}

void MessageBoxNewElement::Show(const DialogParams* param) {
  if (title) {
    // The index starts at 0, which no draw returns, so the first title is accepted at once. A draw
    // of 3 gives the key "new_element_title3".
    lastTitleIndex = DrawTitle(TITLE_COUNT, lastTitleIndex);
    title->SetKey(std::string(TITLE_KEY) + std::to_string(lastTitleIndex));
  }
  if (elementDataManager) {
    const ElementId id = elementDataManager->lastMerge;
    if (elementIcon) elementIcon->sprite = elementDataManager->GetSpriteOrEmpty(id);
    if (const ElementDataItem* data = elementDataManager->GetElementData(id); data && elementName)
      elementName->SetKey(data->key);
  }
  // Only the presence of parameters matters here, not their content. The unlock event passes none,
  // so that path does not request the collections dialog.
  if (param && windowsManager)
    windowsManager->Show<MessageBoxCollections>(DialogParams{{"start", std::string("auto")}});
  MessageBox::Show(param);
}

void MessageBoxNewElement::Close(bool immediate) {
  // Keeps the event and the rating prompt to one run per closing: a repeated Close while the
  // dialog is already closing only reaches the base class.
  if (IsOpened() && !IsClosing()) {
    if (eventManager) eventManager->TriggerEvent(GameEvent_CLOSE_NEW_ELEMENT_DLG);
    if (RateMeCheker* rate = gdm ? gdm->rateMeCheker() : nullptr; rate && rate->IsRateMeTime())
      rate->OnNewElementClosed();
  }
  MessageBox::Close(immediate);
}

MessageBoxNewElement& MessageBoxNewElement::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "new_element_title1";
  layout.windowSize = {640, 640};
  layout.titleSize = 38;  // the longest title stays on its plate
  // The level-up's rays turning behind the new element.
  layout.burstSize = 440;
  layout.burstPosition = {0, 40};
  auto parts = CreateDialog<MessageBoxNewElement>(windowsManagerObject, layout);
  MessageBoxNewElement& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // Show draws a title only when this pointer is set; without it, the first title's key from the
  // layout would stay on every showing.
  dlg.title = parts.title;
  AddImage(w, "plate", {240, 240}, {0, 40}, "sprites/ui/shop/plate");
  dlg.elementIcon = &AddImage(w, "elementIcon", {180, 180}, {0, 44}, "");
  dlg.elementIcon->preserveAspect = true;
  eng::Text& name = AddText(w, "elementName", {520, 64}, {0, -130}, "", 42);
  name.bold = true;
  name.color = {0.24f, 0.16f, 0.10f, 1};
  dlg.elementName = &name;
  dlg.btnOk = &AddButton(w, "btnOk", {260, 100}, {0, -235}, "ok", {0.20f, 0.76f, 0.37f, 1});
  return dlg;
}

}  // namespace qm
