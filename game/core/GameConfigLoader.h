#pragma once
// Start scene: loads the configuration record once and keeps it for the whole
// run (it survives the change to the main scene).
#include <memory>

#include "engine/core/Object.h"
#include "game/core/GameConfig.h"

namespace qm {

class GameConfigLoader : public eng::Component {
 public:
  void Awake() override;
  std::shared_ptr<GameConfig> Config() const { return m_config; }

  std::shared_ptr<GameConfig> m_config;
};

// Loads "configs/Quillmoor_IdleConfig" and applies the saved overrides; on a
// missing or malformed asset logs one line naming the file and returns nothing
// (with `failure` filled when given).
std::shared_ptr<GameConfig> LoadGameConfig(eng::Engine& engine, eng::DataError* failure = nullptr);

// What the player is told when designer data the game needs is missing or broken.
std::string DamagedDataMessage(const eng::DataError& error);

}  // namespace qm
