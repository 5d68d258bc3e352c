#include "game/core/StartScene.h"

#include "engine/core/Engine.h"
#include "game/core/GameConfigLoader.h"

namespace qm {

void StartScene::Start() {
  if (gameConfigLoader && !gameConfigLoader->Config()) return;  // the loader already asked to stop
  engine().scenes.LoadScene(MAIN_SCENE_NAME);
}

}  // namespace qm
