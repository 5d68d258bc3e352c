#pragma once
// The prize view inside each content group of the prize result dialog: an
// icon and up to two lines of text, filled from a ResultItem by its type.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/shops/PrizeType.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class ElementDataManager;
class UITimeWarpFutureProfit;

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

  // --- The result panels' parts, built the same way for every panel.
  // A content group "<name>" (hidden): an icon on a plate and one or two lines under it.
  static UIPrizeDescription& CreateGroup(eng::GameObject& parent, const std::string& name,
                                         const std::string& iconSprite, bool twoLines);
  // The time warp's two future-profit widgets (Life, Inanimate) and its two particles, in `group`.
  static void AddTimeWarpParts(eng::GameObject& group, UITimeWarpFutureProfit* profits[2],
                               eng::GameObject* particles[2]);
  // Pops `panel` in from nothing / shrinks it away (then `done`), tweens keyed by `target`.
  static void PopIn(eng::GameObject& panel, const void* target);
  static void ShrinkOut(eng::GameObject& panel, const void* target, std::function<void()> done);
  // Shrinks `panel` away, or with `immediate` (or when it is not shown) at once; `finish` ends it.
  static void HidePanel(eng::GameObject& panel, const void* target, bool immediate, std::function<void()> finish);
  static constexpr float POP_TIME = 0.15f;
};

}  // namespace qm
