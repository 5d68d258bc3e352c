/*
 * Passes hide and show requests on to the tutorial manager found through the registry, and does
 * nothing when either of them is null.
 */
#include "game/ui/TutorialPointer.h"

#include "game/core/GlobalDataManager.h"
#include "game/tutorial/TutorialManager.h"

namespace qm {

void HideTutorialPointer(GlobalDataManager* registry) {
  if (TutorialManager* tutorial = registry ? registry->TutorialManager() : nullptr) tutorial->DisablePointer();
}

void ShowTutorialPointer(GlobalDataManager* registry) {
  if (TutorialManager* tutorial = registry ? registry->TutorialManager() : nullptr) tutorial->EnablePointer();
}

}  // namespace qm
