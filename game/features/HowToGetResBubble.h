#pragma once
// The hint bubble "how to get more crystals". When the player taps an element of
// the shop they cannot afford once more after its red flash, the bubble pops up
// under the counter of the missing crystals with three ways to earn more: the
// coin shop's multiplier, its time warp, and the wheel of fortune (only while
// adverts are on). It stays three seconds, or until the player presses anywhere.
#include <optional>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/ui/DialogParams.h"

namespace eng {
class Button;
class Canvas;
class RectTransform;
}  // namespace eng

namespace qm {

class EventManager;

class HowToGetResBubble : public eng::Component {
 public:
  enum class BUBBLE_STATE : int32_t { HIDE = 0, SHOW = 1 };
  static constexpr float SHOW_TIME = 3;
  static constexpr float HIDE_DELAY = 0.4f;
  static constexpr const char* COIN_SHOP_DIALOG = "MessageBoxCoinShop";
  static constexpr const char* WHEEL_DIALOG = "MessageBoxWheelOfFortune";

  // --- Designer-set, in declared order.
  eng::Canvas* canvas = nullptr;                 // its own layer (found on its object when not set)
  eng::RectTransform* lifeIconPos = nullptr;     // the two crystal counters
  eng::RectTransform* inanimateIconPos = nullptr;
  eng::RectTransform* arrow = nullptr;
  eng::Button* buttonMult = nullptr;
  eng::Button* buttonSpeed = nullptr;
  eng::Button* buttonWheel = nullptr;
  eng::GameObject* root = nullptr;               // the bubble itself, placed under the counter
  BUBBLE_STATE state = BUBBLE_STATE::HIDE;
  float showTime = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Shows the bubble under the counter of `kind` (no canvas: nothing).
  void Show(ElementType kind);

  // Builds the bubble on a layer of its own under `mainCanvas`, pointing at the
  // two counters' icons.
  static HowToGetResBubble& CreateObject(eng::GameObject& mainCanvas, eng::RectTransform* lifeIcon,
                                         eng::RectTransform* inanimateIcon);

 private:
  void OnShowLife() { Show(ElementType::Life); }
  void OnShowInanimate() { Show(ElementType::Inanimate); }
  void Open(const char* dialog, std::optional<DialogParams> params);
  void PlaceUnder(eng::RectTransform& counter);
  EventManager* events_ = nullptr;
};

}  // namespace qm
