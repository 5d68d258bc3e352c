#pragma once
// The future-profit widget of the prize and purchase dialogs, one per crystal
// kind: it shows what a time warp of a prize's duration would pay, and when the
// player collects it counts that reward down to 0 while paying it into the
// kind's balance step by step (so the whole reward is paid as the counter runs
// down), the icon shaking all the while.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/ElementTypes.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qm {

class BoostManager;
class ResourceManager;

class UITimeWarpFutureProfit : public eng::Component {
 public:
  // Designer-set.
  ElementType resource = ElementType::Life;  // the kind it shows and pays
  eng::Text* txtProfit = nullptr;
  eng::Image* imgIcon = nullptr;

  BoostManager* boostManager = nullptr;
  ResourceManager* resourceManager = nullptr;

  float m_duration = 0;  // seconds of the prize's time warp
  // False: the countdown only shows a reward that was paid at once elsewhere.
  bool paysOut = true;
  double reward = 0;          // what is still to be paid (shown)
  double rewardLastVal = 0;   // the reward when the last step paid

  void Awake() override;
  // The text follows the reward.
  void Update() override;
  // A time warp cut short (the widget hidden, the game quitting) pays its rest at once.
  void OnDisable() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // The reward of a time warp of `durationSeconds` for this kind, and the kind's icon.
  void Setup(float durationSeconds);
  // Pays the reward while counting it down to 0 over `animationTime` seconds.
  void StartTimeWarp(float animationTime);
  bool Paying() const { return paying_; }

 private:
  void PayTo(double remaining);
  void FinishNow();
  double start_ = 0;
  bool paying_ = false;
  eng::Tween tween_;
};

}  // namespace qm
