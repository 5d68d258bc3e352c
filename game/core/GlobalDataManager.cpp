#include "game/core/GlobalDataManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/SkinController.h"
#include "game/economy/CoinsManager.h"
#include "game/features/CollectionManager.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/economy/ProfitPopUp.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/BoostManager.h"
#include "game/field/Cursor.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/economy/Experience.h"
#include "game/field/GameManager.h"
#include "game/services/AdProvider.h"
#include "game/services/ABTestMagager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CheatManager.h"
#include "game/services/KVFirebaseRemoteConfig.h"
#include "game/persistence/SaveLoad.h"
#include "game/shops/CoinShop.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/MessageBoxBuyTile.h"
#include "game/shops/TileOffers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FXManager.h"
#include "game/ui/RateMeCheker.h"
#include "game/ui/WidgetSorter.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {

// The manager the scene's builder handed over, else the first one in the scene.
template <class T>
T* Given(T* given, const eng::SceneManager& scenes, bool includeInactive = true) {
  return given ? given : scenes.FindObjectOfType<T>(includeInactive);
}

}  // namespace

// Services the registry creates itself; each later subsystem adds its owner here.
struct GlobalDataManager::Owned {
  std::unique_ptr<qm::AnalyticsManager> analyticsManager;
  std::unique_ptr<qm::RateMeCheker> rateMeCheker;
  std::unique_ptr<qm::FieldData> fieldData;
  std::unique_ptr<qm::ExperienceManager> experienceManager;
  std::unique_ptr<qm::CoinsManager> coinsManager;
  std::unique_ptr<qm::VibrationManager> vibrationManager;
  std::unique_ptr<qm::AudioManager> audioManager;
  std::unique_ptr<qm::CoinShop> coinShop;
  std::unique_ptr<qm::CrystalShop> crystalShop;
  std::unique_ptr<qm::SaveLoad> saveLoad;
  std::unique_ptr<qm::CollectionManager> collectionManager;
};

GlobalDataManager::GlobalDataManager() = default;
// The created services go first, while the event bus they listen on still stands.
GlobalDataManager::~GlobalDataManager() { owned_.reset(); }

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
  // 2. the game controller
  gameManager_ = Given(sceneManagers.gameManager, scenes, false);
  // 3. analytics: the front now, its providers when the game controller wakes
  {
    qm::AnalyticsManager::Services services;
    services.eventManager = eventManager_.get();
    services.gameConfig = Config();
    services.prefs = engine().prefs;
    services.clock = engine().wallClock;
    services.scheduler = &engine().scheduler();
    services.dataDir = engine().dataDir;
    services.appVersion = QM_VERSION;
    services.lastCoinShopCommodity = [this] {
      const qm::Commodity* c = coinShop_ ? coinShop_->LastCommodity() : nullptr;
      return c ? c->GetID() : std::string();
    };
    owned_->analyticsManager = std::make_unique<qm::AnalyticsManager>(std::move(services));
    analyticsManager_ = owned_->analyticsManager.get();
  }
  // 4. remote configuration
  remoteConfig_ = Given(sceneManagers.remoteConfig, scenes);
  // 5. the configuration record, and the shops' records in it
  Config();
  commodities_ = LoadCommodities(Config()->commodities, Config()->file);
  // 6. the field model
  owned_->fieldData = std::make_unique<qm::FieldData>(eventManager_.get(), Config(), gameManager_, analyticsManager_,
                                                      &engine().scheduler());
  fieldData_ = owned_->fieldData.get();
  // 7. the field view
  fieldDrawer_ = Given(sceneManagers.fieldDrawer, scenes);
  // 8. the element catalogue
  elementDataManager_ = Given(sceneManagers.elementDataManager, scenes);
  // 8b. the collections: the elements draw and mark second pictures through them
  owned_->collectionManager = std::make_unique<qm::CollectionManager>(elementDataManager_);
  collectionManager_ = owned_->collectionManager.get();
  {
    qm::CollectionManager* c = collectionManager_;
    fieldData_->hooks.tryGiveSkin = [c](const ElementId& id) { return c->TryGiveSkin(id); };
    fieldData_->hooks.openSkin = [c](const ElementId& id) { return c->OpenSkin(id); };
    fieldData_->hooks.isSkinOpened = [c](const ElementId& id) { return c->IsSkinOpened(id); };
  }
  // 9. the crystal balances; their offline earnings follow the field's income
  resourceManager_ = Given(sceneManagers.resourceManager, scenes);
  if (resourceManager_) {
    qm::FieldData* field = fieldData_;
    resourceManager_->SetIncomePerSecond([field](ElementType type) { return field->GetProfitPerSecond(type); });
    qm::ResourceManager* resources = resourceManager_;
    fieldData_->hooks.beginPayments = [resources] { resources->BeginBatch(); };
    fieldData_->hooks.endPayments = [resources] { resources->EndBatch(); };
  }
  // Every payment of an element rises from it as a small income label.
  fieldData_->hooks.showProfit = [](qm::Element& element, double value) { qm::ProfitPopUp::ShowFor(element, value); };
  // 10. effects: the field's merges burst through them
  fxManager_ = Given(sceneManagers.fxManager, scenes);
  if (fxManager_) {
    qm::FXManager* fx = fxManager_;
    fieldData_->hooks.showMergeFX = [fx](eng::Vector3Int cell) { fx->ShowMergeFX(cell); };
  }
  // 11-12. haptics and sound effects (each works without a device: silent, still)
  owned_->vibrationManager = std::make_unique<qm::VibrationManager>(eventManager_.get(), engine().haptics);
  vibrationManager_ = owned_->vibrationManager.get();
  vibrationManager_->Init();
  owned_->audioManager = std::make_unique<qm::AudioManager>(eventManager_.get(), engine().audio);
  audioManager_ = owned_->audioManager.get();
  {
    // The field's actions sound and buzz through them.
    qm::AudioManager* audio = audioManager_;
    qm::VibrationManager* vibration = vibrationManager_;
    fieldData_->hooks.playSound = [audio](const std::string& name) {
      if (const qm::SoundFX* fx = audio->Sounds().Find(name))
        audio->PlaySoundFX(fx);
      else
        eng::Log::Trace("AUDIO MANAGER: no sound named " + name);
    };
    fieldData_->hooks.vibrate = [vibration](qm::Haptic haptic) { vibration->Haptic(qm::ToHapticKind(haptic)); };
  }
  // 13. the one-line text dialog
  simpleMessageBox_ = Given(sceneManagers.simpleMessageBox, scenes);
  // 14. the field cursor, only when the main canvas carries its container
  if (auto* container = standartCanvas ? standartCanvas->GetComponent<UICursorContainer>() : nullptr) {
    cursor_ = container->Cursor;
    if (cursor_) cursor_->Setup(Config(), gameManager_, fieldData_, fieldDrawer_, eventManager_.get());
  }
  // 15. dialogs: the window manager on the main canvas; the controller's back key asks it
  windowsManager_ = standartCanvas ? standartCanvas->GetComponent<qm::WindowsManager>() : nullptr;
  if (windowsManager_ && gameManager_) {
    qm::WindowsManager* wm = windowsManager_;
    gameManager_->hooks.dialogShown = [wm] { return wm->IsShowWindow(); };
    gameManager_->hooks.closeTopDialog = [wm] { wm->CloseTop(); };
  }
  // A merge that opens an element's second picture announces it in the new-element
  // dialog, which opens the collections after it; without that dialog the
  // collections open at once. A new-element dialog already waiting (or open) for
  // a discovery takes no second request: the collections then queue behind it,
  // so they are not lost.
  if (windowsManager_ && !fieldData_->hooks.showNewElementDialog) {
    qm::WindowsManager* wm = windowsManager_;
    fieldData_->hooks.showNewElementDialog = [wm](const std::map<std::string, std::string>& given) {
      static const std::string kNewElement = "MessageBoxNewElement";
      DialogParams params;
      for (const auto& [key, value] : given) params[key] = value;
      const std::vector<std::string> queued = wm->QueueClassNames();
      const bool waiting = std::find(queued.begin(), queued.end(), kNewElement) != queued.end();
      if (wm->HasDialogNamed(kNewElement) && !waiting)
        wm->ShowByName(kNewElement, std::move(params));
      else if (given.count("open_collection"))
        wm->ShowByName("MessageBoxCollections", DialogParams{{"start", std::string("auto")}});
    };
  }
  // A full field asks the player to buy a tile; the alternative look's pay cell opens
  // the same dialog for a video when tapped.
  if (windowsManager_ && gameManager_) {
    qm::WindowsManager* wm = windowsManager_;
    gameManager_->hooks.showBuyTileDialog = [wm](const std::map<std::string, std::string>& given) {
      DialogParams params;
      for (const auto& [key, value] : given) params[key] = value;
      wm->Show<qm::MessageBoxBuyTile>(std::move(params));
    };
    gameManager_->hooks.payCellElement = [](eng::GameObject& parent) -> eng::GameObject& {
      eng::GameObject& marker = parent.CreateChild("PayCell");
      marker.AddComponent<eng::Collider2D>();
      marker.AddComponent<qm::PayCell>();
      return marker;
    };
  }
  // 16. experience and levels
  owned_->experienceManager = std::make_unique<qm::ExperienceManager>(eventManager_.get());
  experienceManager_ = owned_->experienceManager.get();
  // 17. coins
  owned_->coinsManager = std::make_unique<qm::CoinsManager>(*eventManager_, qm::CoinsManager::StatSink{}, engine().prefs);
  coinsManager_ = owned_->coinsManager.get();
  // 18. boosters; the level-up rewards read the field's income and the multiplier
  boosterManager_ = Given(sceneManagers.boostManager, scenes);
  if (boosterManager_ && !boosterManager_->fieldData) boosterManager_->fieldData = fieldData_;
  {
    qm::FieldData* field = fieldData_;
    qm::BoostManager* boost = boosterManager_;
    experienceManager_->incomePerSecond = [field](ElementType type) { return field->GetProfitPerSecond(type); };
    experienceManager_->totalMultiplier = [boost] { return boost ? boost->TotalMultiplier() : 1; };
  }
  // 19. skins
  skinController_ = Given(sceneManagers.skinController, scenes);
  // 20. the cross-promotion settings: their promotion chests and the promoted game's store link
  widgetSorter_ = Given(sceneManagers.widgetSorter, scenes);
  if (widgetSorter_) {
    qm::WidgetSorter* ws = widgetSorter_;
    if (gameManager_) {
      gameManager_->hooks.takePromoChestRequest = [ws] { return ws->TakeNeedPromo(); };
      gameManager_->hooks.promotedGameLink = [ws] {
        const std::string id = ws->GetGameId();
        return id.empty() ? std::string() : std::string("market://details?id=") + id;
      };
    }
    if (elementDataManager_)
      elementDataManager_->widgetSorterNewElementUnlocked = [ws](const ElementId& id) { ws->NewElementUnlocked(id); };
  }
  if (gameManager_) {
    eng::SystemLinks* links = &engine().links;
    gameManager_->hooks.openUrl = [links](const std::string& url) { links->Open(url); };
  }
  // 22. the testers' cheat mode (the element shop reads it)
  cheatManager_ = Given(sceneManagers.cheatManager, scenes);
  // 21. adverts: the provider the scene put on the advertising manager's object
  if (auto* ads = qm::AdsManager::Instance(engine())) adProvider_ = ads->AdProvider();
  // 23. the tutorial, on its own object with its overlay
  tutorialManager_ = Given(sceneManagers.tutorialManager, scenes);
  // 24. the A/B test groups
  abTestManager_ = Given(sceneManagers.abTestManager, scenes);
  // 25. the coin shop
  {
    qm::CoinShop::Services s;
    s.coinsManager = coinsManager_;
    s.boostManager = boosterManager_;
    s.eventManager = eventManager_.get();
    s.adProvider = adProvider_;
    s.gameConfig = Config();
    s.resourceManager = resourceManager_;
    s.prefs = engine().prefs;
    s.clock = engine().wallClock;
    s.abTests = abTestManager_;
    owned_->coinShop = std::make_unique<qm::CoinShop>(s);
    coinShop_ = owned_->coinShop.get();
  }
  // 26. the element shop
  owned_->crystalShop = std::make_unique<qm::CrystalShop>(
      fieldData_, fieldDrawer_, fxManager_, resourceManager_, eventManager_.get(), elementDataManager_,
      experienceManager_, vibrationManager_, cheatManager_, skinController_, analyticsManager_, gameManager_);
  crystalShop_ = owned_->crystalShop.get();
  {
    // The shop tutorial's end is stored under "tutorial05"; the controller buys the
    // pay cell of the alternative look and prices its tile offers through the shop.
    eng::IPreferenceStore* prefs = engine().prefs;
    crystalShop_->hooks.shopTutorialComplete = [prefs] { return !prefs || prefs->GetInt("tutorial05", 0) == 1; };
    if (gameManager_) {
      qm::CrystalShop* shop = crystalShop_;
      gameManager_->hooks.buyPayCell = [shop](eng::Vector3Int cell, bool free) { return shop->BuyCell(cell, free); };
      gameManager_->hooks.nextCellPrice = [shop]() -> std::optional<CrystalPrice> { return shop->GetNextCellPrice(); };
    }
  }
  WireAnalytics();
  // 27. the save store
  owned_->saveLoad = std::make_unique<qm::SaveLoad>(
      gameManager_, fieldData_, fieldDrawer_, resourceManager_, elementDataManager_, eventManager_.get(), crystalShop_,
      experienceManager_, coinsManager_, boosterManager_, vibrationManager_, audioManager_, m_config.get(),
      qm::SaveLoad::Platform{engine().prefs, engine().wallClock, false});
  saveLoad_ = owned_->saveLoad.get();
  {
    qm::CollectionManager* c = collectionManager_;
    saveLoad_->seams.getCollection = [c] { return c->openedElements(); };
    saveLoad_->seams.setCollection = [c](CollectionSave saved) { c->SetOpenedElements(std::move(saved)); };
  }
  // 29. when to ask for a rating
  owned_->rateMeCheker =
      std::make_unique<qm::RateMeCheker>(m_config.get(), elementDataManager_, eventManager_.get(), engine().prefs);
  rateMeCheker_ = owned_->rateMeCheker.get();
  rateMeCheker_->Init(remoteConfig_);
}

// Every caller with an analytics slot reports to the front.
void GlobalDataManager::WireAnalytics() {
  qm::AnalyticsManager* am = analyticsManager_;
  if (!am) return;
  auto& s = am->services();
  s.elementDataManager = elementDataManager_;
  s.experienceManager = experienceManager_;
  s.resourceManager = resourceManager_;
  if (coinShop_) {
    // The commodity's record id stands for the name of its designer object.
    qm::CoinShop* shop = coinShop_;
    s.lastCoinShopCommodity = [shop] {
      const qm::Commodity* last = shop->LastCommodity();
      return last ? last->GetID() : std::string();
    };
  }
  if (adProvider_) {
    qm::AdProvider* ads = adProvider_;
    s.internetReachable = [ads] { return ads->IsConnected(); };
    auto& a = ads->analytics;
    a.wantToShow = [am](AdsType t, Placements p) { am->SendAdWantToShowEvent(t, p); };
    a.wantToShowResult = [am](AdsType t, Placements p) { am->SendAdWantToShowResultEvent(t, p); };
    a.wantToShowResultError = [am](AdsType t, Placements p, const std::string& message, int32_t networkCode,
                                   int32_t code) {
      am->SendAdWantToShowResultErrorEvent(t, p, message, networkCode, code);
    };
    a.watched = [am](AdsType t, Placements p, const std::string& network) { am->SendAdWatchedEvent(t, p, network); };
    a.revenue = [am](const std::string& placement, const std::string& network, double revenue,
                     const std::string& format, const std::string& unit) {
      am->SendAdRevenueEvent(placement, network, revenue, format, unit);
    };
    a.event = [am](const std::string& name, const EventParam& params) { am->SendEvent(name, params); };
  }
  if (fieldData_) {
    fieldData_->hooks.eventOpenGacha = [am](int box) { am->EventOpenGacha(static_cast<BoxType>(box)); };
    fieldData_->hooks.newCell = [am](int cells) { am->NewCell(cells); };
  }
  if (elementDataManager_)
    elementDataManager_->analyticsNewElementUnlocked = [am](const ElementId& id) { am->NewElementUnlocked(id); };
  if (coinsManager_)
    coinsManager_->SetAnalytics([am](const std::string& name, const EventParam& params) { am->SendEvent(name, params); });
  if (gameManager_) {
    auto& h = gameManager_->hooks;
    h.analyticsInit = [am] { am->Init(); };
    h.analyticsUpdate = [am] { am->Update(); };
    h.analyticsPause = [am](bool paused) { am->OnApplicationPause(paused); };
    h.eventStartLevel = [am](int32_t level) { am->EventStartLevel(level); };
    h.eventFinishLevel = [am](int32_t level, int64_t seconds) { am->EventFinishLevel(level, seconds); };
    h.sendOpenPromo = [am] { am->SendOpenPromo(); };
  }
}

void GlobalDataManager::Start() {
  Singleton::Start();
  // The element shop's purchase registry must stand before the game controller loads.
  if (crystalShop_) crystalShop_->Init();
}

void GlobalDataManager::OnDestroy() {
  Singleton::OnDestroy();
}

}  // namespace qm
