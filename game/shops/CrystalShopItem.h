#pragma once
// One row of the element shop's strip: picture, title, level, price with its
// crystal icon, and the stickers and marks of its state. The commodity behind it
// decides what it shows (SetMode) and what a tap does; a tap on an element the
// player cannot pay flashes the row and then points at the missing crystals.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/shops/ICrystalShopCommodity.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class WaitAdAnimShopItem;

class CrystalShopItem : public eng::Component {
 public:
  static constexpr float FLASH_TIME = 0.7f;
  static constexpr int FLASH_COUNT = 16;

  // --- Designer-set.
  eng::Image* background = nullptr;
  eng::Text* label = nullptr;
  eng::Image* icon = nullptr;
  eng::Text* priceLabel = nullptr;
  eng::Text* levelLabel = nullptr;
  eng::Image* priceBkg = nullptr;  // optional
  eng::Color priceBkgAD{0.23f, 0.64f, 0.90f, 1};
  eng::Color priceBkgNormalMode{0.09f, 0.29f, 0.50f, 1};
  eng::Image* priceIcon = nullptr;
  eng::Image* adIcon = nullptr;
  eng::Image* lockedIcon = nullptr;
  eng::Button* button = nullptr;
  std::string unknownSprite = "emoji:2753";
  eng::Color availableColor{1, 1, 1, 1};
  eng::Color unavailableColor{1, 0.45f, 0.42f, 1};
  eng::GameObject* levelIcon = nullptr;          // optional
  eng::GameObject* stickerNewElement = nullptr;  // the "New" sticker
  eng::GameObject* comingSoon = nullptr;         // the closing row's mark
  WaitAdAnimShopItem* waitAdAnim = nullptr;      // while an advert loads

  // --- Run time.
  ElementId elementId;
  ShopElementMode mode = ShopElementMode::LOCKED;
  std::unique_ptr<ICrystalShopCommodity> commodity;
  CrystalShopServices services;
  bool tutorialMode = false;
  bool isInited = false;

  ~CrystalShopItem() override;

  // Clears the tutorial mark, initialises the commodity (a row without one hides its level icon).
  void Start() override;
  void OnDestroy() override;

  // Shows the row's state; `interactable` applies to LOCKED rows only.
  void SetMode(ShopElementMode mode, bool interactable = true);
  // A tap on the row.
  void Buy();
  void ShowNewSticker(bool shown);
  void StartWaitAnim();
  void StopWaitAnim();

 private:
  void GiveNoCrystalsFeedback();
};

}  // namespace qm
