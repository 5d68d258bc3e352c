#pragma once
// The main scene's service registry. It wakes and starts before every other
// object, creates or finds every manager in a fixed order, hands each its
// collaborators through its constructor, and hands them out to everybody else.
// A service whose scene object is absent stays empty; users test before use.
#include <memory>
#include <vector>

#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/Singleton.h"
#include "game/shops/Commodity.h"

namespace eng {
class GameObject;
}

namespace qm {

class GameManager;
class AnalyticsManager;
class KVFirebaseRemoteConfig;
class FieldData;
class FieldDrawer;
class ElementDataManager;
class ResourceManager;
class FXManager;
class VibrationManager;
class AudioManager;
class SimpleMessageBox;
class Cursor;
class WindowsManager;
class ExperienceManager;
class CoinsManager;
class BoostManager;
class SkinController;
class WidgetSorter;
class AdProvider;
class CheatManager;
class TutorialManager;
class ABTestMagager;
class CoinShop;
class CrystalShop;
class SaveLoad;
class CollectionManager;
class RateMeCheker;

// Carries the cursor reference on the main canvas.
class UICursorContainer : public eng::Component {
 public:
  qm::Cursor* Cursor = nullptr;
};

class GlobalDataManager : public Singleton<GlobalDataManager> {
 public:
  GlobalDataManager();
  ~GlobalDataManager() override;

  int ExecutionOrder() const override { return -100000; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Designer-set.
  eng::GameObject* standartCanvas = nullptr;
  std::shared_ptr<qm::GameConfig> m_config;
  // The scene's managers as the scene's builder made them; one left empty is
  // looked up by type when the registry wakes (a walk over the whole scene).
  struct SceneManagers {
    qm::GameManager* gameManager = nullptr;
    qm::KVFirebaseRemoteConfig* remoteConfig = nullptr;
    qm::FieldDrawer* fieldDrawer = nullptr;
    qm::ElementDataManager* elementDataManager = nullptr;
    qm::ResourceManager* resourceManager = nullptr;
    qm::FXManager* fxManager = nullptr;
    qm::SimpleMessageBox* simpleMessageBox = nullptr;
    qm::BoostManager* boostManager = nullptr;
    qm::SkinController* skinController = nullptr;
    qm::WidgetSorter* widgetSorter = nullptr;
    qm::CheatManager* cheatManager = nullptr;
    qm::TutorialManager* tutorialManager = nullptr;
    qm::ABTestMagager* abTestManager = nullptr;
  } sceneManagers;

  // The registered services, in creation order.
  qm::EventManager* EventManager() const { return eventManager_.get(); }
  qm::GameManager* GameManager() const { return gameManager_; }
  qm::AnalyticsManager* AnalyticsManager() const { return analyticsManager_; }
  qm::KVFirebaseRemoteConfig* KVFirebaseRemoteConfig() const { return remoteConfig_; }
  qm::GameConfig* Config();
  // The configuration's commodity records, typed (the bad ones skipped), in designer order.
  const std::vector<qm::Commodity>& Commodities() const { return commodities_; }
  qm::FieldData* FieldData() const { return fieldData_; }
  qm::FieldDrawer* FieldDrawer() const { return fieldDrawer_; }
  qm::ElementDataManager* ElementDataManager() const { return elementDataManager_; }
  qm::ResourceManager* ResourceManager() const { return resourceManager_; }
  qm::FXManager* FxManager() const { return fxManager_; }
  qm::VibrationManager* VibrationManager() const { return vibrationManager_; }
  qm::AudioManager* AudioManager() const { return audioManager_; }
  qm::SimpleMessageBox* UISimpleMessageBox() const { return simpleMessageBox_; }
  qm::Cursor* Cursor() const { return cursor_; }
  qm::WindowsManager* WindowsManager() const { return windowsManager_; }
  qm::ExperienceManager* ExperienceManager() const { return experienceManager_; }
  qm::CoinsManager* CoinsManager() const { return coinsManager_; }
  qm::BoostManager* BoosterManager() const { return boosterManager_; }
  qm::SkinController* SkinController() const { return skinController_; }
  qm::WidgetSorter* WidgetSorter() const { return widgetSorter_; }
  qm::AdProvider* AdProvider() const { return adProvider_; }
  qm::CheatManager* CheatManager() const { return cheatManager_; }
  qm::TutorialManager* TutorialManager() const { return tutorialManager_; }
  qm::ABTestMagager* ABTestMagager() const { return abTestManager_; }
  qm::CoinShop* CoinShop() const { return coinShop_; }
  qm::CrystalShop* CrystalShop() const { return crystalShop_; }
  qm::SaveLoad* SaveLoad() const { return saveLoad_; }
  qm::CollectionManager* CollectionManager() const { return collectionManager_; }
  qm::RateMeCheker* rateMeCheker() const { return rateMeCheker_; }

  // The registry of the engine's main scene, or nullptr.
  static GlobalDataManager* Of(eng::Engine& engine) { return Instance(engine); }

 private:
  void WireAnalytics();
  struct Owned;  // the services the registry creates, owned for the scene's life
  std::unique_ptr<Owned> owned_;
  std::unique_ptr<qm::EventManager> eventManager_;
  qm::GameManager* gameManager_ = nullptr;
  qm::AnalyticsManager* analyticsManager_ = nullptr;
  qm::KVFirebaseRemoteConfig* remoteConfig_ = nullptr;
  qm::FieldData* fieldData_ = nullptr;
  qm::FieldDrawer* fieldDrawer_ = nullptr;
  qm::ElementDataManager* elementDataManager_ = nullptr;
  qm::ResourceManager* resourceManager_ = nullptr;
  qm::FXManager* fxManager_ = nullptr;
  qm::VibrationManager* vibrationManager_ = nullptr;
  qm::AudioManager* audioManager_ = nullptr;
  qm::SimpleMessageBox* simpleMessageBox_ = nullptr;
  qm::Cursor* cursor_ = nullptr;
  qm::WindowsManager* windowsManager_ = nullptr;
  qm::ExperienceManager* experienceManager_ = nullptr;
  qm::CoinsManager* coinsManager_ = nullptr;
  qm::BoostManager* boosterManager_ = nullptr;
  qm::SkinController* skinController_ = nullptr;
  qm::WidgetSorter* widgetSorter_ = nullptr;
  qm::AdProvider* adProvider_ = nullptr;
  qm::CheatManager* cheatManager_ = nullptr;
  qm::TutorialManager* tutorialManager_ = nullptr;
  qm::ABTestMagager* abTestManager_ = nullptr;
  qm::CoinShop* coinShop_ = nullptr;
  qm::CrystalShop* crystalShop_ = nullptr;
  qm::SaveLoad* saveLoad_ = nullptr;
  qm::CollectionManager* collectionManager_ = nullptr;
  qm::RateMeCheker* rateMeCheker_ = nullptr;
  std::vector<qm::Commodity> commodities_;
};

}  // namespace qm
