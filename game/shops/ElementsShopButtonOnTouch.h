#pragma once
// The press of an element-shop row: the row lifts to 1.1 while held (out-quad in
// 0.1 s) and settles back (in-quad) when let go, and each release is logged as
// "up:" with the row's name so a session's log shows what the player touched.
#include "engine/ui/Button.h"

namespace qm {

class ElementsShopButtonOnTouch : public eng::Button {
 public:
  static constexpr float LIFT_SCALE = 1.1f;
  static constexpr float LIFT_TIME = 0.1f;

  ElementsShopButtonOnTouch();
  void OnRelease(bool inside) override;

  // The row this button stands for: its parent, or itself when it has none.
  const eng::GameObject& Row() const;
};

}  // namespace qm
