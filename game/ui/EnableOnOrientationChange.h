#pragma once
// Shows its object in one orientation only: on every GameEvent_SCREEN_RESIZED
// the object is active exactly when the screen's orientation is one it is shown
// in. It acts on the event only, not when created.
#include "engine/core/Object.h"

namespace qm {

class EventManager;

class EnableOnOrientationChange : public eng::Component {
 public:
  bool showOnLandscape = true;  // designer-set
  bool showOnPortrait = true;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Apply();

 private:
  bool listening_ = false;
};

}  // namespace qm
