#pragma once
// The save store: writes every piece of the player's progress to the preference
// store the moment it changes (mostly on events of the bus) and loads it all once
// when the game controller starts. It is also the inventory of the game's
// preference keys. Numbers are stored as C-locale text, structured values as
// compact JSON; a stored value that cannot be read gives that key's default and
// one error line naming the key, and never touches the other keys.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/ElementTypes.h"
#include "game/field/Cell.h"
#include "game/economy/BoosterSave.h"
#include "game/economy/DateTimeStamp.h"
#include "game/persistence/SaveRecords.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
}  // namespace eng

namespace qm {

class GameManager;
class FieldData;
class FieldDrawer;
class ResourceManager;
class ElementDataManager;
class EventManager;
class CrystalShop;
class ExperienceManager;
class CoinsManager;
class BoostManager;
class VibrationManager;
class AudioManager;
class GameConfig;

class SaveLoad {
 public:
  static constexpr const char* FIELD_SAVE_KEY = "field_rows";
  static constexpr const char* FIELD_TYPES_SAVE_KEY = "field_types";
  static constexpr const char* ELEMENTS_SAVE_KEY = "elements";
  static constexpr const char* ELEMENTS_SAVE_KEY_V2 = "elements_v2";
  static constexpr const char* SAVE_VERSION_KEY = "save_sersion";
  static constexpr const char* MAX_UNLOCKED_SAVE_KEY = "max_unlocked";
  static constexpr const char* LAST_SAVE_TIME = "last_save_time";
  static constexpr const char* START_LEVEL_TIME_TIME = "start_level_time";
  static constexpr const char* ELEMENTS_PURCHASES = "element_purchases";
  static constexpr const char* EXPERIENCE = "experience";
  static constexpr const char* COINS = "coins";
  static constexpr const char* COIN_SHOP_BONUS_CHEST_PURCHASES = "coin_shop_bonus_chest_purchases";
  static constexpr const char* COIN_SHOP_MULTIPLIER_BOOST_PURCHASES = "coin_shop_multiplier_boost_purchases";
  static constexpr const char* OPTION_VIBRATION = "option_vibration";
  static constexpr const char* OPTION_AUDIO = "option_sound";
  static constexpr const char* CHEST_COUNTER = "chest_counter";
  static constexpr const char* KEY_LAST_USED_SPIN_TIME = "last_used_spin_time";
  static constexpr const char* KEY_UNUSED_SPIN_LEFT = "unused_spin_left";
  static constexpr const char* KEY_FORTUNE_PRIZE_LIST = "fortune_prize_list";
  static constexpr const char* KEY_BOOSTERS = "booster_list";
  // The most seconds the running temporary multiplier may still run (number text;
  // absent when none runs), beside "booster_list".
  static constexpr const char* KEY_TEMPORARY_MULTIPLIER_LEFT = "temporary_multiplier_left";
  static constexpr const char* KEY_BOX_QUEUE = "box_queue";
  static constexpr const char* COLLECTION = "collection";
  static constexpr const char* TUTORIAL_COMPLETE = "tutorial_complete";

  // The version of the element key written by SaveElements.
  static constexpr int64_t SAVE_VERSION = 2;
  // The first field of a new player.
  static constexpr int32_t START_FIELD_WIDTH = 3;
  static constexpr int32_t START_FIELD_HEIGHT = 3;
  // A saved field larger than this is cut (a real field never gets near it).
  static constexpr int64_t MAX_LOADED_CELLS = 10000;
  // Loaded numbers beyond what the game ever makes are held here, with a log line
  // naming the key: counters, levels, multipliers. Element and discovery indices are
  // held within their line of the catalogue.
  static constexpr int64_t MAX_SAVED_COUNT = 1000000000;
  static constexpr int32_t MAX_SAVED_LEVEL = 100000;
  static constexpr int32_t MAX_SAVED_MULTIPLIER = 100000;

  using ElementSaveData = qm::ElementSaveData;

  // The outside services the store writes to: the preference store and the clock
  // of stored moments. `developmentBuild` shortens the wheel's spin wait to 30 seconds.
  struct Platform {
    eng::IPreferenceStore* prefs = nullptr;
    const eng::IWallClock* clock = nullptr;
    bool developmentBuild = false;
  };

  // What the store reads from and hands to managers that are built elsewhere; every
  // slot may stay empty (that piece is then neither saved nor loaded).
  struct Seams {
    // The boosters' saved record and setting it when loaded, and the VIP benefit granted
    // once when no booster record was saved (by default the booster manager's).
    std::function<BoosterSave()> getBoosterSave;
    std::function<void(const BoosterSave&)> setBoosterSave;
    std::function<void()> grantVipBenefit;
    // The collections' opened elements, and replacing them when loaded (by default the
    // store holds the record itself until the collections take it over).
    std::function<CollectionSave()> getCollection;
    std::function<void(CollectionSave)> setCollection;
    // The sound and vibration settings.
    std::function<bool()> audioEnabled;
    std::function<void(bool)> setAudioEnabled;
    std::function<bool()> vibrationEnabled;
    std::function<void(bool)> setVibrationEnabled;
  };

  // Starts listening for the events whose changes it saves. Any service may be null.
  SaveLoad(GameManager* gameManager, FieldData* fieldData, FieldDrawer* fieldDrawer,
           ResourceManager* resourceManager, ElementDataManager* elementDataManager, EventManager* eventManager,
           CrystalShop* crystalShop, ExperienceManager* experienceManager, CoinsManager* coinsManager,
           BoostManager* boosterManager, VibrationManager* vibrationManager, AudioManager* audioManager,
           GameConfig* config, Platform platform);
  ~SaveLoad();
  SaveLoad(const SaveLoad&) = delete;
  SaveLoad& operator=(const SaveLoad&) = delete;

  Seams seams;

  // The date-time stamp (packed) of the last save of field, elements, discovery or a resource.
  int64_t lastSaveTime = 0;
  // The level timer in seconds, advanced by the game controller every frame.
  double levelTime = 0;
  // The discovery values last loaded or saved, one per catalogue record.
  std::vector<int32_t> maxUnlocked;

  // --- Saving, each piece on its own.
  void SaveField();
  void SaveElements();
  void SaveMaxUnlocked();
  void SaveBoosters();
  void SaveCollection();
  void SaveResource(ElementType type);
  void UpdateSaveTime();
  void SaveElementsPurchases();
  void SaveExperience();
  void SaveCoins();
  void IncrementCrystalShopBonusChestPurchases();
  void IncrementCrystalShopMultiplierBoostPurchases();
  int64_t GetCrystalShopBonusChestPurchases() const;
  int64_t GetCrystalShopMultiplierBoostPurchases() const;
  void SaveOptionVibration();
  void SaveOptionAudio();
  void SaveChestCounter();
  void SaveLevelTime();
  // Now (UTC clock) plus the wheel's spin wait.
  void SaveNextSpinTime();
  // The wheel's spin wait in seconds: wheelFortuneVideoSpan hours (8 when that is not
  // above 0), 30 seconds in a development build.
  double SpinPeriodSeconds() const;
  // Held to 0 .. wheelFortuneVideoPerDay; raises WHEEL_FORTUNE_CHANGED_FREE_SPIN.
  void SaveUnusedSpins(int32_t count);
  void IncreaseUnusedSpins();
  void DecreaseUnusedSpins();
  void SavePrizeList(const FortunePrizeList& list);
  void SaveBoxQueue();
  // Field, elements, discovery, boosters and collection (quitting, leaving the scene).
  void Save();

  // --- Loading.
  // Everything, in order, then GameEvent_LOADING_COMPLETED.
  void Load();
  void LoadLastSaveTime();
  double LoadLevelTime();
  void LoadField();
  void LoadResources();
  void LoadResource(ElementType type);
  void LoadExperience();
  void LoadElements();
  void LoadElements_v2();
  void LoadElements_v1();
  void LoadMaxUnlocked();
  void LoadElementsPurchases();
  void LoadCoins();
  void LoadBoosters();
  void LoadOptionAudio();
  void LoadOptionVibration();
  void LoadChestCounter();
  void LoadBoxQueue();
  void LoadCollection();
  // The stamp of "last_used_spin_time", or the earliest moment when none is stored.
  DateTimeStamp LoadNextSpinTime() const;
  // "unused_spin_left" held to 0 .. wheelFortuneVideoPerDay; that maximum when absent.
  int32_t LoadUnusedSpinLeft() const;
  std::optional<FortunePrizeList> LoadPrizeList() const;

  // The cell types of the grid that "field_rows" and "field_types" describe: row y is
  // as long as its entry (0 when unreadable), and its cells take the next type entries
  // in order (0 when unreadable, Ground once the entries are used up). Cut to
  // MAX_LOADED_CELLS. Logs what it had to repair, naming the key.
  static std::vector<std::vector<CellType>> ParseFieldGrid(std::string_view rows, std::string_view types);

  GameConfig* config() const { return config_; }
  eng::IPreferenceStore* prefs() const { return platform_.prefs; }

 private:
  void Listen();
  void InstallDefaultSeams();
  // Places one loaded element; `adjustBox` applies the adverts-off crate rule.
  void PlaceLoadedElement(const ElementSaveData& data, bool adjustBox);
  std::string ReadString(const char* key) const;
  // A stored count held to 0 .. `max`; text or a value out of range logs one line.
  int64_t ReadCount(const char* key, int64_t def, int64_t max) const;
  // `index` held to `lowest` .. the last index of its kind's line.
  int32_t HeldIndex(ElementType type, int32_t index, int32_t lowest) const;
  // Logs one error line naming the key.
  static void Bad(const char* key, const std::string& why, const std::string& fallback);

  GameManager* gameManager_ = nullptr;
  FieldData* fieldData_ = nullptr;
  FieldDrawer* fieldDrawer_ = nullptr;
  ResourceManager* resourceManager_ = nullptr;
  ElementDataManager* elementDataManager_ = nullptr;
  EventManager* eventManager_ = nullptr;
  CrystalShop* crystalShop_ = nullptr;
  ExperienceManager* experienceManager_ = nullptr;
  CoinsManager* coinsManager_ = nullptr;
  BoostManager* boosterManager_ = nullptr;
  VibrationManager* vibrationManager_ = nullptr;
  AudioManager* audioManager_ = nullptr;
  GameConfig* config_ = nullptr;
  Platform platform_;
  // The collection record while no collections manager holds it.
  CollectionSave heldCollection_;
  mutable bool bonusChestPurchasesReported_ = false;
  // The last spin count read, and the store revision and daily maximum it was read at.
  struct SpinsRead {
    uint64_t revision = 0;
    int32_t max = -1;
    int32_t count = 0;
  };
  mutable SpinsRead spinsRead_;
};

}  // namespace qm
