#include "game/ui/Footer.h"

#include "engine/ui/Widgets.h"
#include "game/ui/ProgramAnimation.h"

namespace qm {

namespace {
// A footer on its way out takes no taps; on its way in it takes them again.
void SetTaps(eng::GameObject& o, bool on) {
  if (auto* group = o.GetComponent<eng::CanvasGroup>()) {
    group->interactable = on;
    group->blocksRaycasts = on;
  }
}
}  // namespace

void Footer::Show() {
  shown_ = true;
  if (disappearAnimation) disappearAnimation->Stop();
  SetTaps(Target(), true);
  if (appearAnimation) appearAnimation->Play(&Target());
}

void Footer::Hide() {
  shown_ = false;
  if (appearAnimation) appearAnimation->Stop();
  SetTaps(Target(), false);
  if (disappearAnimation) disappearAnimation->Play(&Target());
}

}  // namespace qm
