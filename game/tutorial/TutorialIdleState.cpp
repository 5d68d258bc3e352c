#include "game/tutorial/TutorialIdleState.h"

#include "game/core/GameConfig.h"
#include "game/tutorial/TutorialManager.h"

namespace qm {

void TutorialIdleState::Enter() {
  manager_.SetChestButtonInteractable(true);
  if (manager_.config) manager_.config->noChestFill = false;
  manager_.SetButtonsEnabled(true);
  manager_.SetOverlayEnabled(false);
}

}  // namespace qm
