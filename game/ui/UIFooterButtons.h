#pragma once
// The footer's buttons: buy a tile, the coin shop, the wheel of fortune, the
// element shop and the collections. Each button that is set gets its listener
// when the component is created. The element shop opens through the bus
// (GameEvent_OPEN_CRYSTAL_SHOP); the others queue their dialog in the window
// manager. Dialog classes live with their features, so each feature hands the
// footer its dialog's opener when it builds the dialog:
//
//   footerButtons.buyTileDialog = UIFooterButtons::OpenerFor<MessageBoxBuyTile>();
//
// A button whose dialog has no opener yet writes the window manager's
// "dialog is not found" line and opens nothing.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/ui/DialogParams.h"
#include "game/ui/WindowsManager.h"

namespace eng {
class Button;
}

namespace qm {

class EventManager;

// Queues one dialog class with the given parameters.
struct DialogOpener {
  std::string className;  // for the log line when the dialog is missing
  std::function<void(WindowsManager&, std::optional<DialogParams>)> show;
  explicit operator bool() const { return bool(show); }
};

class UIFooterButtons : public eng::Component {
 public:
  eng::Button* btnBuyTile = nullptr;
  eng::Button* btnCoinShop = nullptr;
  eng::Button* btnSpin = nullptr;
  eng::Button* btnCrystalShop = nullptr;
  eng::Button* btnCollections = nullptr;
  WindowsManager* windowsManager = nullptr;  // from the registry when not set
  EventManager* eventManager = nullptr;

  DialogOpener buyTileDialog{"MessageBoxBuyTile", nullptr};
  DialogOpener coinShopDialog{"MessageBoxCoinShop", nullptr};
  DialogOpener wheelDialog{"MessageBoxWheelOfFortune", nullptr};
  DialogOpener collectionsDialog{"MessageBoxCollections", nullptr};

  template <class T>
  static DialogOpener OpenerFor() {
    return {DialogClassName<T>(),
            [](WindowsManager& wm, std::optional<DialogParams> p) { wm.Show<T>(std::move(p)); }};
  }
  // Queues through `opener`, or logs as the window manager does for a missing dialog.
  static void Open(WindowsManager* wm, const DialogOpener& opener, std::optional<DialogParams> param);

  void Awake() override;

  void OnClickBuyTile();
  void OnClickCoinShop();
  void OnClickSpin();
  void OnClickCrystalShop();
  void OnClickCollections();

 private:
  WindowsManager* Manager();
};

}  // namespace qm
