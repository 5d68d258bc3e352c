#include "game/core/GlobalDataManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/SkinController.h"
#include "game/economy/BoostManager.h"
#include "game/field/FieldData.h"

namespace qm {

// Services the registry creates itself; each later subsystem adds its owner here.
struct GlobalDataManager::Owned {
  std::unique_ptr<qm::FieldData> fieldData;
};

GlobalDataManager::GlobalDataManager() = default;
GlobalDataManager::~GlobalDataManager() = default;

GameConfig* GlobalDataManager::Config() {
  if (m_config) return m_config.get();
  if (auto* loader = engine().scenes.FindObjectOfType<GameConfigLoader>(true); loader && loader->Config()) {
    m_config = loader->Config();
    return m_config.get();
  }
  m_config = LoadGameConfig(engine());
  if (!m_config) {
    // Without a configuration the game cannot run; the loader has logged the file.
    engine().RequestQuit(1);
    m_config = std::make_shared<GameConfig>();
    m_config->Load(nullptr);
  }
  return m_config.get();
}

void GlobalDataManager::Awake() {
  Singleton::Awake();
  m_instance = this;
  owned_ = std::make_unique<Owned>();
  auto& scenes = engine().scenes;
  // 1. the event bus
  eventManager_ = std::make_unique<qm::EventManager>();
  // 2-4. game controller, analytics, remote configuration: added by their subsystems.
  // 5. the configuration record
  Config();
  // 6. the field model
  owned_->fieldData = std::make_unique<qm::FieldData>(eventManager_.get(), Config(), gameManager_, analyticsManager_,
                                                      &engine().scheduler());
  fieldData_ = owned_->fieldData.get();
  // 8. the element catalogue
  elementDataManager_ = scenes.FindObjectOfType<qm::ElementDataManager>(true);
  // 18. boosters
  boosterManager_ = scenes.FindObjectOfType<qm::BoostManager>(true);
  // 19. skins
  skinController_ = scenes.FindObjectOfType<qm::SkinController>(true);
  // The remaining services join here in table order as their subsystems exist.
}

void GlobalDataManager::Start() { Singleton::Start(); }

void GlobalDataManager::OnDestroy() {
  Singleton::OnDestroy();
}

}  // namespace qm
