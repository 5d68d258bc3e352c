/*
 * Tests saving and loading through the whole game: a test writes keys into the preference store,
 * starts the world and looks at the field and managers, or it changes live state, fires an event
 * or calls a save method and reads the keys back. The world keeps its store and clock across
 * Start, Stop and Quit, so a second Start acts as a new session on the same save. Objects reached
 * through the world belong to the current engine and must be fetched again after a restart. A few
 * tests build SaveLoad directly, with null managers and a store of their own.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <set>

#include "engine/log/Log.h"
#include "game/economy/BoostManager.h"
#include "game/economy/Experience.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/shops/CrystalShop.h"
#include "game/economy/CoinsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

using testing::GameWorld;

// Googletest makes a new fixture for each test, so every test begins with an empty store and a
// game that has not been started.
class SaveLoadTest : public ::testing::Test {
 protected:
  GameWorld world;

  // Takes an element from the game's pool and puts it on a cell that must exist and be free. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  Element* Put(int x, int y, ElementId id, BoxType box = BoxType::NONE) {
    Cell* cell = world.field().GetCell(x, y);
    EXPECT_NE(cell, nullptr);
    EXPECT_EQ(cell->element, nullptr);
    Element* e = world.game().GetElementObject();
    e->Setup(id, box);
    cell->element = e;
    return e;
  }
  std::vector<CellType> RowTypes(int y) {
    std::vector<CellType> out;
    for (const Cell& c : *world.field().GetRow(y)) out.push_back(c.type);
    return out;
  }
};

// With no keys stored, Start builds the 3 by 3 start field and marks the tutorial as not complete.
// The types are written row by row, so "2,1,0," is the first row: gold, grass, ground.
TEST_F(SaveLoadTest, FirstRunBuildsTheStartFieldAndSavesItInListText) {
  world.Start();
  EXPECT_EQ(world.field().GetMaxWidth(), 3);
  EXPECT_EQ(world.field().GetMaxHeight(), 3);
  EXPECT_EQ(world.prefs.GetInt("tutorial_complete", -1), 0);
  EXPECT_FALSE(world.prefs.HasKey("field_rows"));  // nothing is saved before the first field save
  world.save().SaveField();
  EXPECT_EQ(world.Str("field_rows"), "3,3,3,");
  EXPECT_EQ(world.Str("field_types"), "2,1,0,1,0,1,0,1,0,");
  // Every other key takes its default on a first run.
  EXPECT_EQ(world.game().boxQueue->size(), 0u);
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Inanimate), -1);
  EXPECT_EQ(world.registry().ExperienceManager()->Level(), 1);
  EXPECT_TRUE(world.game().loadComplete);
}

// The type list runs on across rows of different lengths. Rows of 4 and 3 need seven types but
// five are given: the first four fill row 0, the fifth gives grass at (0,1), and the two cells
// left over become ground.
TEST_F(SaveLoadTest, RaggedRowsWithShortTypeListLoadGroundCells) {
  world.prefs.SetString("field_rows", "4,3,");
  world.prefs.SetString("field_types", "0,0,1,1,1,");
  world.Start();
  ASSERT_EQ(world.field().GetMaxHeight(), 2);
  EXPECT_EQ(world.field().GetRowLength(0), 4);
  EXPECT_EQ(world.field().GetRowLength(1), 3);
  // Cell (0,0) is always the gold tile.
  EXPECT_EQ(RowTypes(0), (std::vector<CellType>{CellType::Gold, CellType::Ground, CellType::Grass, CellType::Grass}));
  EXPECT_EQ(RowTypes(1), (std::vector<CellType>{CellType::Grass, CellType::Ground, CellType::Ground}));
  // A stored field marks a returning player, so the tutorial counts as done although no key said
  // so.
  EXPECT_EQ(world.prefs.GetInt("tutorial_complete", -1), 1);
  EXPECT_EQ(world.field().GetCell(1, 1)->position, (eng::Vector3Int{1, 1, 0}));
}

TEST_F(SaveLoadTest, UnreadableRowsAndTypesAreRepairedWithOneLineEach) {
  // An unreadable or negative row length keeps its place as an empty row, so "2,x,1," gives
  // lengths 2, 0 and 1. An unknown or unreadable type becomes ground. Two bad types in one list
  // still give a single log line, and a missing last comma is no error.
  struct Case {
    const char* rows;
    const char* types;
    std::vector<int> lengths;
    std::vector<CellType> firstRow;
    const char* logged;
  } cases[] = {
      {"2,x,1,", "2,1,1,", {2, 0, 1}, {CellType::Gold, CellType::Grass}, "\"field_rows\""},
      {"3,", "2,9,q,", {3}, {CellType::Gold, CellType::Ground, CellType::Ground}, "\"field_types\""},
      {"2,-5,", "2,1,", {2, 0}, {CellType::Gold, CellType::Grass}, "\"field_rows\""},
      {"3", "2,1,0", {3}, {CellType::Gold, CellType::Grass, CellType::Ground}, nullptr},
  };
  for (const auto& c : cases) {
    auto grid = SaveLoad::ParseFieldGrid(c.rows, c.types);
    eng::LogCapture log;
    grid = SaveLoad::ParseFieldGrid(c.rows, c.types);
    ASSERT_EQ(grid.size(), c.lengths.size()) << c.rows;
    for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(int(grid[i].size()), c.lengths[i]) << c.rows;
    std::vector<CellType> first = grid[0];
    first[0] = CellType::Gold;  // SetRows makes it the gold tile
    EXPECT_EQ(first, c.firstRow) << c.rows;
    if (c.logged)
      EXPECT_EQ(log.Count(c.logged), 1) << c.rows << log.Text();
    else
      EXPECT_EQ(log.Count("SAVE LOAD"), 0) << log.Text();
  }
  // A saved field can never make the game build millions of cells.
  auto huge = SaveLoad::ParseFieldGrid("2000000000,5,", "");
  // Summed over all rows, because the limit holds for the grid as a whole and not for one row.
  int64_t cells = 0;
  for (auto& row : huge) cells += int64_t(row.size());
  EXPECT_LE(cells, SaveLoad::MAX_LOADED_CELLS);
}

TEST_F(SaveLoadTest, VersionOneElementsAreReadUntilTheFirstElementSave) {
  world.prefs.SetString("field_rows", "3,3,3,");
  world.prefs.SetString("field_types", "2,1,0,1,0,1,0,1,0,");
  // Version 1: x, y, kind, index, box. Cell (9,9) does not exist. (An element saved on
  // the gold tile moves to a free cell: the VIP tile's tests.)
  world.prefs.SetString("elements", "1,0,1,4,0,2,2,0,3,2,9,9,0,1,0,");
  // A decoy: with no version key stored the older list is the one to read, so this element at
  // (2,1) must not appear.
  world.prefs.SetString("elements_v2", R"([{"x":2,"y":1,"id":{"type":0,"index":7,"skin":0},"box":0}])");
  world.Start();
  auto busy = world.field().GetBusyCells();
  // The list holds three records of five numbers. The first is Life 4 at (1,0), the second
  // Inanimate 3 in a chest at (2,2), and the third names a cell outside the field and is dropped.
  ASSERT_EQ(busy.size(), 2u);
  EXPECT_EQ(busy[0]->element->id, ElementId(ElementType::Life, 4));
  EXPECT_EQ(busy[1]->element->id, ElementId(ElementType::Inanimate, 3));
  EXPECT_EQ(busy[1]->element->Box(), BoxType::CHEST);
  EXPECT_FALSE(busy[1]->element->dragEnabled);  // a crate cannot be dragged
  EXPECT_TRUE(busy[0]->element->dragEnabled);
  EXPECT_TRUE(busy[0]->element->spawnedOnStart);

  // The older list has no place for the skin, so a changed skin shows later which of the two lists
  // was read.
  busy[0]->element->SetElementSkin(ElementId::SKIN::WOMAN);
  world.save().SaveElements();
  // Saving elements moves the store to version 2 but still writes the older list beside the new
  // one, without the skin and without the dropped record.
  EXPECT_EQ(world.prefs.GetInt("save_sersion", 0), 2);
  EXPECT_EQ(world.Str("elements"), "1,0,1,4,0,2,2,0,3,2,");
  EXPECT_EQ(world.Str("elements_v2"), R"([{"x":1,"y":0,"id":{"type":1,"index":4,"skin":1},"box":0},)"
                                      R"({"x":2,"y":2,"id":{"type":0,"index":3,"skin":0},"box":2}])");
  // Stop does no quit saving, so the next start reads just what SaveElements wrote.
  world.Stop();
  world.Start();
  busy = world.field().GetBusyCells();
  ASSERT_EQ(busy.size(), 2u);
  // Read from version 2: the picture variant survives.
  EXPECT_EQ(busy[0]->element->id, ElementId(ElementType::Life, 4, ElementId::SKIN::WOMAN));
}

// The element record is well formed, so the empty field comes from the version number alone. An
// unknown version is reported once and its data is not guessed at.
TEST_F(SaveLoadTest, UnknownSaveVersionLoadsNoElements) {
  world.prefs.SetInt("save_sersion", 3);
  world.prefs.SetString("elements_v2", R"([{"x":1,"y":0,"id":{"type":1,"index":4,"skin":0},"box":0}])");
  // Loading happens inside Start, so the capture has to be in place before it.
  eng::LogCapture log;
  world.Start();
  EXPECT_TRUE(world.field().GetBusyCells().empty());
  EXPECT_EQ(log.Count("\"save_sersion\""), 1);
}

TEST_F(SaveLoadTest, ChestsAboveStandardLoadAsStandardChestsWhenAdvertsAreOff) {
  for (bool adsEnabled : {true, false}) {
    // Start calls this on the fresh engine before it loads the scene, so the changed setting is in
    // place when the game reads its config. The flag is captured by value because the function is
    // kept in the world.
    world.beforeStart = [adsEnabled](eng::Engine& engine) {
      auto j = engine.data.Load(GameConfig::RESOURCE_PATH);
      ASSERT_TRUE(j);
      (*j)["adsEnabled"] = adsEnabled;
      engine.data.Provide(GameConfig::RESOURCE_PATH, *j);
    };
    world.prefs.SetString("field_rows", "3,3,3,");
    world.prefs.SetInt("save_sersion", 2);
    world.prefs.SetString("elements_v2",
                          R"([{"x":1,"y":0,"id":{"type":1,"index":4,"skin":0},"box":6},)"
                          R"({"x":2,"y":0,"id":{"type":0,"index":2,"skin":0},"box":3},)"
                          R"({"x":0,"y":1,"id":{"type":1,"index":0,"skin":0},"box":1}])");
    world.Start();
    // Busy cells come row by row, which puts the elements at (1,0), (2,0) and (0,1) at indices 0,
    // 1 and 2.
    auto busy = world.field().GetBusyCells();
    ASSERT_EQ(busy.size(), 3u);
    // Box values 6 and 3 are the gold and bonus chests. Without adverts both load as the standard
    // chest, while the plain box is left as it is.
    EXPECT_EQ(busy[0]->element->Box(), adsEnabled ? BoxType::GOLD_CHEST : BoxType::CHEST);
    EXPECT_EQ(busy[1]->element->Box(), adsEnabled ? BoxType::BONUS_CHEST : BoxType::CHEST);
    EXPECT_EQ(busy[2]->element->Box(), BoxType::BOX);
    world.Stop();
  }
}

TEST_F(SaveLoadTest, UnusedSpinsStayWithinTheDailyAllowance) {
  world.Start();
  const int max = world.config().wheelFortuneVideoPerDay;
  ASSERT_GT(max, 0);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), max);  // absent: the full allowance
  int changes = 0;
  world.events().StartListening(GameEvent_WHEEL_FORTUNE_CHANGED_FREE_SPIN, ListenerKey::Of(this, "spins"),
                                MyEvent::Empty([&] { ++changes; }));
  // Saving holds the count between 0 and the daily allowance, so five too many is stored as the
  // allowance and -2 is stored as 0. Increase and Decrease stop at the same two ends.
  world.save().SaveUnusedSpins(max + 5);
  EXPECT_EQ(world.prefs.GetInt("unused_spin_left", -1), max);
  world.save().IncreaseUnusedSpins();
  EXPECT_EQ(world.prefs.GetInt("unused_spin_left", -1), max);
  world.save().SaveUnusedSpins(-2);
  EXPECT_EQ(world.prefs.GetInt("unused_spin_left", -1), 0);
  world.save().DecreaseUnusedSpins();
  EXPECT_EQ(world.prefs.GetInt("unused_spin_left", -1), 0);
  world.save().IncreaseUnusedSpins();
  EXPECT_EQ(world.prefs.GetInt("unused_spin_left", -1), 1);
  // Three saves, counting up twice and down once would be six, but there were two direct saves,
  // two increases and one decrease. Each of these five calls raises the event, even where the
  // stored number stayed the same.
  EXPECT_EQ(changes, 5);
  // A value stored by anything else is read within the allowance too.
  world.prefs.SetInt("unused_spin_left", 99);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), max);
  world.prefs.SetInt("unused_spin_left", -7);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), 0);
  // Read again and again without a change, the count stays; a smaller allowance caps it at once.
  world.prefs.SetInt("unused_spin_left", max);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), max);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), max);
  // The allowance is looked up in the config at each load, so lowering it takes effect without
  // another save.
  world.config().wheelFortuneVideoPerDay = max - 1;
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), max - 1);
}

TEST_F(SaveLoadTest, ShortMaxUnlockedLeavesTheOtherRecordsAsTheyAre) {
  world.Start();
  ASSERT_GE(world.catalogue().data.size(), 2u);
  // Sets the live record without storing it. The one-entry list below covers Inanimate, the first
  // kind, so Life has to keep this 7.
  world.catalogue().LoadMaxUnlocked(ElementType::Life, 7);
  world.prefs.SetString("max_unlocked", "[5]");
  world.save().LoadMaxUnlocked();
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Inanimate), 5);
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Life), 7);
  // Absent: every record is undiscovered.
  world.prefs.DeleteKey("max_unlocked");
  // A missing key differs from a short list: it sets both records back to -1 and does not keep
  // what was in memory.
  world.save().LoadMaxUnlocked();
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Inanimate), -1);
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Life), -1);
  // Longer than the catalogue: the extra entries are ignored.
  world.prefs.SetString("max_unlocked", "[1,2,3,4]");
  world.save().LoadMaxUnlocked();
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Life), 2);
}

// Plays a little, quits, and checks that every saved piece comes back.
TEST_F(SaveLoadTest, EveryKeyRoundTripsThroughAQuitAndAStart) {
  world.Start();
  auto& field = world.field();
  field.NewCell(false);  // (3,0): the field grows, NEW_CELL_CREATED saves it
  EXPECT_EQ(world.Str("field_rows"), "4,3,3,");
  field.GetCell(1, 1)->type = CellType::Invisible;
  // Writing the cell type directly saves nothing by itself; this event makes the save store write
  // the field.
  world.events().TriggerEvent(GameEvent_SAVE_FIELD);
  Put(1, 0, ElementId(ElementType::Life, 6, ElementId::SKIN::WOMAN));
  Put(3, 0, ElementId(ElementType::Inanimate, 2), BoxType::GOLD_CHEST_FREE);
  // Index -1 is a valid saved value for a chest without a chosen element, and it has to come back
  // as -1 and not be raised to 0.
  Put(2, 2, ElementId(ElementType::Inanimate, -1), BoxType::BONUS_CHEST);
  world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, 9);
  world.catalogue().LoadMaxUnlocked(ElementType::Life, 12);
  world.events().TriggerEvent(GameEvent_MERGE);  // saves discovery and elements
  auto& shop = *world.registry().CrystalShop();
  // Life 3 is bought twice and Inanimate 31 once. After the restart Inanimate 3 must still read 0,
  // which shows that counts are kept apart by kind as well as by index.
  shop.IncrementPurchases(ElementId(ElementType::Life, 3));
  shop.IncrementPurchases(ElementId(ElementType::Life, 3));
  shop.IncrementPurchases(ElementId(ElementType::Inanimate, 31));
  world.events().TriggerEvent(GameEvent_ELEMENT_PURCHASED);
  world.registry().ExperienceManager()->SetExperience(6, 12.5f);
  auto* boost = world.registry().BoosterManager();
  ASSERT_NE(boost, nullptr);
  // An hour ahead of the manual clock, which moves by just 1.5 seconds in this test, so the
  // temporary multiplier has not run out at the second start.
  const int64_t endTime = DateTimeStamp::NowLocal(world.clock).AddSeconds(3600).Packed();
  world.save().seams.setBoosterSave({endTime, 4, 3, 1});
  world.events().TriggerEvent(GameEvent_BOOSTER_MULTIPLIER_ADDED);
  ASSERT_TRUE(world.game().AddBoxToQueue(BoxType::GOLD_CHEST));
  ASSERT_TRUE(world.game().AddElementToQueue(ElementId(ElementType::Life, 5)));
  // With no free cell the two queued crates stay in the queue, so the restart can check both their
  // number and their order.
  world.FillField();  // nothing can drop now
  world.game().SetChestCounter(11);
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED);
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED);
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_MULTIPLIER_BOOST_PURCHASED);
  CollectionSave collection{{"el_life_octopus", {ElementId(ElementType::Life, 7), {0, 1}}},
                            {"el_inanimate_cloud", {ElementId(ElementType::Inanimate, 9), {1, 0}}}};
  world.save().seams.setCollection(collection);
  // Stamped before the frames below. Ninety frames of 1/60 second pass afterwards, which is why
  // the later check expects the full span, given in hours, less 1.5 seconds.
  world.save().SaveNextSpinTime();
  world.save().SaveUnusedSpins(1);
  world.save().SavePrizeList({{4, 0, 2, 7}, 2});
  world.Frames(90);  // the level timer is saved once a second
  // Taken after the timer has passed one second and been stored; the next start has to give back
  // this very value.
  const std::string levelTime = world.Str("start_level_time");
  const auto busyBefore = world.field().GetBusyCells().size();
  world.Quit();
  EXPECT_EQ(world.prefs.GetInt("save_sersion", 0), 2);
  const std::string spinTime = world.Str("last_used_spin_time");

  // The quit destroyed the engine that field, shop and boost belong to, so everything from here on
  // is fetched again from the new one.
  world.Start();
  EXPECT_EQ(world.Str("field_rows"), "4,3,3,");
  EXPECT_EQ(world.field().GetCell(1, 1)->type, CellType::Invisible);
  EXPECT_EQ(world.field().GetCell(3, 0)->type, CellType::Grass);
  auto busy = world.field().GetBusyCells();
  EXPECT_EQ(busy.size(), busyBefore);
  EXPECT_EQ(world.field().GetCell(1, 0)->element->id, ElementId(ElementType::Life, 6, ElementId::SKIN::WOMAN));
  EXPECT_EQ(world.field().GetCell(3, 0)->element->Box(), BoxType::GOLD_CHEST_FREE);
  EXPECT_EQ(world.field().GetCell(2, 2)->element->id.index, -1);
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Inanimate), 9);
  EXPECT_EQ(world.catalogue().GetMaxUnlocked(ElementType::Life), 12);
  // The list follows the order of the catalogue, Inanimate first and Life second.
  EXPECT_EQ(world.save().maxUnlocked, (std::vector<int32_t>{9, 12}));
  auto& shop2 = *world.registry().CrystalShop();
  EXPECT_EQ(shop2.GetElementPurchaseCount(ElementId(ElementType::Life, 3)), 2);
  EXPECT_EQ(shop2.GetElementPurchaseCount(ElementId(ElementType::Inanimate, 31)), 1);
  EXPECT_EQ(shop2.GetElementPurchaseCount(ElementId(ElementType::Inanimate, 3)), 0);
  EXPECT_EQ(world.registry().ExperienceManager()->Level(), 6);
  EXPECT_EQ(world.registry().ExperienceManager()->Experience(), 12.5f);
  EXPECT_EQ(world.save().seams.getBoosterSave(), (BoosterSave{endTime, 4, 3, 1}));
  EXPECT_EQ(world.registry().BoosterManager()->ConstantMultiplier(), 4);  // no second VIP benefit
  ASSERT_EQ(world.game().boxQueue->size(), 2u);
  EXPECT_EQ((*world.game().boxQueue)[0], WaitBox(BoxType::GOLD_CHEST));
  // AddElementToQueue wraps an element in a plain box, and it stands behind the gold chest that
  // was queued before it.
  EXPECT_EQ((*world.game().boxQueue)[1], WaitBox(BoxType::BOX, ElementId(ElementType::Life, 5)));
  EXPECT_EQ(world.game().ChestCounter(), 11);
  EXPECT_EQ(world.save().GetCrystalShopBonusChestPurchases(), 2);
  EXPECT_EQ(world.save().GetCrystalShopMultiplierBoostPurchases(), 1);
  EXPECT_EQ(world.save().seams.getCollection(), collection);
  EXPECT_EQ(world.save().LoadNextSpinTime().ToString(), spinTime);
  // The spin time is kept as a UTC stamp, while the time of the last save is a local one.
  EXPECT_EQ(world.save().LoadNextSpinTime().Kind(), StampKind::Utc);
  EXPECT_NEAR(world.save().LoadNextSpinTime().SecondsFromNow(world.clock),
              world.config().wheelFortuneVideoSpan * 3600.0 - 1.5, 0.01);
  EXPECT_EQ(world.save().LoadUnusedSpinLeft(), 1);
  ASSERT_TRUE(world.save().LoadPrizeList());
  EXPECT_EQ(*world.save().LoadPrizeList(), (FortunePrizeList{{4, 0, 2, 7}, 2}));
  EXPECT_EQ(world.save().levelTime, std::stod(levelTime));
  EXPECT_GE(world.save().levelTime, 1.0);
}

TEST_F(SaveLoadTest, NumbersAreStoredInTheCLocaleWhateverTheProcessLocale) {
  // Under a comma-decimal locale when the machine has one, else the C locale.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the text behind the returned
  // pointer.
  std::string saved = old ? old : "C";
  // setlocale returns null and changes nothing when a locale is not installed, so the French one
  // is tried next.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  world.Start();
  world.save().levelTime = 1234.5;
  world.save().SaveLevelTime();
  world.registry().ExperienceManager()->SetExperience(3, 0.25f);
  // Formatting that followed the process locale would give "1234,5" here, and reading it back
  // could stop at the comma.
  EXPECT_EQ(world.Str("start_level_time"), "1234.5");
  EXPECT_EQ(world.Str("experience"), R"({"level":3,"experience":0.25})");
  EXPECT_EQ(world.save().LoadLevelTime(), 1234.5);
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(SaveLoadTest, SavingBeforeTheFieldExistsDoesNothing) {
  world.Start();
  eng::MemoryPreferenceStore store;
  // Two stores of different emptiness: bare has no field at all, while withField has one whose
  // rows were not built yet. Both write to a separate store, so keys from the started world cannot
  // hide a stray write.
  SaveLoad bare(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, SaveLoad::Platform{&store, &world.clock, false});
  FieldData emptyField(nullptr, nullptr, nullptr, nullptr, nullptr);
  SaveLoad withField(nullptr, &emptyField, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, SaveLoad::Platform{&store, &world.clock, false});
  bare.Save();
  withField.SaveField();
  withField.SaveElements();
  EXPECT_FALSE(store.HasKey("field_rows"));
  EXPECT_FALSE(store.HasKey("elements_v2"));
  // The time stamp is checked too, since a save that wrote no data must not claim to have
  // happened.
  EXPECT_FALSE(store.HasKey("last_save_time"));
  withField.Load();  // a store without managers loads what it can and never crashes
  // Load gives the empty field its rows even though the other managers are null.
  EXPECT_TRUE(emptyField.Rows.has_value());
}

TEST_F(SaveLoadTest, LastSaveTimeFollowsEverySaveAndFallsBackToNow) {
  world.prefs.SetString("last_save_time", "garbage");
  eng::LogCapture log;
  world.Start();
  // The manual clock did not move during Start, so this equals the moment the load fell back to,
  // exactly and without a tolerance.
  const int64_t now = DateTimeStamp::NowLocal(world.clock).Packed();
  EXPECT_EQ(world.save().lastSaveTime, now);
  EXPECT_EQ(log.Count("last_save_time"), 1);
  // Moves the clock so that the stamp of the next save differs from the fallback value.
  world.clock.Advance(30);
  world.save().SaveField();
  EXPECT_EQ(world.save().lastSaveTime, DateTimeStamp::NowLocal(world.clock).Packed());
  EXPECT_EQ(world.Str("last_save_time"), DateTimeStamp::NowLocal(world.clock).ToString());
}

// A played save, then one key broken at a time: that key gives its default with one
// error line naming it, and no other stored key changes.
TEST_F(SaveLoadTest, MalformedJsonInAnyKeyGivesItsDefaultAndLeavesTheRestAlone) {
  world.Start();
  world.field().NewCell(false);
  Put(1, 0, ElementId(ElementType::Life, 6));
  world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, 9);
  world.catalogue().LoadMaxUnlocked(ElementType::Life, 12);
  world.events().TriggerEvent(GameEvent_MERGE);
  world.registry().CrystalShop()->IncrementPurchases(ElementId(ElementType::Life, 3));
  world.events().TriggerEvent(GameEvent_ELEMENT_PURCHASED);
  world.registry().ExperienceManager()->SetExperience(6, 2);
  ASSERT_TRUE(world.game().AddElementToQueue(ElementId(ElementType::Life, 5)));
  world.save().seams.setCollection({{"el_life_octopus", {ElementId(ElementType::Life, 7), {0, 1}}}});
  world.save().SaveCollection();
  world.save().SavePrizeList({{1, 2}, 1});
  // Quits and does not merely stop, because the quit notice saves the pieces that no event above
  // has stored.
  world.Quit();
  // A copy of the stored values, not a view, so later starts cannot change what they are compared
  // with.
  const auto good = world.prefs.Values();
  // These keys may change in an ordinary start or session, so a difference in them says nothing
  // about the broken key.
  const std::set<std::string> volatileKeys = {"last_save_time", "last_play_time", "start_level_time",
                                              "tutorial_complete"};

  struct Case {
    const char* key;
    std::function<void(GameWorld&)> checkDefault;
  } cases[] = {
      {"max_unlocked",
       [](GameWorld& w) {
         EXPECT_EQ(w.catalogue().GetMaxUnlocked(ElementType::Inanimate), -1);
         EXPECT_EQ(w.catalogue().GetMaxUnlocked(ElementType::Life), -1);
       }},
      {"element_purchases",
       [](GameWorld& w) {
         EXPECT_EQ(w.registry().CrystalShop()->GetElementPurchaseCount(ElementId(ElementType::Life, 3)), 0);
       }},
      {"booster_list",
       [](GameWorld& w) {
         EXPECT_EQ(w.registry().BoosterManager()->ConstantMultiplier(), 2);  // the VIP benefit again
         EXPECT_EQ(w.registry().BoosterManager()->TemporaryMultiplier(), 0);
       }},
      {"box_queue", [](GameWorld& w) { EXPECT_TRUE(w.game().boxQueue->empty()); }},
      {"collection", [](GameWorld& w) { EXPECT_TRUE(w.save().seams.getCollection().empty()); }},
      {"elements_v2", [](GameWorld& w) { EXPECT_TRUE(w.field().GetBusyCells().empty()); }},
      {"fortune_prize_list", [](GameWorld& w) { EXPECT_FALSE(w.save().LoadPrizeList()); }},
      {"experience",
       [](GameWorld& w) {
         EXPECT_EQ(w.registry().ExperienceManager()->Level(), 1);
         EXPECT_EQ(w.registry().ExperienceManager()->Experience(), 0.f);
       }},
  };
  // The first two texts are not JSON at all; the other three parse but have the wrong shape for
  // most keys. Five texts over eight keys make forty starts.
  for (const char* broken : {"{\"unclosed\":", "[1,2", "{}", "\"text\"", "[\"a\",{}]"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " = " + broken);
      // Puts every good value back with its own stored type, integer or text, so that one key at a
      // time is broken and nothing carries over from the pass before.
      for (const auto& [k, v] : good) {
        if (auto* i = std::get_if<int64_t>(&v))
          world.prefs.SetInt(k, *i);
        else
          world.prefs.SetString(k, std::get<std::string>(v));
      }
      world.prefs.SetString(c.key, broken);
      // The quotes make the match exact, so a longer key or a plain word in another log line is
      // not counted.
      std::string quoted = std::string("\"") + c.key + "\"";
      eng::LogCapture log;
      world.Start();
      // (The wheel reads "fortune_prize_list" at the start, for a prize owed from before.)
      // "{}" is a readable (empty) record for the object keys; everything else is broken.
      // (An experience or booster record without its level or constant multiplier is logged too.)
      bool readable = std::string(broken) == "{}" &&
                      (std::string(c.key) == "collection" || std::string(c.key) == "fortune_prize_list");
      if (!readable) {
        EXPECT_EQ(log.Count(quoted), 1) << log.Text();
        c.checkDefault(world);
      }
      for (const auto& [k, v] : good) {
        if (k == c.key || volatileKeys.count(k)) continue;
        // Compared while the game is still running and before any quit, so this shows that loading
        // past a broken key does not write to the others.
        auto now = world.prefs.Get(k);
        ASSERT_TRUE(now) << k;
        EXPECT_EQ(*now, v) << k;
      }
      world.Stop();
    }
  }
}

// Values the game never writes are held to what it can make, each with a log line
// naming its key; the rest of the progress is kept.
TEST_F(SaveLoadTest, OutOfRangeValuesAreHeldWithALineNamingTheKey) {
  // Gives the saved text of one Life element at (1,0) with the index under test; everything else
  // in it is valid.
  auto element = [](int index) {
    return std::string(R"([{"x":1,"y":0,"id":{"type":1,"index":)") + std::to_string(index) +
           R"(,"skin":0},"box":0}])";
  };
  struct Case {
    const char* key;
    std::function<void(eng::MemoryPreferenceStore&)> put;
    std::function<void(GameWorld&)> check;
  };
  const std::vector<Case> cases = {
      {"max_unlocked", [](auto& p) { p.SetString("max_unlocked", "[1000000,-7]"); },
       [](GameWorld& w) {
         // 1000000 is held to the last index of the kind, one less than its element count, and -7
         // is held to -1, which means nothing discovered.
         EXPECT_EQ(w.catalogue().GetMaxUnlocked(ElementType::Inanimate),
                   w.catalogue().GetElementsCount(ElementType::Inanimate) - 1);
         EXPECT_EQ(w.catalogue().GetMaxUnlocked(ElementType::Life), -1);
       }},
      {"experience", [](auto& p) { p.SetString("experience", R"({"level":2147483647,"experience":1})"); },
       [](GameWorld& w) { EXPECT_EQ(w.registry().ExperienceManager()->Level(), SaveLoad::MAX_SAVED_LEVEL); }},
      {"experience", [](auto& p) { p.SetString("experience", "{}"); },
       [](GameWorld& w) { EXPECT_EQ(w.registry().ExperienceManager()->Level(), 1); }},
      {"booster_list",
       [](auto& p) {
         p.SetString("booster_list",
                     R"({"TemporaryMultiplierEndTime":0,"ConstantMultiplier":2147483647,"TemporaryMultiplier":0,"AdWatchBooster":0})");
       },
       [](GameWorld& w) {
         EXPECT_EQ(w.registry().BoosterManager()->ConstantMultiplier(), SaveLoad::MAX_SAVED_MULTIPLIER);
       }},
      {"booster_list", [](auto& p) { p.SetString("booster_list", "{}"); },
       [](GameWorld& w) { EXPECT_EQ(w.registry().BoosterManager()->TotalMultiplier(), 2); }},  // still a VIP
      {"box_queue",
       [](auto& p) {
         p.SetString("box_queue", R"([{"type":1,"elementId":{"type":0,"index":999,"skin":0},"freeGoldBox":false}])");
       },
       [](GameWorld& w) {
         ASSERT_EQ(w.game().boxQueue->size(), 1u);
         // The crate is kept and its index lowered to the last one of its kind. Dropping it would
         // cost the player a queued crate.
         EXPECT_EQ(w.game().boxQueue->front().elementId->index,
                   w.catalogue().GetElementsCount(ElementType::Inanimate) - 1);
       }},
      {"elements_v2", [&](auto& p) { p.SetString("elements_v2", element(2147483647)); },
       [](GameWorld& w) {
         ASSERT_EQ(w.field().GetBusyCells().size(), 1u);
         // The largest 32-bit index is lowered in the same way, and the element stays on its cell.
         EXPECT_EQ(w.field().GetBusyCells()[0]->element->id.index,
                   w.catalogue().GetElementsCount(ElementType::Life) - 1);
       }},
      {"chest_counter", [](auto& p) { p.SetString("chest_counter", "seven"); },
       [](GameWorld& w) { EXPECT_EQ(w.game().chestCounter, 0); }},
      {"field_rows", [](auto& p) { p.SetString("field_rows", "0,0,0,"); },
       [](GameWorld& w) {
         // Rows without a single cell cannot be played on, so the start field is built in their
         // place and written back to the store. The coins show that other progress is not reset
         // with it.
         ASSERT_TRUE(w.field().Rows);
         EXPECT_EQ(w.field().Rows->size(), 3u);
         EXPECT_EQ(w.field().GetRowLength(0), 3);
         EXPECT_EQ(w.Str("field_rows"), "3,3,3,");
         EXPECT_EQ(w.registry().CoinsManager()->Coins(), 12);  // the rest is kept
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The case before may have saved keys of its own, so each case starts from an empty store and
    // the same small valid save.
    world.prefs.DeleteAll();
    world.prefs.SetString("field_rows", "3,3,3,");
    world.prefs.SetString("field_types", "2,1,0,1,0,1,0,1,0,");
    world.prefs.SetInt("save_sersion", 2);
    world.prefs.SetString("coins", "12");
    // Runs after the valid keys are written, so that its value wins where both set the same key,
    // as with field_rows.
    c.put(world.prefs);
    eng::LogCapture log;
    world.Start();
    // At least one line and not exactly one, since a single key can hold several values out of
    // range, like the two in max_unlocked.
    EXPECT_GE(log.Count(std::string("\"") + c.key + "\""), 1) << log.Text();
    c.check(world);
    world.Stop();
  }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Uses no scene: SaveLoad gets just the event manager, the two option managers and a store. No
// save method is called, so the toggle events have to reach it through the shared event manager.
TEST(SaveLoadOptionsTest, SoundAndVibrationSettingsFollowTheirToggles) {
  eng::MemoryPreferenceStore store;
  eng::ManualWallClock clock;
  EventManager events;
  AudioManager audio(&events, nullptr);
  VibrationManager vibration(&events, nullptr);
  SaveLoad save(nullptr, nullptr, nullptr, nullptr, nullptr, &events, nullptr, nullptr, nullptr, nullptr, &vibration,
                &audio, nullptr, SaveLoad::Platform{&store, &clock, false});
  // Absent: sound on, vibration off.
  audio.enabled = false;
  vibration.enabled = true;
  // Both flags were first set opposite to their defaults, so the loads have to write them and
  // cannot pass by leaving them alone.
  save.LoadOptionAudio();
  save.LoadOptionVibration();
  EXPECT_TRUE(audio.enabled);
  EXPECT_FALSE(vibration.enabled);
  audio.enabled = false;
  // The flag is changed before the event is sent. The event tells the save store to write the
  // current value and does not flip it, which is why 0 is stored for sound.
  events.TriggerEvent(GameEvent_OPTIONS_AUDIO_TOGGLE);
  vibration.enabled = true;
  events.TriggerEvent(GameEvent_OPTIONS_VIBRATION_TOGGLE);
  // The fallback -1 is neither on nor off, so a key that was not written fails the check.
  EXPECT_EQ(store.GetInt("option_sound", -1), 0);
  EXPECT_EQ(store.GetInt("option_vibration", -1), 1);
  // Changed in memory without an event, so the store still holds the earlier choice and loading
  // has to bring it back.
  audio.enabled = true;
  vibration.enabled = false;
  save.LoadOptionAudio();
  save.LoadOptionVibration();
  EXPECT_FALSE(audio.enabled);
  EXPECT_TRUE(vibration.enabled);
}

}  // namespace
}  // namespace qm
