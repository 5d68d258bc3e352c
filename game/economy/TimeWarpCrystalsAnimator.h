#pragma once
// Sits on the picture of a crystal counter and shakes it while a time warp pays
// into the counters (TIME_WARP_PROCESS).
#include "engine/core/Object.h"

namespace qm {

class EventManager;

class TimeWarpCrystalsAnimator : public eng::Component {
 public:
  static constexpr float PUNCH = 0.7f;
  static constexpr float PUNCH_TIME = 0.15f;
  static constexpr int VIBRATO = 2;
  static constexpr float ELASTICITY = 1.f;
  static constexpr int REPEATS = 10;

  EventManager* eventManager = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OnTimeWarpProcess();

  // The punch every time-warp picture plays on `o` (the crystal icons of the counters
  // and of the future-profit widgets); `target` keys the tween.
  static void PlayPunch(eng::Engine& engine, eng::GameObject& o, const void* target);
};

}  // namespace qm
