#pragma once
// Redraws the field on demand, for triggers wired up in the scene (buttons,
// animation events) that only know this object.
#include "engine/core/Object.h"

namespace qm {

class FieldDrawer;

class FieldUpdater : public eng::Component {
 public:
  FieldDrawer* fieldDrawer = nullptr;  // found in the scene when left empty

  void Awake() override;
  // Draws the field again; false when there is no field drawer.
  bool UpdateField();
};

}  // namespace qm
