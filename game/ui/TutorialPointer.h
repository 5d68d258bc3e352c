#pragma once
// The small dialogs hide the tutorial's pointing hand while they are open and
// show it again when they close. This is the one place that talks to the
// tutorial for them.
namespace qm {

class GlobalDataManager;

void HideTutorialPointer(GlobalDataManager* registry);
void ShowTutorialPointer(GlobalDataManager* registry);

}  // namespace qm
