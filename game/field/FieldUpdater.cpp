/*
 * Passes redraw requests to the field drawer, which it looks up in the scene on waking unless one
 * was already set.
 */
#include "game/field/FieldUpdater.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/field/FieldDrawer.h"

namespace qm {

void FieldUpdater::Awake() {
  if (!fieldDrawer) fieldDrawer = engine().scenes.FindObjectOfType<FieldDrawer>(true);
}

bool FieldUpdater::UpdateField() {
  if (!fieldDrawer) {
    eng::Log::Error("FIELD UPDATER: no field drawer to update");
    return false;
  }
  fieldDrawer->Draw();
  return true;
}

}  // namespace qm
