#pragma once
// The buy-tile dialog: the next cell of the field for crystals, or for a
// rewarded video when the game offers it that way. Opened by the game
// controller when the field is full ("start" = "auto"), by the footer's Tile
// button ("start" = "player"), and by the pay cell ("mode" = "ad").
#include <functional>

#include "game/economy/CrystalPrice.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class CrystalShop;
class FieldData;
class ResourceManager;
class SkinController;

class MessageBoxBuyTile : public MessageBox {
 public:
  eng::Button* buttonOk = nullptr;
  eng::Button* buttonAd = nullptr;
  eng::Button* buttonCancel = nullptr;
  eng::GameObject* grassImage = nullptr;
  eng::Image* resourceImage = nullptr;
  eng::Text* priceLabel = nullptr;

  CrystalPrice price;
  // The purchase of the alternative look (its pay cell), or none.
  std::function<void(bool free)> buyTileCallback;
  bool adMode = false;

  ResourceManager* resourceManager = nullptr;
  CrystalShop* crystalShop = nullptr;
  FieldData* fieldData = nullptr;
  SkinController* skinController = nullptr;
  AdProvider* adProvider = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;
  void OnDestroy() override;

  void UpdateButtons();
  // Buys the tile (free after a video) and closes.
  void OK(bool free);

  static MessageBoxBuyTile& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnClickAd();
  bool listening_ = false;
  bool videoPending_ = false;
};

}  // namespace qm
