/*
 * Loads the configuration when the component awakes, keeps it in one shared object and ends the
 * run when there is none. LoadGameConfig builds the record first and then applies the saved
 * overrides to the shared object.
 */
#include "game/core/GameConfigLoader.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace qm {

std::string DamagedDataMessage(const eng::DataError& error) {
  return "The game's own data is missing or damaged, so it cannot start (" + error.ToString() +
         "). Your progress is untouched; reinstalling the game mends this.";
}

std::shared_ptr<GameConfig> LoadGameConfig(eng::Engine& engine, eng::DataError* failure) {
  eng::DataError error;
  auto cfg = GameConfig::FromAsset(engine.data, &error);
  if (!cfg) {
    eng::Log::Error("GAME CONFIG: cannot load the configuration " + error.ToString());
    if (failure) *failure = error;
    return nullptr;
  }
  auto shared = std::make_shared<GameConfig>(std::move(*cfg));
  // Runs after the move, on the object that callers will share, so their later saves go to this
  // store.
  shared->Load(engine.prefs);
  return shared;
}

void GameConfigLoader::Awake() {
  engine().scenes.DontDestroyOnLoad(gameObject());
  eng::DataError error;
  m_config = LoadGameConfig(engine(), &error);
  // Without its configuration the game cannot run: stop with status 1.
  if (!m_config) engine().Fail(DamagedDataMessage(error));
}

}  // namespace qm
