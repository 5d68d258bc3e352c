#pragma once
// Puts its object at one anchored position in landscape and another in
// portrait, on every GameEvent_SCREEN_RESIZED (not when created).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

namespace qm {

class EventManager;

class MoveOnOrientationChange : public eng::Component {
 public:
  eng::Vector2 positionHorizontal;  // designer-set: landscape
  eng::Vector2 positionVertical;    // portrait
  eng::RectTransform* rectTransform = nullptr;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Apply();

 private:
  bool listening_ = false;
};

}  // namespace qm
