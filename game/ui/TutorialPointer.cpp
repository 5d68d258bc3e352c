#include "game/ui/TutorialPointer.h"

#include "game/core/GlobalDataManager.h"

namespace qm {

// The tutorial's hand is not part of the game yet: nothing to hide or show.
void HideTutorialPointer(GlobalDataManager* registry) { (void)registry; }
void ShowTutorialPointer(GlobalDataManager* registry) { (void)registry; }

}  // namespace qm
