#pragma once
// The pieces of the wheel of fortune's dialog: the spinner that turns the
// wheel, one segment of it, and the small panel that shows a won prize.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/features/WheelFortunePrize.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class BoostManager;
class EventManager;

// One segment: the prize's picture and its amount, at `angle` degrees on the wheel.
class UIWheelFortuneElement : public eng::Component {
 public:
  eng::Image* m_element = nullptr;
  eng::Text* m_text = nullptr;
  BoostManager* boostManager = nullptr;
  float angle = 0;  // the segment's rotation on the wheel (a multiple of 60)

  const WheelFortunePrize* Prize() const { return prize_; }
  void Setup(WheelFortunePrize* prize);
  // The amount shown: a crystal prize is worth `duration` seconds of the
  // player's income of that kind now (written into the prize's value).
  void UpdateDescription();

 private:
  WheelFortunePrize* prize_ = nullptr;
};

// Turns the wheel: the picture `wheelFace` and the segments around it follow
// `Rotation()` (degrees, counter-clockwise). A spin turns three to five whole
// turns and stops with the segment at `endAngle` under the pointer at the top.
class WheelFortuneSpinner : public eng::Component {
 public:
  static constexpr float SPIN_TIME = 5.0f;
  static constexpr const char* RANDOM_STREAM = "wheel_turns";
  eng::Image* wheelFace = nullptr;
  std::vector<UIWheelFortuneElement*> segments;
  float radius = 170;  // canvas units from the centre to a segment's picture
  EventManager* eventManager = nullptr;

  float Rotation() const { return rotation_; }
  bool Spinning() const { return tween_.IsActive(); }
  // Turns the wheel to `angle` at once.
  void SetRotation(float angle);
  // Raises WHEEL_FORTUNE_START_ROTATION, turns, raises WHEEL_FORTUNE_SPIN_COMPLETE.
  void DoSpin(float endAngle);
  // The rotation a spin of `turns` whole turns ends at for a segment at `endAngle`.
  static float EndRotation(int turns, float endAngle) { return static_cast<float>(turns) * 360.0f - endAngle; }

  void OnDestroy() override;

 private:
  void Apply();
  float rotation_ = 0;
  eng::Tween tween_;
};

// The won prize over the wheel: its picture and amount, and OK. A time warp
// counts its hours down on `timerLabel` for ANIMATION_TIME after OK.
class UIWheelFortunePrizeDialog : public eng::Component {
 public:
  static constexpr float ANIMATION_TIME = 2.2f;
  eng::Image* iconRoot = nullptr;
  eng::Button* btnOk = nullptr;
  eng::Text* timerLabel = nullptr;
  eng::Text* txtDescr = nullptr;
  eng::Text* txtTitle = nullptr;
  EventManager* eventManager = nullptr;
  double timer = 0;
  bool timeWarpAnimation = false;

  bool Shown() const { return gameObject().activeSelf(); }
  const WheelFortunePrize* prize() const { return prize_; }
  void Show(const WheelFortunePrize& prize);
  void Hide(bool immediate);
  // OK: raises WHEEL_FORTUNE_ON_CLAIM_PRIZE (a time warp after its count-down).
  void OnClickOk();
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowTimer();
  const WheelFortunePrize* prize_ = nullptr;
  eng::Tween tween_;
};

}  // namespace qm
