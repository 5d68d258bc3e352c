#pragma once
// A press area (UI_ScreenPresser): from the moment the pointer goes down on it
// until it goes up, or the area is hidden, it calls OnPressed late in every
// frame. Wired to UI_PressableButton::Press it makes a hold-to-fire button.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/PressAndHoldPointer.h"

namespace qm {

class UI_ScreenPresser : public eng::Component {
 public:
  std::vector<std::function<void()>> OnPressed;
  bool pressed = false;

  // Before the press-and-hold buttons it feeds.
  int ExecutionOrder() const override { return 900; }
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnPointerDown() { pressed = true; }
  void OnPointerUp() { pressed = false; }

 private:
  UiPointerWatch watch_;
};

}  // namespace qm
