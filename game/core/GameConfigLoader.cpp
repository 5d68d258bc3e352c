#include "game/core/GameConfigLoader.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace qm {

std::shared_ptr<GameConfig> LoadGameConfig(eng::Engine& engine) {
  eng::DataError error;
  auto cfg = GameConfig::FromAsset(engine.data, &error);
  if (!cfg) {
    eng::Log::Error("GAME CONFIG: cannot load the configuration " + error.ToString());
    return nullptr;
  }
  auto shared = std::make_shared<GameConfig>(std::move(*cfg));
  shared->Load(engine.prefs);
  return shared;
}

void GameConfigLoader::Awake() {
  engine().scenes.DontDestroyOnLoad(gameObject());
  m_config = LoadGameConfig(engine());
  // Without its configuration the game cannot run: stop with status 1.
  if (!m_config) engine().RequestQuit(1);
}

}  // namespace qm
