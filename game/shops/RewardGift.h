#pragma once
// The coin shop's gift panel parts: RewardGiftAnimator pops the gift box in
// when a gift is due and opens it when it is claimed (then the coin counter
// pulses, ANIMATE_COINS); RewardedGift is the label "+<coins>" of the gift,
// refreshed on every UPDATE_REWARDED_GIFT while shown.
#include "engine/core/Object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class ClipAnimator;
class CoinShop;
class EventManager;

class RewardGiftAnimator : public eng::Component {
 public:
  static constexpr float POP_TIME = 0.6f;
  static constexpr float COINS_DELAY = 0.2f;

  eng::GameObject* giftBox = nullptr;
  eng::Image* coins = nullptr;
  ClipAnimator* skeleton = nullptr;  // the panel's animation ("scale_up", "open_gift")
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void OnShow();
  void StartAnimateGiftBox();
};

class RewardedGift : public eng::Component {
 public:
  eng::Text* label = nullptr;  // on the same object when not set
  CoinShop* coinShop = nullptr;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Refresh();

 private:
  bool listening_ = false;
};

}  // namespace qm
