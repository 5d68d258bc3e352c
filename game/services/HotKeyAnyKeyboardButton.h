#pragma once
// Fires OnKey on every frame while any key is held.
#include "game/services/HotKey.h"

namespace qm {

class HotKeyAnyKeyboardButton : public eng::Component {
 public:
  TriggerEvent OnKey;
  void Update() override;
};

}  // namespace qm
