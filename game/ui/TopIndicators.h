#pragma once
// The group of indicators at the top of the main screen. Dialogs that need the
// whole screen hide it (GameEvent_DISABLE_TOP_INDICATORS) and show it again
// when they close (GameEvent_ENABLE_TOP_INDICATORS).
#include "engine/core/Object.h"

namespace qm {

class EventManager;

class TopIndicators : public eng::Component {
 public:
  eng::GameObject* indicators = nullptr;  // designer-set
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void Disable();
  void Enable();

 private:
  bool listening_ = false;
};

}  // namespace qm
