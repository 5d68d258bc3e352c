#pragma once
// The prize view inside each content group of the prize result dialog: an
// icon and up to two lines of text, filled from a ResultItem by its type.
#include "engine/core/Object.h"
#include "game/shops/PrizeType.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class ElementDataManager;

class UIPrizeDescription : public eng::Component {
 public:
  eng::Image* icon = nullptr;
  eng::Text* txtDescr = nullptr;
  eng::Text* txtDescr2 = nullptr;
  ElementDataManager* elementDataManager = nullptr;  // element names; from the registry when not set

  // Coins: "+ <amount>"; a multiplier: desc1 over desc2 with its picture; crystals:
  // the amount shortened with their picture; an element: its name and level with
  // its picture; anything else: desc1.
  void Setup(const ResultItem& pr);
};

}  // namespace qm
