/*
 * Connects the footer's buttons to their dialogs. Awake registers a listener for each button that
 * is set, so the button pointers must be in place before it runs. Most clicks go through Manager
 * and Open to the opener's show function, while the crystal shop click only triggers an event. The
 * openers are read at the click, so they may be filled in after Awake.
 */
#include "game/ui/UIFooterButtons.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void UIFooterButtons::Open(WindowsManager* wm, const DialogOpener& opener, std::optional<DialogParams> param) {
  if (!wm) {
    eng::Log::Error("UI FOOTER BUTTONS: no window manager for " + opener.className);
    return;
  }
  // An opener counts as missing while its show function is empty; calling an empty std::function
  // would throw.
  if (!opener) {
    eng::Log::Error("WINDOWS MANAGER: dialog is not found! " + opener.className);
    return;
  }
  opener.show(*wm, std::move(param));
}

void UIFooterButtons::Awake() {
  auto* registry = GlobalDataManager::Of(engine());
  if (!eventManager && registry) eventManager = registry->EventManager();
  if (btnBuyTile) btnBuyTile->AddListener([this] { OnClickBuyTile(); });
  if (btnCoinShop) btnCoinShop->AddListener([this] { OnClickCoinShop(); });
  if (btnSpin) btnSpin->AddListener([this] { OnClickSpin(); });
  if (btnCrystalShop) btnCrystalShop->AddListener([this] { OnClickCrystalShop(); });
  if (btnCollections) btnCollections->AddListener([this] { OnClickCollections(); });
}

// Looks the manager up on demand and keeps it once found; while it is null, each click tries
// again.
WindowsManager* UIFooterButtons::Manager() {
  if (!windowsManager)
    if (auto* registry = GlobalDataManager::Of(engine())) windowsManager = registry->WindowsManager();
  return windowsManager;
}

void UIFooterButtons::OnClickBuyTile() {
  Open(Manager(), buyTileDialog, DialogParams{{"start", std::string("player")}});
}

void UIFooterButtons::OnClickCoinShop() { Open(Manager(), coinShopDialog, std::nullopt); }

void UIFooterButtons::OnClickSpin() { Open(Manager(), wheelDialog, std::nullopt); }

void UIFooterButtons::OnClickCrystalShop() {
  if (eventManager) eventManager->TriggerEvent(GameEvent_OPEN_CRYSTAL_SHOP);
}

void UIFooterButtons::OnClickCollections() {
  Open(Manager(), collectionsDialog, DialogParams{{"start", std::string("player")}});
}

}  // namespace qm
