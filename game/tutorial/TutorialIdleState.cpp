#include "game/tutorial/TutorialIdleState.h"

#include "game/core/GameConfig.h"
#include "game/tutorial/TutorialManager.h"

namespace qm {

void TutorialIdleState::Enter() {
  manager_.SetChestButtonInteractable(true);
  // The shop tutorial stops the chest button; however it was left, it fills again.
  manager_.SetChestButtonFilling(true);
  if (manager_.config) manager_.config->noChestFill = false;
  manager_.SetButtonsEnabled(true);
  manager_.SetOverlayEnabled(false);
}

}  // namespace qm
