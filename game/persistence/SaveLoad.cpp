/*
 * Carries the player's progress between the live game objects and the preference store. The
 * constructor ties save methods to field hooks, a resource callback and game events, so saving
 * follows play; Load reads the records back in a fixed order and ends with
 * GameEvent_LOADING_COMPLETED. Collection, boosters, sound and vibration go through the functions
 * in `seams`, and a part whose manager or function is absent is skipped. Broken or out-of-range
 * values are reported through Bad and replaced by a fallback, so one bad record does not stop the
 * rest from loading.
 */
#include "game/persistence/SaveLoad.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/Experience.h"
#include "game/economy/Resource.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveFormats.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/shops/CrystalShop.h"

namespace qm {

namespace {
constexpr const char* kTag = "SAVE LOAD: ";
}

SaveLoad::SaveLoad(GameManager* gameManager, FieldData* fieldData, FieldDrawer* fieldDrawer,
                   ResourceManager* resourceManager, ElementDataManager* elementDataManager,
                   EventManager* eventManager, CrystalShop* crystalShop, ExperienceManager* experienceManager,
                   CoinsManager* coinsManager, BoostManager* boosterManager, VibrationManager* vibrationManager,
                   AudioManager* audioManager, GameConfig* config, Platform platform)
    : gameManager_(gameManager),
      fieldData_(fieldData),
      fieldDrawer_(fieldDrawer),
      resourceManager_(resourceManager),
      elementDataManager_(elementDataManager),
      eventManager_(eventManager),
      crystalShop_(crystalShop),
      experienceManager_(experienceManager),
      coinsManager_(coinsManager),
      boosterManager_(boosterManager),
      vibrationManager_(vibrationManager),
      audioManager_(audioManager),
      config_(config),
      platform_(platform) {
  InstallDefaultSeams();
  if (fieldData_) {
    fieldData_->hooks.saveElements = [this] { SaveElements(); };
    fieldData_->hooks.saveCollection = [this] { SaveCollection(); };
  }
  if (resourceManager_) resourceManager_->SetUpdateSaveTime([this] { UpdateSaveTime(); });
  Listen();
}

// The hooks and listeners capture `this`, so they are taken down here; a later field change would
// otherwise call into a destroyed object. eventManager_ and fieldData_ are still used at this
// point and therefore have to outlive this object.
SaveLoad::~SaveLoad() {
  if (eventManager_) eventManager_->StopAllOf(this);
  if (fieldData_) {
    fieldData_->hooks.saveElements = nullptr;
    fieldData_->hooks.saveCollection = nullptr;
  }
}

void SaveLoad::InstallDefaultSeams() {
  // By default the collection lives in heldCollection_: LoadCollection puts it there and
  // SaveCollection writes it back. Whoever replaces one of this pair has to replace the other too,
  // or loading and saving would use different copies.
  seams.getCollection = [this] { return heldCollection_; };
  seams.setCollection = [this](CollectionSave c) { heldCollection_ = std::move(c); };
  if (AudioManager* a = audioManager_) {
    seams.audioEnabled = [a] { return a->enabled; };
    seams.setAudioEnabled = [a](bool on) { a->enabled = on; };
  }
  if (VibrationManager* v = vibrationManager_) {
    seams.vibrationEnabled = [v] { return v->enabled; };
    seams.setVibrationEnabled = [v](bool on) { v->enabled = on; };
  }
  if (!boosterManager_) return;
  BoostManager* b = boosterManager_;
  seams.getBoosterSave = [b] { return b->GetBoosterSave(); };
  seams.setBoosterSave = [b](const BoosterSave& s) { b->SetBoosterSave(s); };
  seams.grantVipBenefit = [b] { b->AddVipBenefit(); };
  b->saveRequested = [this] { SaveBoosters(); };
}

void SaveLoad::Listen() {
  if (!eventManager_) return;
  // Each listener is keyed by this object plus a tag of its own. The object part lets the
  // destructor drop them all with one StopAllOf call; a new listener needs a tag not used below.
  auto on = [this](GameEvent e, const char* tag, std::function<void()> fn) {
    eventManager_->StartListening(e, ListenerKey::Of(this, tag), MyEvent::Empty(std::move(fn)));
  };
  on(GameEvent_MERGE, "merge", [this] {
    SaveMaxUnlocked();
    SaveElements();
  });
  // A destroyed element leaves the field at once; without this save it would come back
  // with the next start.
  on(GameEvent_ELEMENT_DESTROYED, "destroyed", [this] { SaveElements(); });
  on(GameEvent_NEW_CELL_CREATED, "new_cell", [this] { SaveField(); });
  on(GameEvent_SAVE_FIELD, "save_field", [this] { SaveField(); });
  on(GameEvent_ELEMENT_PURCHASED, "purchased", [this] { SaveElementsPurchases(); });
  on(GameEvent_EXPERIENCE_ADDED, "experience", [this] { SaveExperience(); });
  on(GameEvent_COINS_VALUE_CHANGED, "coins", [this] { SaveCoins(); });
  on(GameEvent_BOOSTER_MULTIPLIER_ADDED, "booster", [this] { SaveBoosters(); });
  on(GameEvent_AD_WATCH_BOOSTER_ADDED, "ad_watch", [this] { SaveBoosters(); });
  on(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED, "bonus_chest",
     [this] { IncrementCrystalShopBonusChestPurchases(); });
  on(GameEvent_CRYSTAL_SHOP_MULTIPLIER_BOOST_PURCHASED, "multiplier_boost",
     [this] { IncrementCrystalShopMultiplierBoostPurchases(); });
  on(GameEvent_OPTIONS_VIBRATION_TOGGLE, "vibration", [this] { SaveOptionVibration(); });
  on(GameEvent_OPTIONS_AUDIO_TOGGLE, "audio", [this] { SaveOptionAudio(); });
}

// Reads an integer and forces it into 0..max. A missing key gives `def` silently and text gives
// `def` with a report, while a number out of range is held to the nearer bound: with max 1, a
// stored 5 reads as 1 and -3 as 0. The stored value itself is not corrected.
int64_t SaveLoad::ReadCount(const char* key, int64_t def, int64_t max) const {
  if (!platform_.prefs) return def;
  auto v = platform_.prefs->Get(key);
  if (!v) return def;
  const int64_t* n = std::get_if<int64_t>(&*v);
  if (!n) {
    Bad(key, "holds text, not a whole number", "it reads as " + std::to_string(def));
    return def;
  }
  if (*n < 0 || *n > max) {
    const int64_t held = std::clamp<int64_t>(*n, 0, max);
    Bad(key, std::to_string(*n) + " is not a count the game makes", "it reads as " + std::to_string(held));
    return held;
  }
  return *n;
}

// Keeps an index inside the line of its type: with 12 elements, 40 becomes 11, and with `lowest`
// -1 a stored -5 becomes -1. Discovery records and placed elements pass -1 as the lowest value,
// crates pass 0.
int32_t SaveLoad::HeldIndex(ElementType type, int32_t index, int32_t lowest) const {
  if (!elementDataManager_) return index;
  const int32_t count = elementDataManager_->GetElementsCount(type);
  // The clamp needs this too: with a count of 0 the upper bound would be -1, below a `lowest` of
  // 0, and std::clamp is undefined for crossed bounds.
  if (count <= 0) return index;  // no line to hold it to
  return std::clamp(index, lowest, count - 1);
}

// Only reports; the caller has to apply the fallback that the message describes.
void SaveLoad::Bad(const char* key, const std::string& why, const std::string& fallback) {
  eng::Log::Error(std::string(kTag) + "\"" + key + "\": " + why + "; " + fallback);
}

// A missing store, a missing key and a stored empty text all come back as "", so callers take
// empty as nothing saved.
std::string SaveLoad::ReadString(const char* key) const {
  if (!platform_.prefs) return {};
  auto v = platform_.prefs->Get(key);
  if (!v) return {};
  if (auto* s = std::get_if<std::string>(&*v)) return *s;
  // An integer where text belongs: read its digits as the text.
  return std::to_string(std::get<int64_t>(*v));
}

// --- Saving -------------------------------------------------------------------

void SaveLoad::SaveField() {
  if (!fieldData_ || !fieldData_->Rows || !platform_.prefs) return;
  // The grid is flattened: rows of 3 and 2 cells give the lengths "3,2," and one list of five
  // types in row order. ParseFieldGrid can cut the types back into rows only with matching
  // lengths, so the two strings have to be written together.
  std::vector<int32_t> lengths, types;
  for (const auto& row : *fieldData_->Rows) {
    lengths.push_back(static_cast<int32_t>(row.size()));
    for (const auto& cell : row) types.push_back(static_cast<int32_t>(cell.type.get()));
  }
  platform_.prefs->SetString(FIELD_SAVE_KEY, ListText::Format(lengths));
  platform_.prefs->SetString(FIELD_TYPES_SAVE_KEY, ListText::Format(types));
  UpdateSaveTime();
}

void SaveLoad::SaveElements() {
  if (!fieldData_ || !fieldData_->Rows || !platform_.prefs) return;
  // One snapshot feeds both text forms, so they describe the same field. SAVE_VERSION_KEY, written
  // after them, decides which of the two LoadElements reads.
  std::vector<ElementSaveData> list;
  for (Cell* cell : fieldData_->GetBusyCells()) list.push_back(ElementSaveData::FromCell(*cell));
  platform_.prefs->SetString(ELEMENTS_SAVE_KEY, ElementSaveData::ListToV1(list));
  platform_.prefs->SetString(ELEMENTS_SAVE_KEY_V2, ElementSaveData::ListToJson(list));
  platform_.prefs->SetInt(SAVE_VERSION_KEY, SAVE_VERSION);
  UpdateSaveTime();
}

void SaveLoad::SaveMaxUnlocked() {
  if (!elementDataManager_ || !platform_.prefs) return;
  // The record holds bare numbers, matched to element types only by their position in `data`.
  // LoadMaxUnlocked relies on that order, so moving an entry of `data` would give its saved
  // progress to another type.
  const auto& data = elementDataManager_->data;
  maxUnlocked.resize(data.size(), -1);
  for (size_t i = 0; i < data.size(); ++i) maxUnlocked[i] = data[i].maxUnlocked;
  platform_.prefs->SetString(MAX_UNLOCKED_SAVE_KEY, SaveJson::Dump(SaveJson::FromIntArray(maxUnlocked)));
  UpdateSaveTime();
}

void SaveLoad::SaveBoosters() {
  if (!seams.getBoosterSave || !platform_.prefs) return;
  const BoosterSave save = seams.getBoosterSave();
  platform_.prefs->SetString(KEY_BOOSTERS, save.ToJson());
  // The time left has its own key beside the record, deleted when no temporary boost has an end
  // time so that no stale value remains. std::max turns a negative number, and also NaN, into 0.
  if (save.TemporaryMultiplierEndTime != 0)
    platform_.prefs->SetString(KEY_TEMPORARY_MULTIPLIER_LEFT,
                               StoredNumber::Format(std::max(0.0, save.TemporaryMultiplierLeft)));
  else
    platform_.prefs->DeleteKey(KEY_TEMPORARY_MULTIPLIER_LEFT);
}

void SaveLoad::SaveCollection() {
  if (!seams.getCollection || !platform_.prefs) return;
  platform_.prefs->SetString(COLLECTION, CollectionSaveText::ToJson(seams.getCollection()));
}

void SaveLoad::SaveResource(ElementType type) {
  if (!resourceManager_ || !platform_.prefs) return;
  // The type's name is the key, as in LoadResource; changing a name would cut players off from the
  // balance saved under the old one.
  platform_.prefs->SetString(std::string(ElementTypeName(type)),
                             StoredNumber::Format(resourceManager_->GetResourceValue(type)));
  UpdateSaveTime();
}

void SaveLoad::UpdateSaveTime() {
  if (!platform_.clock) return;
  DateTimeStamp now = DateTimeStamp::NowLocal(*platform_.clock);
  lastSaveTime = now.Packed();
  if (platform_.prefs) platform_.prefs->SetString(LAST_SAVE_TIME, now.ToString());
}

void SaveLoad::SaveElementsPurchases() {
  if (!crystalShop_ || !platform_.prefs) return;
  platform_.prefs->SetString(ELEMENTS_PURCHASES,
                             SaveJson::Dump(SaveJson::FromIntMatrix(crystalShop_->elementsPurchaseRegistry)));
}

void SaveLoad::SaveExperience() {
  if (!experienceManager_ || !platform_.prefs) return;
  platform_.prefs->SetString(EXPERIENCE, experienceManager_->data.ToJson());
}

void SaveLoad::SaveCoins() {
  if (!coinsManager_ || !platform_.prefs) return;
  platform_.prefs->SetString(COINS, StoredNumber::Format(coinsManager_->Coins()));
}

void SaveLoad::IncrementCrystalShopBonusChestPurchases() {
  if (platform_.prefs) platform_.prefs->SetInt(COIN_SHOP_BONUS_CHEST_PURCHASES, GetCrystalShopBonusChestPurchases() + 1);
}

void SaveLoad::IncrementCrystalShopMultiplierBoostPurchases() {
  if (platform_.prefs)
    platform_.prefs->SetInt(COIN_SHOP_MULTIPLIER_BOOST_PURCHASES, GetCrystalShopMultiplierBoostPurchases() + 1);
}

int64_t SaveLoad::GetCrystalShopBonusChestPurchases() const {
  if (!platform_.prefs) return 0;
  // Read directly rather than through ReadCount, which would report a bad value at each call. An
  // integer is returned as stored, with no range applied.
  const auto stored = platform_.prefs->Get(COIN_SHOP_BONUS_CHEST_PURCHASES);
  if (stored && !std::holds_alternative<int64_t>(*stored)) {
    // Read every frame by the bonus-chest slot: said once, not sixty times a second.
    if (!bonusChestPurchasesReported_)
      eng::Log::Error(std::string("SAVE LOAD: \"") + COIN_SHOP_BONUS_CHEST_PURCHASES +
                      "\" holds text, not a number; it counts as 0 bonus chests bought");
    bonusChestPurchasesReported_ = true;
    return 0;
  }
  return stored ? std::get<int64_t>(*stored) : 0;
}

int64_t SaveLoad::GetCrystalShopMultiplierBoostPurchases() const {
  return ReadCount(COIN_SHOP_MULTIPLIER_BOOST_PURCHASES, 0, MAX_SAVED_COUNT);
}

void SaveLoad::SaveOptionVibration() {
  if (!seams.vibrationEnabled || !platform_.prefs) return;
  platform_.prefs->SetInt(OPTION_VIBRATION, seams.vibrationEnabled() ? 1 : 0);
}

void SaveLoad::SaveOptionAudio() {
  if (!seams.audioEnabled || !platform_.prefs) return;
  platform_.prefs->SetInt(OPTION_AUDIO, seams.audioEnabled() ? 1 : 0);
}

void SaveLoad::SaveChestCounter() {
  if (!gameManager_ || !platform_.prefs) return;
  platform_.prefs->SetInt(CHEST_COUNTER, gameManager_->ChestCounter());
}

void SaveLoad::SaveLevelTime() {
  if (platform_.prefs) platform_.prefs->SetString(START_LEVEL_TIME_TIME, StoredNumber::Format(levelTime));
}

// Development builds ignore the configuration and wait 30 seconds. Otherwise the configured hours
// count, so 6 gives 21600 seconds; zero, a negative number or no configuration falls back to 8
// hours, 28800 seconds.
double SaveLoad::SpinPeriodSeconds() const {
  if (platform_.developmentBuild) return 30.0;
  const int32_t hours = config_ ? config_->wheelFortuneVideoSpan : 8;
  return (hours > 0 ? hours : 8) * 3600.0;
}

void SaveLoad::SaveNextSpinTime() {
  if (!platform_.clock || !platform_.prefs) return;
  // Despite the key's name this is the moment the next spin is due, the current time plus the
  // period, and LoadNextSpinTime reads it as such. UTC keeps the wait unaffected by a change of
  // time zone.
  platform_.prefs->SetString(KEY_LAST_USED_SPIN_TIME,
                             DateTimeStamp::NowUtc(*platform_.clock).AddSeconds(SpinPeriodSeconds()).ToString());
}

void SaveLoad::SaveUnusedSpins(int32_t count) {
  // Without a configuration the limit is 0, so the count is stored as 0. Raising a negative limit
  // to 0 keeps the clamp's bounds in order.
  int32_t max = std::max<int32_t>(config_ ? config_->wheelFortuneVideoPerDay : 0, 0);
  count = std::clamp<int32_t>(count, 0, max);
  if (platform_.prefs) platform_.prefs->SetInt(KEY_UNUSED_SPIN_LEFT, count);
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_WHEEL_FORTUNE_CHANGED_FREE_SPIN);
}

void SaveLoad::IncreaseUnusedSpins() {
  int32_t n = LoadUnusedSpinLeft();
  // The guard avoids signed overflow; the daily limit is applied in SaveUnusedSpins, so at a limit
  // of 5 an increase from 5 stores 5 again.
  SaveUnusedSpins(n == INT32_MAX ? n : n + 1);
}

void SaveLoad::DecreaseUnusedSpins() {
  int32_t n = LoadUnusedSpinLeft();
  SaveUnusedSpins(n == INT32_MIN ? n : n - 1);
}

void SaveLoad::SavePrizeList(const FortunePrizeList& list) {
  if (platform_.prefs) platform_.prefs->SetString(KEY_FORTUNE_PRIZE_LIST, list.ToJson());
}

void SaveLoad::SaveBoxQueue() {
  // While the queue has no value nothing is written, so a call made before LoadBoxQueue has
  // created it leaves the stored queue alone.
  if (!gameManager_ || !gameManager_->boxQueue || !platform_.prefs) return;
  platform_.prefs->SetString(KEY_BOX_QUEUE, WaitBox::QueueToJson(*gameManager_->boxQueue));
}

void SaveLoad::Save() {
  SaveField();
  SaveElements();
  SaveMaxUnlocked();
  SaveBoosters();
  SaveCollection();
}

// --- Loading ------------------------------------------------------------------

void SaveLoad::Load() {
  LoadLastSaveTime();
  LoadLevelTime();
  // Has to run before LoadElements, which looks up each saved position in the field and drops an
  // element whose cell does not exist.
  LoadField();
  LoadResources();
  LoadExperience();
  LoadElements();
  LoadMaxUnlocked();
  LoadElementsPurchases();
  LoadCoins();
  LoadBoosters();
  LoadOptionAudio();
  LoadOptionVibration();
  LoadChestCounter();
  LoadBoxQueue();
  LoadCollection();
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_LOADING_COMPLETED);
}

void SaveLoad::LoadLastSaveTime() {
  DateTimeStamp now = platform_.clock ? DateTimeStamp::NowLocal(*platform_.clock) : DateTimeStamp();
  DateTimeStamp saved = DateTimeStamp::Parse(ReadString(LAST_SAVE_TIME), DateTimeStamp(), LAST_SAVE_TIME);
  // The minimum value stands for no usable time, and the current time replaces it; otherwise the
  // last save would seem to lie far in the past.
  lastSaveTime = saved.IsMinValue() ? now.Packed() : saved.Packed();
}

double SaveLoad::LoadLevelTime() {
  std::string text = ReadString(START_LEVEL_TIME_TIME);
  auto v = StoredNumber::Parse(text, std::string(kTag) + "\"" + START_LEVEL_TIME_TIME + "\"");
  levelTime = v ? *v : 0;
  if (levelTime < 0) {
    Bad(START_LEVEL_TIME_TIME, "a negative level time", "it reads as 0");
    levelTime = 0;
  }
  return levelTime;
}

// Rebuilds the rows from the two lists SaveField writes: "3,2," takes the first three types for
// row 0 and the next two for row 1. Faulty entries are counted and reported once per kind at the
// end, so a badly damaged save does not flood the log.
std::vector<std::vector<CellType>> SaveLoad::ParseFieldGrid(std::string_view rowsText, std::string_view typesText) {
  auto rows = ListText::Split(rowsText);
  auto types = ListText::Split(typesText);
  // The empty text after the final comma is not an entry.
  if (!rows.empty() && rows.back().empty()) rows.pop_back();
  if (!types.empty() && types.back().empty()) types.pop_back();

  std::vector<std::vector<CellType>> grid;
  size_t nextType = 0;
  // 64 bits wide because a stored length may be as large as 2147483647, and adding it to a 32-bit
  // total could overflow before the limit is tested.
  int64_t cells = 0;
  int badRows = 0, badTypes = 0;
  bool cut = false;
  for (std::string_view entry : rows) {
    bool ok = true;
    int32_t length = ListText::ParseEntry(entry, &ok);
    if (!ok || length < 0) {
      ++badRows;
      // The row is kept with no cells rather than dropped, so the rows after it keep their y
      // position.
      length = 0;
    }
    if (cells + length > MAX_LOADED_CELLS) {
      // With room for 10 more cells, a row of 25 keeps its first 10. The limit is applied before
      // `reserve`, so a damaged length cannot ask for a huge allocation.
      length = static_cast<int32_t>(std::max<int64_t>(MAX_LOADED_CELLS - cells, 0));
      cut = true;
    }
    std::vector<CellType> row;
    row.reserve(static_cast<size_t>(length));
    for (int32_t x = 0; x < length; ++x) {
      // A list of types that ends early leaves the remaining cells as Ground, without counting
      // them as unreadable.
      CellType type = CellType::Ground;
      if (nextType < types.size()) {
        bool typeOk = true;
        int32_t t = ListText::ParseEntry(types[nextType++], &typeOk);
        auto known = CellTypeFromInt(t);
        // ParseEntry gives 0 for unreadable text, so only typeOk can tell that from a stored 0.
        if (!typeOk || !known) ++badTypes;
        type = known.value_or(CellType::Ground);
      }
      row.push_back(type);
    }
    cells += length;
    grid.push_back(std::move(row));
    if (cut) break;
  }
  if (badRows) Bad(FIELD_SAVE_KEY, std::to_string(badRows) + " unreadable row lengths", "those rows are empty");
  if (badTypes) Bad(FIELD_TYPES_SAVE_KEY, std::to_string(badTypes) + " unreadable cell types", "those cells are Ground");
  if (cut) Bad(FIELD_SAVE_KEY, "more than " + std::to_string(MAX_LOADED_CELLS) + " cells", "the field is cut there");
  return grid;
}

void SaveLoad::LoadField() {
  if (!fieldData_) return;
  std::string rows = ReadString(FIELD_SAVE_KEY);
  // No saved rows means a new game: the tutorial is marked as not done and the starting field is
  // built, but not saved here.
  if (rows.empty()) {
    if (platform_.prefs) platform_.prefs->SetInt(TUTORIAL_COMPLETE, 0);
    fieldData_->BuildEmpty(START_FIELD_WIDTH, START_FIELD_HEIGHT);
    return;
  }
  auto types = ParseFieldGrid(rows, ReadString(FIELD_TYPES_SAVE_KEY));
  size_t cells = 0;
  for (const auto& row : types) cells += row.size();
  // Text such as "0,0," is present but yields only empty rows, so this is a damaged save and not a
  // new game, and the tutorial counts as completed. SaveField replaces the unusable text, so the
  // next start reads the new field.
  if (cells == 0) {
    // A field without cells cannot be played; the rest of the progress stays.
    Bad(FIELD_SAVE_KEY, "\"" + rows.substr(0, 64) + "\" has no cells",
        "an empty 3 x 3 field is built; the rest of the progress is kept");
    fieldData_->BuildEmpty(START_FIELD_WIDTH, START_FIELD_HEIGHT);
    if (platform_.prefs) platform_.prefs->SetInt(TUTORIAL_COMPLETE, 1);
    SaveField();
    return;
  }
  FieldData::Grid grid;
  // A cell's position is not stored but follows from its place in the lists: the second cell of
  // row 0 is (1, 0). Rows may differ in length, so x runs to the end of its own row.
  for (size_t y = 0; y < types.size(); ++y) {
    FieldData::Row row;
    for (size_t x = 0; x < types[y].size(); ++x)
      row.emplace_back(eng::Vector3Int{static_cast<int32_t>(x), static_cast<int32_t>(y), 0}, types[y][x]);
    grid.push_back(std::move(row));
  }
  fieldData_->SetRows(std::move(grid));
  // Pay cells get their marker once the grid stands (the marker keeps the cell's address).
  if (gameManager_) {
    for (auto& row : *fieldData_->Rows)
      for (auto& cell : row)
        if (cell.type == CellType::PayCell) gameManager_->CreatePayCell(cell);
  }
  if (platform_.prefs) platform_.prefs->SetInt(TUTORIAL_COMPLETE, 1);
}

void SaveLoad::LoadResources() {
  if (!resourceManager_) return;
  // LoadResource sets balances while this loop walks the list, so SetResourceValue must not add or
  // remove entries of `resources`.
  for (const Resource& r : resourceManager_->resources) LoadResource(r.type);
}

void SaveLoad::LoadResource(ElementType type) {
  if (!resourceManager_) return;
  std::string key(ElementTypeName(type));
  std::string text = ReadString(key.c_str());
  auto v = StoredNumber::Parse(text, std::string(kTag) + "\"" + key + "\"");
  double value = v ? *v : 0;
  if (!Resource::IsValidBalance(value)) {
    Bad(key.c_str(), "the balance " + text + " is not a balance", "it reads as 0");
    value = 0;
  }
  resourceManager_->SetResourceValue(type, value);
}

void SaveLoad::LoadExperience() {
  if (!experienceManager_) return;
  Experience e;
  std::string text = ReadString(EXPERIENCE);
  if (!text.empty()) {
    std::string error;
    auto read = Experience::FromJson(text, error);
    // Looks for the quoted name in the raw text, whatever FromJson filled in. Without it the whole
    // record is refused, so {"experience":50} does not give level 1 with 50 points.
    if (read && text.find("\"level\"") == std::string::npos) {
      read.reset();
      error = "no level";
    }
    if (read)
      e = *read;
    else
      Bad(EXPERIENCE, error, "level 1 and no experience are used");
  }
  // Only the level is corrected, a stored 0 becoming 1; the experience read with it is kept.
  if (e.level < 1 || e.level > MAX_SAVED_LEVEL) {
    const int32_t held = std::clamp<int32_t>(e.level, 1, MAX_SAVED_LEVEL);
    Bad(EXPERIENCE, "level " + std::to_string(e.level) + " is not a level the game reaches",
        "level " + std::to_string(held) + " is used");
    e.level = held;
  }
  experienceManager_->SetExperience(e.level, e.experience);
}

void SaveLoad::LoadElements() {
  // A store without a version key counts as version 1. Negative numbers arrive here as 0 and end
  // in the unknown branch.
  int64_t version = ReadCount(SAVE_VERSION_KEY, 1, MAX_SAVED_COUNT);
  if (version == 2)
    LoadElements_v2();
  else if (version == 1)
    LoadElements_v1();
  else
    Bad(SAVE_VERSION_KEY, "unknown version " + std::to_string(version), "no elements are loaded");
}

// Puts one saved element on its cell, or leaves it out if the cell is absent or taken or no
// element object can be had. Version 2 loading asks for `adjustBox`, version 1 loading keeps box
// types as saved.
void SaveLoad::PlaceLoadedElement(const ElementSaveData& data, bool adjustBox) {
  if (!fieldData_) return;
  Cell* cell = fieldData_->GetCell(data.x, data.y);
  // An element saved on the VIP tile stands there until the tile moves it to a free cell
  // once loading completes; one on any other cell that holds nothing is dropped.
  const bool onVipTile = cell && cell->type == CellType::Gold;
  if (!cell || (!onVipTile && !fieldData_->CellExists(data.x, data.y))) return;
  if (cell->element) {
    eng::Log::Error(std::string(kTag) + "two saved elements on cell (" + std::to_string(data.x) + ", " +
                    std::to_string(data.y) + "); the later one is left out");
    return;
  }
  Element* element = nullptr;
  // The field's hook is asked first; the game manager is the fallback when the hook is unset or
  // returns null.
  if (fieldData_->hooks.getElementObject) element = fieldData_->hooks.getElementObject();
  if (!element && gameManager_) element = gameManager_->GetElementObject();
  if (!element) {
    eng::Log::Error(std::string(kTag) + "no element object for a saved element");
    return;
  }
  BoxType box = data.box;
  ElementId id = data.id;
  id.index = HeldIndex(id.type, id.index, -1);
  if (id.index != data.id.index)
    Bad(ELEMENTS_SAVE_KEY_V2, "the element on (" + std::to_string(data.x) + ", " + std::to_string(data.y) +
        ") has index " + std::to_string(data.id.index) + ", outside its line", "it is held at " + std::to_string(id.index));
  // The comparison uses the numeric order of BoxType: with ads disabled, a type numbered above
  // CHEST is turned into CHEST. Renumbering the box types would change which ones are affected.
  if (adjustBox && config_ && !config_->adsEnabled && static_cast<int32_t>(box) > static_cast<int32_t>(BoxType::CHEST))
    box = BoxType::CHEST;
  element->Setup(id, box);
  element->gameObject().SetPosition(element->CellWorldPosition(*cell));
  element->spawnedOnStart = true;
  cell->element = element;
  // An element inside a box cannot be dragged. For a negative index the flag is left as it was.
  if (id.index >= 0) element->dragEnabled = box == BoxType::NONE;
}

void SaveLoad::LoadElements_v2() {
  std::string text = ReadString(ELEMENTS_SAVE_KEY_V2);
  if (text.empty()) return;
  std::string error;
  int skipped = 0;
  // An empty result rejects the whole record, while `skipped` counts entries dropped from an
  // otherwise readable list; `error` then says why.
  auto list = ElementSaveData::ListFromJson(text, error, skipped);
  if (!list) {
    Bad(ELEMENTS_SAVE_KEY_V2, error, "no elements are loaded");
    return;
  }
  if (skipped) Bad(ELEMENTS_SAVE_KEY_V2, std::to_string(skipped) + " broken entries (" + error + ")", "they are left out");
  for (const auto& e : *list) PlaceLoadedElement(e, true);
}

void SaveLoad::LoadElements_v1() {
  int skipped = 0;
  auto list = ElementSaveData::ListFromV1(ReadString(ELEMENTS_SAVE_KEY), skipped);
  if (skipped) Bad(ELEMENTS_SAVE_KEY, std::to_string(skipped) + " entries of unknown kinds or crates", "they are left out");
  for (const auto& e : list) PlaceLoadedElement(e, false);
}

void SaveLoad::LoadMaxUnlocked() {
  if (!elementDataManager_) return;
  auto& data = elementDataManager_->data;
  std::string text = ReadString(MAX_UNLOCKED_SAVE_KEY);
  std::vector<int32_t> saved;
  bool have = false;
  if (!text.empty()) {
    std::string error;
    auto j = SaveJson::Parse(text, error);
    if (j && SaveJson::ToIntArray(*j, saved, error))
      have = true;
    else
      Bad(MAX_UNLOCKED_SAVE_KEY, error, "nothing is discovered");
  }
  // A missing or unreadable record sets each type to -1, in the manager as well as in the copy
  // kept in `maxUnlocked`.
  if (!have) {
    for (auto& record : data) elementDataManager_->LoadMaxUnlocked(record.type, -1);
    maxUnlocked.assign(data.size(), -1);
    return;
  }
  // Only positions both lists have are loaded: with 10 saved numbers and 12 types, the last two
  // types keep what `data` holds; surplus saved numbers are ignored.
  size_t n = std::min(saved.size(), data.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t held = HeldIndex(data[i].type, saved[i], -1);
    if (held != saved[i])
      Bad(MAX_UNLOCKED_SAVE_KEY, "entry " + std::to_string(i) + " is " + std::to_string(saved[i]) +
          ", outside its line", "it reads as " + std::to_string(held));
    saved[i] = held;
    elementDataManager_->LoadMaxUnlocked(data[i].type, saved[i]);
    eng::Log::Trace(std::string(kTag) + "max_unlocked[" + std::to_string(i) + "] = " + std::to_string(saved[i]));
  }
  maxUnlocked.resize(data.size(), -1);
  for (size_t i = 0; i < data.size(); ++i) maxUnlocked[i] = data[i].maxUnlocked;
}

void SaveLoad::LoadElementsPurchases() {
  if (!crystalShop_) return;
  std::string text = ReadString(ELEMENTS_PURCHASES);
  if (text.empty()) return;
  std::string error;
  auto j = SaveJson::Parse(text, error);
  if (!j || !j->is_array()) {
    Bad(ELEMENTS_PURCHASES, j ? "expected an array of arrays" : error, "no purchases are counted");
    return;
  }
  // The overlapping part is taken; an entry that is no count of purchases (not a
  // whole number, negative) reads as 0, and so does a kind that is no list.
  auto& registry = crystalShop_->elementsPurchaseRegistry;
  int bad = 0;
  for (size_t i = 0; i < std::min(j->size(), registry.size()); ++i) {
    const auto& row = (*j)[i];
    if (!row.is_array()) {
      ++bad;
      continue;
    }
    // Bounded by the shorter list. For a saved [2, -1, 4] and two slots, 2 is taken, -1 is counted
    // as bad and 4 is not looked at.
    for (size_t k = 0; k < std::min(row.size(), registry[i].size()); ++k) {
      int32_t n = 0;
      if (SaveJson::AsInt32(row[k], n) && n >= 0) registry[i][k] = n;
      else ++bad;
    }
  }
  if (bad > 0) Bad(ELEMENTS_PURCHASES, std::to_string(bad) + " entries are no counts of purchases", "they read as 0");
}

void SaveLoad::LoadCoins() {
  if (!coinsManager_) return;
  std::string text = ReadString(COINS);
  auto v = StoredNumber::Parse(text, std::string(kTag) + "\"" + COINS + "\"");
  double value = v ? *v : 0;
  // Written as !(value >= 0) so that NaN is caught as well, since a comparison with NaN is false;
  // isfinite refuses infinity.
  if (!(value >= 0) || !std::isfinite(value)) {
    Bad(COINS, "the balance " + text + " is not a balance", "it reads as 0");
    value = 0;
  }
  coinsManager_->SetCoins(value);
}

void SaveLoad::LoadBoosters() {
  if (!seams.setBoosterSave) return;
  std::string text = ReadString(KEY_BOOSTERS);
  BoosterSave save;
  bool have = false;
  if (!text.empty()) {
    std::string error;
    if (auto read = BoosterSave::FromJson(text, error)) {
      save = *read;
      have = true;
      // A record without its constant multiplier lost the VIP benefit with it.
      if (text.find("\"ConstantMultiplier\"") == std::string::npos) {
        Bad(KEY_BOOSTERS, "no constant multiplier", "the VIP benefit is granted again");
        have = false;
      }
      for (int32_t* m : {&save.ConstantMultiplier, &save.TemporaryMultiplier})
        if (*m > MAX_SAVED_MULTIPLIER) {
          Bad(KEY_BOOSTERS, "a multiplier of " + std::to_string(*m) + " is more than the game grants",
              "it reads as " + std::to_string(MAX_SAVED_MULTIPLIER));
          *m = MAX_SAVED_MULTIPLIER;
        }
    } else {
      Bad(KEY_BOOSTERS, error, "no boosters (the VIP benefit is granted again)");
    }
  }
  // The time left is read under the same condition as SaveBoosters writes it, a temporary boost
  // with an end time.
  if (have && save.TemporaryMultiplierEndTime != 0) {
    std::string left = ReadString(KEY_TEMPORARY_MULTIPLIER_LEFT);
    auto v = StoredNumber::Parse(left, std::string(kTag) + "\"" + KEY_TEMPORARY_MULTIPLIER_LEFT + "\"");
    if (v && *v < 0) Bad(KEY_TEMPORARY_MULTIPLIER_LEFT, "a negative time left", "it reads as unknown");
    // -1 marks the time left as unknown, for missing, unreadable or negative text. A stored 0
    // stays 0 and is not confused with it.
    save.TemporaryMultiplierLeft = v && *v >= 0 ? *v : -1;
  }
  // Has to come before the benefit is granted, since it hands over the whole record and would
  // replace a multiplier raised earlier. It runs even without a record, with a default
  // BoosterSave.
  seams.setBoosterSave(save);
  // Every player is a VIP: the benefit joins the constant multiplier once, when the
  // game starts without a booster record, and is saved with it from then on.
  if (!have && seams.grantVipBenefit) seams.grantVipBenefit();
}

void SaveLoad::LoadOptionAudio() {
  if (!seams.setAudioEnabled) return;
  // Sound is on unless 0 or a negative number was stored: a missing key or text gives the default
  // 1, and larger numbers are held to 1.
  seams.setAudioEnabled(ReadCount(OPTION_AUDIO, 1, 1) == 1);
}

void SaveLoad::LoadOptionVibration() {
  if (!seams.setVibrationEnabled) return;
  // A missing key or text means off, the opposite of sound.
  seams.setVibrationEnabled(ReadCount(OPTION_VIBRATION, 0, 1) == 1);
}

void SaveLoad::LoadChestCounter() {
  if (!gameManager_) return;
  // The cast needs MAX_SAVED_COUNT to fit in 32 bits, as that is the limit ReadCount holds the
  // number to.
  gameManager_->chestCounter = static_cast<int32_t>(ReadCount(CHEST_COUNTER, 0, MAX_SAVED_COUNT));
}

void SaveLoad::LoadBoxQueue() {
  if (!gameManager_) return;
  // Created before anything can fail, so the queue has a value on each path below and SaveBoxQueue
  // can write from now on.
  gameManager_->boxQueue.emplace();
  if (!platform_.prefs || !platform_.prefs->HasKey(KEY_BOX_QUEUE)) {
    eng::Log::Trace("KEY_BOX_QUEUE: empty");
    return;
  }
  std::string text = ReadString(KEY_BOX_QUEUE);
  eng::Log::Trace("KEY_BOX_QUEUE: " + text);
  std::string error;
  int skipped = 0;
  auto list = WaitBox::QueueFromJson(text, error, &skipped);
  if (!list) {
    Bad(KEY_BOX_QUEUE, error, "the queue is empty");
    return;
  }
  if (skipped) Bad(KEY_BOX_QUEUE, std::to_string(skipped) + " broken entries (" + error + ")", "they are left out");
  // Copied by value so the index can be corrected before the crate joins the queue. The lowest
  // index is 0 here, so a crate with -1 gets the first of its line; one without an element id goes
  // in unchanged.
  for (WaitBox box : *list) {
    if (box.elementId) {
      const int32_t held = HeldIndex(box.elementId->type, box.elementId->index, 0);
      if (held != box.elementId->index)
        Bad(KEY_BOX_QUEUE, "a crate holds index " + std::to_string(box.elementId->index) + ", outside its line",
            "it holds " + std::to_string(held));
      box.elementId->index = held;
    }
    gameManager_->boxQueue->push_back(box);
  }
}

void SaveLoad::LoadCollection() {
  if (!seams.setCollection) return;
  std::string text = ReadString(COLLECTION);
  // Nothing saved leaves the current collection alone, as does a record that cannot be read.
  if (text.empty()) return;
  std::string error;
  int skipped = 0;
  auto read = CollectionSaveText::FromJson(text, error, skipped);
  if (!read) {
    Bad(COLLECTION, error, "the collection stays as it is");
    return;
  }
  if (skipped) Bad(COLLECTION, std::to_string(skipped) + " broken entries (" + error + ")", "they are left out");
  seams.setCollection(std::move(*read));
}

DateTimeStamp SaveLoad::LoadNextSpinTime() const {
  // A missing time becomes the minimum value, which lies before any current time, so a wait
  // measured against it has already ended.
  return DateTimeStamp::Parse(ReadString(KEY_LAST_USED_SPIN_TIME), DateTimeStamp::MinValue(),
                              KEY_LAST_USED_SPIN_TIME);
}

int32_t SaveLoad::LoadUnusedSpinLeft() const {
  int32_t max = std::max<int32_t>(config_ ? config_->wheelFortuneVideoPerDay : 0, 0);
  if (!platform_.prefs) return max;
  // The wheel's timer and button ask every frame: read again only after the store changed.
  const uint64_t revision = platform_.prefs->Revision();
  // The limit is part of the match because the count is clamped to it, so a changed configuration
  // forces a new read. Revision 0 does not use the held value, and the store is then read each
  // time.
  if (revision != 0 && spinsRead_.revision == revision && spinsRead_.max == max) return spinsRead_.count;
  // A key not yet written means the full daily number; a stored 9 with a limit of 5 reads as 5.
  int32_t count = max;
  if (platform_.prefs->HasKey(KEY_UNUSED_SPIN_LEFT))
    count = static_cast<int32_t>(std::clamp<int64_t>(platform_.prefs->GetInt(KEY_UNUSED_SPIN_LEFT, max), 0, max));
  spinsRead_ = {revision, max, count};
  return count;
}

std::optional<FortunePrizeList> SaveLoad::LoadPrizeList() const {
  std::string text = ReadString(KEY_FORTUNE_PRIZE_LIST);
  if (text.empty()) return std::nullopt;
  std::string error;
  auto read = FortunePrizeList::FromJson(text, error);
  // A missing and an unreadable list both give no value, but only the second is reported.
  if (!read) Bad(KEY_FORTUNE_PRIZE_LIST, error, "no prizes are pending");
  return read;
}

}  // namespace qm
