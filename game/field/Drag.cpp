/*
 * Moves one object with the pointer, using the static draggedItem as a lock that the begin handler
 * takes and the end, disable and destroy handlers release.
 */
#include "game/field/Drag.h"

namespace qm {

Drag* Drag::draggedItem = nullptr;

eng::Vector3 Drag::PointerWorld(const eng::PointerEventData& e) const {
  return {e.worldPosition.x, e.worldPosition.y, startPosition.z};
}

void Drag::OnBeginDrag(const eng::PointerEventData& e) {
  if (!dragEnabled || draggedItem) return;
  draggedItem = this;
  startPosition = gameObject().Position();
  currentPos = startPosition;
  // With the object at x 2 and the pointer at 2.5 the offset is -0.5, so a pointer at 4 later puts
  // the object at 3.5.
  centerOffset = startPosition - PointerWorld(e);
  centerOffset.z = 0;
}

void Drag::OnDrag(const eng::PointerEventData& e) {
  if (draggedItem != this) return;
  currentPos = PointerWorld(e) + centerOffset;
  currentPos.z = startPosition.z;
  gameObject().SetPosition(currentPos);
}

void Drag::OnEndDrag(const eng::PointerEventData&) {
  if (draggedItem == this) draggedItem = nullptr;
}

void Drag::OnDisable() {
  // A lock left behind would make OnBeginDrag refuse later drags.
  if (draggedItem == this) draggedItem = nullptr;
}

void Drag::OnDestroy() {
  if (draggedItem == this) draggedItem = nullptr;
}

}  // namespace qm
