#pragma once
// A small card of one element: its picture (the shown variant's), its name and
// "Level N". The bonus crate dialog shows what a crate holds with it.
#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class ElementDataManager;
class SkinController;

class ElementEvolve : public eng::Component {
 public:
  static constexpr const char* LEVEL_KEY = "level";

  // Designer-set.
  eng::Image* icon = nullptr;
  eng::Text* elementName = nullptr;
  eng::Text* elementLevel = nullptr;

  // Shows the element; false (logged) when the catalogue has no such element.
  bool Init(const ElementId& id);

  void Bind(ElementDataManager* catalogue, SkinController* skins) {
    catalogue_ = catalogue;
    skins_ = skins;
    bound_ = true;
  }

 private:
  void TakeServices();
  ElementDataManager* catalogue_ = nullptr;
  SkinController* skins_ = nullptr;
  bool bound_ = false;
};

}  // namespace qm
