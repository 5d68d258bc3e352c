#include "game/ui/MainScreen.h"

#include "game/ui/EnableOnOrientationChange.h"
#include "game/ui/MoveOnOrientationChange.h"
#include "game/ui/ReplaceSpriteOnOrientationChange.h"

namespace qm {

void MainScreen::Start() { ApplyOrientation(); }

void MainScreen::ApplyOrientation() {
  gameObject().Visit([](eng::GameObject& o) {
    for (auto& c : o.components()) {
      if (auto* m = dynamic_cast<MoveOnOrientationChange*>(c.get())) m->Apply();
      if (auto* r = dynamic_cast<ReplaceSpriteOnOrientationChange*>(c.get())) r->Apply();
    }
  });
  // Shown or hidden last: a hidden object's own components are still placed above.
  gameObject().Visit([](eng::GameObject& o) {
    if (auto* e = o.GetComponent<EnableOnOrientationChange>()) e->Apply();
  });
}

}  // namespace qm
