#pragma once
// On the main screen's coin shop button: every 10 to 19 seconds (a random whole
// number, drawn afresh each time) the button's animator gets the trigger "Anim",
// so the button wiggles now and then to be noticed.
#include "engine/core/Object.h"

namespace qm {

class ClipAnimator;

class CoinShopBtnAnimController : public eng::Component {
 public:
  static constexpr const char* TRIGGER = "Anim";
  static constexpr const char* RANDOM_STREAM = "coin_shop_button";
  static constexpr int MIN_WAIT = 10, MAX_WAIT = 19;

  ClipAnimator* animator = nullptr;  // on the same object when not set
  double countdown = 0;

  void Update() override;
};

}  // namespace qm
