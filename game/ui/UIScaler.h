#pragma once
// Gives an object of the main screen one scale in portrait and another in
// landscape, applied when the scene starts and on every GameEvent_SCREEN_RESIZED.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

namespace qm {

class EventManager;

class UIScaler : public eng::Component {
 public:
  // Designer-set.
  eng::Vector3 vecticalScale{1, 1, 1};    // portrait
  eng::Vector3 horizontalScale{1, 1, 1};  // landscape
  eng::RectTransform* rectTransform = nullptr;
  EventManager* eventManager = nullptr;

  void Start() override;
  void OnDestroy() override;
  void Apply();

 private:
  bool listening_ = false;
};

}  // namespace qm
