#pragma once
// An offer of the best element the player can buy, for a player who has not
// found the element shop yet: after SHOW_TIMEOUT seconds of play, at a merge,
// when there is room on the field, no dialog is shown and the element is
// affordable. Opening the shop once ends the offers for the run.
#include "game/core/ElementTypes.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class CrystalShop;
class ElementDataManager;
class FieldData;

class MessageBoxPopUpBuyElement : public MessageBox {
 public:
  static constexpr const char* RANDOM_KIND = "pop_up_buy_element";

  eng::Button* btnBuy = nullptr;
  eng::Image* elementIcon = nullptr;
  eng::Text* elementPrice = nullptr;
  eng::Text* elementLevel = nullptr;
  eng::Text* elementName = nullptr;
  eng::Image* rays = nullptr;
  double SHOW_TIMEOUT = 240;
  bool canShow = true;
  ElementId elementId;
  double waitTime = 0;

  CrystalShop* crystalShop = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  FieldData* fieldData = nullptr;

  void Awake() override;
  void Update() override;
  // Shows the offer when everything above allows it.
  void CheckCanShow();
  void Buy();

  static MessageBoxPopUpBuyElement& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void ShowDialog(const ElementId& id, double price);
};

}  // namespace qm
