#pragma once
// A press-and-hold control (UI_PressableButton): something calls Press() every
// frame while the player holds it (a UI_ScreenPresser, say); once it has been
// held for `pressTimeToClick` seconds it fires OnClick, once. Let go, the held
// time drains `resetMpl` times faster than it grew, and only when it has
// drained to 0 can the control fire again. An optional image shows the held
// fraction as its fill.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace qm {

class UI_PressableButton : public eng::Component {
 public:
  static constexpr float MIN_VALUE = 0.01f;
  static constexpr float MAX_VALUE = 3.f;

  eng::Image* fillabelImage = nullptr;  // optional
  std::vector<std::function<void()>> OnClick;

  // After the other components' late updates.
  int ExecutionOrder() const override { return 1000; }
  void LateUpdate() override;

  // Kept within 0.01 .. 3 when set.
  float PressTimeToClick() const { return pressTimeToClick_; }
  void SetPressTimeToClick(float seconds);
  float ResetMpl() const { return resetMpl_; }
  void SetResetMpl(float multiplier);

  bool IsPressed() const { return isPressed_; }
  bool IsClicked() const { return isClicked_; }
  float CurrentPressTime() const { return currentPressTime_; }

  // Marks the control as held for this frame (only while its object is active).
  void Press();
  void ResetState();

 private:
  float pressTimeToClick_ = 0.5f;
  float resetMpl_ = 2.f;
  bool isPressed_ = false;
  bool isClicked_ = false;
  float currentPressTime_ = 0;
};

}  // namespace qm
