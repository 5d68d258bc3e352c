#pragma once
// The testers' debug panel, hidden when it is created: its buttons ask for the
// cross-promotion and rate-me dialogs. Its controller does nothing.
#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace qm {

class DebugPanel : public eng::Component {
 public:
  eng::Button* showPromoBtn = nullptr;
  eng::Button* showRateMeBtn = nullptr;

  void Awake() override;

  // The hidden panel "DebugPanel" on `parent` with its two buttons.
  static DebugPanel& CreateObject(eng::GameObject& parent);
};

class DebugPanelController : public eng::Component {
 public:
  DebugPanel* debugPanel = nullptr;
};

}  // namespace qm
