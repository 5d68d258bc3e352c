/*
 * Shows a notice when the cross-promotion chest is opened and leads on to a store page. The event
 * queues the dialog; OK asks the widget sorter for a game id, opens the link built from it and
 * closes.
 */
#include "game/ui/MessageBoxExitGameChina.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/WidgetSorter.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxExitGameChina::Awake() {
  MessageBox::Awake();
  // Needs the base Awake to have run, since that fills gdm. A sorter assigned earlier is kept.
  if (!widgetSorter && gdm) widgetSorter = gdm->WidgetSorter();
  if (btnOk) btnOk->AddListener([this] {
      if (!IsOpened() || IsClosing()) return;
      // The id is read at the press, so it is the sorter's current one. With no sorter or no id
      // the link is skipped, but the dialog still closes.
      const std::string id = widgetSorter ? widgetSorter->GetGameId() : std::string();
      if (!id.empty()) engine().links.Open(STORE_LINK + id);
      Close(false);
    });
  if (eventManager)
    eventManager->StartListening(GameEvent_CROSS_PROMO_CHEST_OPENED, ListenerKey::Of(this, "promo_chest"),
                                 MyEvent::Empty([this] {
                                   if (windowsManager) windowsManager->Show(*this);
                                 }));
}

MessageBoxExitGameChina& MessageBoxExitGameChina::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "cross_promo_chest_title";
  layout.windowSize = {580, 480};
  auto parts = CreateDialog<MessageBoxExitGameChina>(windowsManagerObject, layout);
  MessageBoxExitGameChina& dlg = parts.dialog;
  AddImage(parts.window, "gift", {120, 120}, {0, 70}, "emoji:1f381").preserveAspect = true;
  AddText(parts.window, "text", {500, 90}, {0, -40}, "cross_promo_chest_text", 32).color = palette::INK;
  dlg.btnOk = &AddButton(parts.window, "btnOk", {260, 92}, {0, -150}, "ok", palette::ACTION);
  return dlg;
}

}  // namespace qm
