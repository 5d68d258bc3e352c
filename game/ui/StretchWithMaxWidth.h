#pragma once
// Makes an object as wide as its parent, but never wider than `maxWidth`
// (canvas units), so that rows of buttons stay together on wide screens. In the
// alternative look the width is divided by the object's own horizontal scale.
// Applied when the scene starts and on every GameEvent_SCREEN_RESIZED; the
// height stays as it is.
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

namespace qm {

class EventManager;
class SkinController;

class StretchWithMaxWidth : public eng::Component {
 public:
  float maxWidth = 720;  // designer-set
  eng::RectTransform* rectTransform = nullptr;
  eng::RectTransform* parentRectTransform = nullptr;
  EventManager* eventManager = nullptr;
  SkinController* skinController = nullptr;

  void Start() override;
  void OnDestroy() override;
  void Apply();
  // The width the object takes now.
  float TargetWidth() const;

 private:
  bool listening_ = false;
};

}  // namespace qm
