#pragma once
// Sits on the coin counter's icon and pulses it whenever coins land
// (ANIMATE_COINS): up to 1.2 and back over 0.07 s each way, ten times.
#include "engine/core/Object.h"

namespace qm {

class EventManager;

class CoinsImdicatorAnimator : public eng::Component {
 public:
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float HALF_PULSE_TIME = 0.07f;
  static constexpr int PULSES = 10;

  EventManager* eventManager = nullptr;  // from the registry when not set

  void Start() override;
  void OnDestroy() override;
  void OnAnimateCoins();

 private:
  bool listening_ = false;
};

}  // namespace qm
