#pragma once
// Fires OnRightClick for a right-button press over its object.
#include "game/services/HotKey.h"

namespace qm {

class HotKeyRightClick : public eng::Component {
 public:
  TriggerEvent OnRightClick;
  std::function<bool(eng::Vector2 screenPx)> hitTest;  // optional, see PointerOverObject

  void Update() override;
};

}  // namespace qm
