#pragma once
// The drag behaviour every element has: one object at a time can be dragged
// (`draggedItem`); while dragged it follows the pointer, keeping the offset it
// had from the pointer when the drag began, at the depth it started at. The
// engine's input routing calls the handlers in world coordinates.
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace eng {
class Camera;
}

namespace qm {

class Drag : public eng::Component, public eng::IPointerHandler {
 public:
  bool dragEnabled = true;
  eng::Vector3 startPosition;
  eng::Vector3 currentPos;
  eng::Vector3 centerOffset;
  eng::Camera* camera = nullptr;

  // The one object being dragged, or nullptr.
  static Drag* draggedItem;

  // Begin: only when dragging is enabled and nothing else is dragged.
  void OnBeginDrag(const eng::PointerEventData& e) override;
  // Move: only for the dragged item; follows the pointer.
  void OnDrag(const eng::PointerEventData& e) override;
  // End: the dragged item is cleared.
  void OnEndDrag(const eng::PointerEventData& e) override;

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The pointer's world point at the object's start depth.
  eng::Vector3 PointerWorld(const eng::PointerEventData& e) const;
};

}  // namespace qm
