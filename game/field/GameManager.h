#pragma once
// The game controller of the main scene: it starts play (loading the saved
// state, the profit tick, the consent step, adverts and offline earnings), runs
// the per-frame loop (level timer, crate queue, back key), owns the queue of
// crates waiting to drop and decides what every new crate holds, creates the
// field's element objects from its pool, manages the pay cell of the
// alternative look, counts offline earnings when the app comes back, and reacts
// to the app losing focus, going to the background and quitting.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/economy/CrystalPrice.h"
#include "game/field/WaitBox.h"

namespace eng {
class IPreferenceStore;
}

namespace qm {

class GlobalDataManager;
class FieldData;
class FieldDrawer;
class FXManager;
class EventManager;
class ResourceManager;
class CoinShop;
class AdProvider;
class AnalyticsManager;
class ElementDataManager;
class CrystalShop;
class WidgetSorter;
class ExperienceManager;
class CoinsManager;
class SaveLoad;
class GameConfig;
class Element;
class Pool;
class IConsentService;
class EventParam;
struct Cell;

class GameManager : public eng::Component {
 public:
  static constexpr const char* LAST_PLAY_TIME = "last_play_time";
  static constexpr const char* FIRST_OFFLINE_EARNINGS = "first_offline_earnings";
  static constexpr const char* TUTORIAL_COMPLETE = "tutorial_complete";
  // Absences of at most this many seconds pay no offline earnings.
  static constexpr double OFFLINE_MIN_SECONDS = 60;
  // While the game is in front, the last play time is stored again this often
  // (seconds of real time), so that a process ended without quitting pays offline
  // earnings only from about the moment it stopped.
  static constexpr double PLAY_STAMP_PERIOD = 1.0;
  // From this many standard chests since the last bonus chest on, a chest may become one.
  static constexpr int32_t BONUS_CHEST_MIN_COUNTER = 15;
  // Random streams of the crate draws.
  static constexpr const char* RANDOM_BONUS_CHEST = "bonus_chest";
  static constexpr const char* RANDOM_GOLD_CHEST = "gold_chest";
  static constexpr const char* RANDOM_NUM_CELLS = "num_cells";

  // What the controller asks of services built elsewhere (analytics, dialogs, the
  // element shop's tile purchase, cross-promotion). Every slot may
  // stay empty: it is skipped, and a query gets the stated default.
  struct Hooks {
    // Analytics front.
    std::function<void()> analyticsInit;
    std::function<void()> analyticsUpdate;
    std::function<void(bool paused)> analyticsPause;
    std::function<void(int32_t level)> eventStartLevel;
    std::function<void(int32_t level, int64_t seconds)> eventFinishLevel;
    std::function<void()> sendOpenPromo;
    // Window manager: whether a dialog is shown (default: false), closing the top one,
    // showing the buy-tile dialog with its parameters.
    std::function<bool()> dialogShown;
    std::function<void()> closeTopDialog;
    std::function<void(const std::map<std::string, std::string>&)> showBuyTileDialog;
    // Element shop: buy the pay cell at a position (free after a rewarded video), and the
    // next tile's price (default: none, the buy-tile-for-advert offer is then never made).
    std::function<bool(eng::Vector3Int cellPosition, bool free)> buyPayCell;
    std::function<std::optional<CrystalPrice>()> nextCellPrice;
    // Cross-promotion settings: true (and the request cleared) when a promotion chest is due.
    std::function<bool()> takePromoChestRequest;
    // Opens an address in the system's browser.
    std::function<void(const std::string& url)> openUrl;
    // The promoted game's store link, used when `promoUrl` is not set (default: none).
    std::function<std::string()> promotedGameLink;
    // Builds the pay-cell marker under a parent (default: a plain object named "PayCell").
    std::function<eng::GameObject&(eng::GameObject& parent)> payCellElement;
  };

  GameManager();
  ~GameManager() override;

  // After the registry and the catalogue, before the field's elements.
  int ExecutionOrder() const override { return -800; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  Hooks hooks;

  // --- Designer-set / scene.
  Pool* elementsPool = nullptr;
  eng::GameObject* payCellInstance = nullptr;
  Cell* buyCell = nullptr;
  // The promoted game's store page (a setting).
  std::string promoUrl;

  // --- Services copied from the registry when the controller wakes (any may be null).
  GlobalDataManager* globalDataManager = nullptr;
  FieldData* fieldData = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  FXManager* fxManager = nullptr;
  EventManager* eventManager = nullptr;
  ResourceManager* resourceManager = nullptr;
  CoinShop* coinShop = nullptr;
  AdProvider* adProvider = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  CrystalShop* crystalShop = nullptr;
  GameManager* gameManager = nullptr;
  WidgetSorter* widgetSorter = nullptr;
  ExperienceManager* experienceManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  SaveLoad* saveLoad = nullptr;
  GameConfig* config = nullptr;

  // --- State.
  bool lockElementClicks = false;
  Element* lastCreatedElement = nullptr;
  Element* SelectedElement = nullptr;
  Element* MarkedElement = nullptr;
  double timeSinceLastSave = 0;
  double lastLevelTime = 0;
  // Crates waiting to drop, head first; missing until the saved state is loaded.
  std::optional<std::deque<WaitBox>> boxQueue;
  float waitAddBox = 0;
  bool loadComplete = false;
  int32_t chestCounter = 0;

  // Standard chests dropped since the last bonus chest; setting it saves it.
  int32_t ChestCounter() const { return chestCounter; }
  void SetChestCounter(int32_t value);

  // The consent service of the platform (the desktop one unless another is given
  // before the controller starts).
  void SetConsentService(IConsentService* service) { consent_ = service; }
  IConsentService* consentService() const { return consent_; }
  bool consentCompleted() const { return consentDone_; }

  // --- Queue.
  bool AddBoxToQueue(BoxType type);
  bool AddElementToQueue(const ElementId& elementId);
  BoxType getTopBoxTypeInQueue() const;
  // Drops a crate of type `type` at once (the chest button); false after raising
  // NO_MORE_SPACE when no cell is free.
  bool AddStandartChest(BoxType type);
  // Drops a queued crate onto a random free cell; false when none is free.
  bool AddBox(const WaitBox& box);
  bool AddElementBox(const WaitBox& box);
  bool AddAnyBox(const WaitBox& box);

  // --- Element objects: an active element object from the pool (nullptr when the pool
  // cannot give one).
  Element* GetElementObject();

  // --- Crate contents.
  int32_t GetElementIndexForBonusChest(ElementType type) const;
  int32_t GetElementIndexForGoldChest(ElementType type, BoxType box) const;
  // The rules behind them, for a highest discovered index U.
  static int32_t BonusChestIndex(int32_t maxUnlocked);
  // `drawD` draws d uniformly from 4 to 7 (only for GOLD_CHEST with U > 6).
  static int32_t GoldChestIndex(int32_t maxUnlocked, BoxType box, const std::function<int32_t()>& drawD);
  static int32_t StandardChestIndex(int32_t maxUnlocked);
  static double BonusChestChance(int32_t maxUnlocked);

  // --- Pay cell and tiles.
  void CreatePayCell(Cell& cell);
  void BuyCellAndCreateNewPayCell(bool free);
  bool CanBuyTileForAd();
  bool InOpenMinimumElements() const;

  // --- Scene change and promotion.
  void GoToMainMenu();
  void OpenPromo();

  // --- Offline earnings.
  void CountOfflineEarnings();
  // Seconds since the stored last play time (now is stored first when none is).
  double getLastPlayTime();
  void storeLastPlayTime();

  // --- Levels and the first rewarded video.
  void OnStartLevel();
  void OnFinishLevel();
  void OnRewardedVideoLoaded();
  void OnNoMoreSpace();
  void OnLoadingCompleted() { loadComplete = true; }

 private:
  // Stores the last play time again once PLAY_STAMP_PERIOD has passed, while the
  // game plays in front and the start's offline earnings have been counted.
  void KeepPlayStampFresh();

  void TakeServices();
  void WireFieldHooks();
  void RunConsentStep();
  void CompleteConsent(const std::string& error);
  Cell* PlaceNewElement(BoxType box);
  void FinishDrop(Element& element);
  eng::IPreferenceStore* Prefs() const;
  int32_t MaxUnlocked(ElementType type) const;

  std::unique_ptr<IConsentService> ownConsent_;
  IConsentService* consent_ = nullptr;
  bool consentDone_ = false;
  bool listensRewardedVideo_ = false;
  // The last play time is kept fresh only once the time away has been counted at
  // start (or after coming back), and only while the game has the focus and runs.
  bool awayCounted_ = false;
  bool hasFocus_ = true;
  bool paused_ = false;
  double playStampAge_ = 0;
};

}  // namespace qm
