#include "game/core/StartScene.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/RequiredData.h"

namespace qm {

void StartScene::Start() {
  if (gameConfigLoader && !gameConfigLoader->Config()) return;  // the loader already asked to stop
  // A run on a broken catalogue would save progress read against the wrong lines.
  if (auto bad = CheckRequiredData(engine().data)) {
    eng::Log::Error("START: the element catalogue or a look cannot be used: " + bad->ToString());
    engine().Fail(DamagedDataMessage(*bad));
    return;
  }
  engine().scenes.LoadScene(MAIN_SCENE_NAME);
}

}  // namespace qm
