/*
 * Closes the parent's wait screen once the clip animator on this object reports the disappear clip
 * complete; other clips are ignored, and without an animator nothing is registered.
 */
#include "game/ui/WaitAnimationListener.h"

#include "game/ui/ClipAnimator.h"
#include "game/ui/WaitScreen.h"

namespace qm {

void WaitAnimationListener::Awake() {
  if (!parent && gameObject().parent()) parent = gameObject().parent()->GetComponent<WaitScreen>();
  if (auto* animator = gameObject().GetComponent<ClipAnimator>())
    animator->onClipComplete.push_back([this](const std::string& clip) {
      if (clip == WaitScreen::DISAPPEAR) DidDisappear();
    });
}

void WaitAnimationListener::DidDisappear() {
  if (parent) parent->Close();
}

}  // namespace qm
