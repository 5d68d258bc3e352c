#pragma once
// Small companions of the element shop on the main screen:
// - CrystalShopButtonHider (on the footer's shop button): the button stays locked
//   until both kinds have reached their fifth element, then opens for good and
//   raises CRYSTAL_SHOP_AVAILABLE;
// - NoCrystalsIndicator (on a crystal counter): the counter's icon jumps when a
//   purchase in the shop lacked that kind's crystals.
#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qm {

class EventManager;
class ElementDataManager;

class CrystalShopButtonHider : public eng::Component {
 public:
  static constexpr int32_t MIN_UNLOCKED = 4;

  eng::GameObject* image = nullptr;  // the button's face, shown once it opens
  eng::Button* button = nullptr;     // the button on the same object when not set

  void Awake() override;
  void OnDestroy() override;
  void Check();
  // Whether both kinds' highest discovered element is at least index 4.
  static bool ShopAvailable(const ElementDataManager* catalogue);

 private:
  EventManager* events_ = nullptr;
  ElementDataManager* catalogue_ = nullptr;
};

class NoCrystalsIndicator : public eng::Component {
 public:
  ElementType elementType = ElementType::Life;
  eng::GameObject* target = nullptr;  // its own object when not set

  void Awake() override;
  void OnDestroy() override;
  void Punch();

 private:
  EventManager* events_ = nullptr;
};

}  // namespace qm
