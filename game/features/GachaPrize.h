#pragma once
// The six slots of the gacha panel. Each slot is one prize the light can stop
// on: an element (the crate draw's candidates), coins, crystals of one kind or
// a multiplier booster. A slot shows its prize (UpdateView), lights its frame
// while the light is on it (SetSelected) and blinks it when it wins (FlashAnim).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"

namespace eng {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng

namespace qm {

class ElementEvolve;
struct ElementDataItem;

enum class GachaPrizeType : int32_t {
  None = 0,
  Coins = 1,
  Element = 2,
  MultiplyerBooster = 3,
  GreenCrystals = 4,
  OrangeCrystals = 5,
};

class GachaPrize : public eng::Component {
 public:
  // The winning slot blinks this many times, each blink this long (2 s in all).
  static constexpr int FLASH_BLINKS = 5;
  static constexpr float FLASH_BLINK_TIME = 0.4f;

  GachaPrizeType prizeType = GachaPrizeType::None;
  eng::Image* icon = nullptr;
  eng::Text* description = nullptr;
  eng::Image* selectFrame = nullptr;  // the light on this slot
  int32_t amount = 0;

  // The light on or off.
  void SetSelected(bool selected);
  bool Selected() const;
  // Blinks the light (off 0.2 s, on 0.2 s, five times), then calls `done`.
  void FlashAnim(std::function<void()> done);
  // Stops a running blink and leaves the light on.
  void StopFlash();
  virtual void UpdateView() = 0;
  // Undoes what a draw's animation did to the slot.
  virtual void ResetTransform() {}

  void OnDestroy() override;

 private:
  char flashTag_ = 0;
};

class GachaPrizeCoins : public GachaPrize {
 public:
  GachaPrizeCoins() { prizeType = GachaPrizeType::Coins; }
  void UpdateView() override;
};

// Crystals of one kind: as many as the field earns in `duration` seconds with
// the present multiplier.
class GachaPrizeCrystals : public GachaPrize {
 public:
  float duration = 0;
  std::string crystalsLifeSprite;
  std::string crystalsInanimateSprite;
  double profit = 0;
  // Income per second of a kind and the total booster multiplier (from the
  // registry when not set).
  std::function<double(ElementType)> incomePerSecond;
  std::function<double()> totalMultiplier;
  void UpdateView() override;
};

class GachaPrizeMultiplierBooster : public GachaPrize {
 public:
  GachaPrizeMultiplierBooster() { prizeType = GachaPrizeType::MultiplyerBooster; }
  std::string sprite;
  int32_t duration = 0;
  eng::Text* multiplier = nullptr;
  eng::Text* time = nullptr;
  void UpdateView() override;
};

// One element candidate of a crate draw. Its card (picture, name, "Level N") is
// the element card of the crate dialog.
class GachaPrizeElement : public GachaPrize {
 public:
  GachaPrizeElement() { prizeType = GachaPrizeType::Element; }
  eng::Text* elementName = nullptr;
  eng::Text* level = nullptr;
  ElementType elementType = ElementType::Inanimate;
  const ElementDataItem* elementData = nullptr;
  ElementId elementId;
  eng::Image* bkg = nullptr;
  eng::CanvasGroup* elementInfo = nullptr;  // the picture and texts, grown by the winning slot
  eng::Vector3 startPosIcon;
  ElementEvolve* card = nullptr;            // shows the element on icon, elementName and level
  // The element a bonus chest of `elementType` would hold (the game controller's rule, unless set).
  std::function<int32_t(ElementType)> bonusChestIndex;

  // Shows an element (always the first picture); false, keeping the previous
  // look, when the catalogue has no such element.
  bool ShowElement(const ElementId& id);
  void UpdateView() override;
  void ResetTransform() override;

  static constexpr float BKG_ALPHA = 0.58f;
  static constexpr float LEVEL_ALPHA = 0.37f;
};

}  // namespace qm
