#pragma once
// Shows one picture in landscape and another in portrait on an image of the
// main screen, on every GameEvent_SCREEN_RESIZED (not when created).
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace qm {

class EventManager;

class ReplaceSpriteOnOrientationChange : public eng::Component {
 public:
  std::string horizontalSprite;  // designer-set: landscape
  std::string verticalSprite;    // portrait
  eng::Image* image = nullptr;   // the image on its object when not set
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Apply();

 private:
  bool listening_ = false;
};

}  // namespace qm
