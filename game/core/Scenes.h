#pragma once
// The game's two scenes and what stands in them: the start scene (configuration
// loader) and the main scene "QuillmoorIdle" (the registry and every manager).
#include "engine/core/SceneManager.h"

namespace qm {

void BuildStartScene(eng::Scene& scene);
void BuildMainScene(eng::Scene& scene);
// Registers both scenes; the start scene has build index 0.
void RegisterGameScenes(eng::SceneManager& scenes);

}  // namespace qm
