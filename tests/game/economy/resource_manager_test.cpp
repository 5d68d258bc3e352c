// The two crystal balances: paying prices, affordability, refused writes, the bus
// events, saving on change and reading back, and the designer records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/economy/DateTimeStamp.h"
#include "game/economy/ResourceManager.h"

namespace qm {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Max = std::numeric_limits<double>::max();

std::vector<Resource> TwoRecords() {
  return {Resource(ElementType::Inanimate, "sprites/ui/crystal_inanimate"),
          Resource(ElementType::Life, "sprites/ui/crystal_life")};
}

// Bus, store, clock and incomes belong to the fixture, so several managers made in one test share
// the same saved data. That is how the tests play a restart. The manager gets pointers to them and
// must not outlive the fixture.
class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus.StartListening(GameEvent_RESOURCE_VALUE_CHANGED, ListenerKey::Of(this, "changed"),
                       MyEvent::Empty([this] { ++events; }));
  }

  ResourceManager::Services Services() {
    ResourceManager::Services s;
    s.eventManager = &bus;
    s.prefs = &prefs;
    s.clock = &clock;
    // Reads the map at the moment of the call, so a test can change an income after the manager is
    // made. A kind that was not set gives 0.
    s.incomePerSecond = [this](ElementType t) { return income[t]; };
    return s;
  }

  // A manager holding `inanimate` and `life`, with the counters reset afterwards.
  std::unique_ptr<ResourceManager> Make(double inanimate = 0, double life = 0) {
    // Does not load: it writes the two given balances over whatever the store held, but leaves
    // other keys such as the pending offline record alone. The counter is cleared last, which also
    // drops events from managers made earlier in the test.
    auto m = std::make_unique<ResourceManager>(TwoRecords(), Services());
    m->SetResourceValue(ElementType::Inanimate, inanimate);
    m->SetResourceValue(ElementType::Life, life);
    events = 0;
    return m;
  }

  // The fallback text tells a key that was never written or was deleted from one that holds an
  // empty string.
  std::string Stored(const std::string& key) const { return prefs.GetString(key, "<absent>"); }

  EventManager bus;
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  std::map<ElementType, double> income;
  int events = 0;
};

// On a refusal `after` equals `balance`, since a refused payment must leave the balance untouched.
struct SubtractCase {
  double balance;
  double amount;
  bool paid;
  double after;
};

TEST_F(ResourceManagerTest, SubtractionPaysOnlyWhatTheBalanceHolds) {
  const std::vector<SubtractCase> cases = {
      {100, 100, true, 0},           // the whole balance
      {100, 101, false, 100},        // one unit more
      {100, 99.5, true, 0.5},
      {100, 0, true, 100},
      {0, 0, true, 0},
      {100, 100.000001, false, 100},
      {100, -5, false, 100},         // a negative price would be a gift
      {100, NaN, false, 100},
      {100, Inf, false, 100},
      {1e300, 1e299, true, 9e299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + " amount " + std::to_string(c.amount));
    // By kind: one event on success, none on refusal.
    auto m = Make(c.balance, 7);
    EXPECT_EQ(m->SubtractResourceValue(ElementType::Inanimate, c.amount), c.paid);
    EXPECT_DOUBLE_EQ(m->GetResourceValue(ElementType::Inanimate), c.after);
    EXPECT_EQ(m->GetResourceValue(ElementType::Life), 7);
    EXPECT_EQ(events, c.paid ? 1 : 0);
    // The stored text is parsed and compared as a number, because 1e300 - 1e299 need not come out
    // as exactly the double nearest to 9e299.
    EXPECT_DOUBLE_EQ(*StoredNumber::Parse(Stored("Inanimate"), "test"), c.after);

    // By price: one extra event whatever the outcome.
    auto p = Make(7, c.balance);
    EXPECT_EQ(p->SubtractResourceValue(CrystalPrice(c.amount, ElementType::Life)), c.paid);
    EXPECT_DOUBLE_EQ(p->GetResourceValue(ElementType::Life), c.after);
    EXPECT_EQ(p->GetResourceValue(ElementType::Inanimate), 7);
    // Paying by price raises its own event on top of the one from the balance change, so a success
    // gives 2 and a refusal still gives 1.
    EXPECT_EQ(events, c.paid ? 2 : 1);
  }
}

TEST_F(ResourceManagerTest, AffordabilityLooksAtThePricesKindOnly) {
  // Life holds 1000 and could pay every finite price in the list. The refusals at 50.0001 and 51
  // therefore show that its balance is not looked at.
  auto m = Make(50, 1000);
  const std::vector<std::pair<double, bool>> cases = {
      {50, true}, {49.99, true}, {0, true}, {50.0001, false}, {51, false},
      {-1, false}, {NaN, false}, {Inf, false},
  };
  for (const auto& [price, affordable] : cases) {
    SCOPED_TRACE(price);
    EXPECT_EQ(m->CanAfford(CrystalPrice(price, ElementType::Inanimate)), affordable);
    // Whatever CanAfford says, paying agrees with it.
    auto copy = Make(50, 1000);
    EXPECT_EQ(copy->SubtractResourceValue(ElementType::Inanimate, price), affordable);
  }
  EXPECT_FALSE(m->CanAfford(CrystalPrice(1001, ElementType::Life)));
  EXPECT_TRUE(m->CanAfford(CrystalPrice(1000, ElementType::Life)));
}

struct AddCase {
  double balance;
  double amount;
  bool accepted;
  double after;
};

TEST_F(ResourceManagerTest, AddingAcceptsEitherSignButNoBrokenBalance) {
  const std::vector<AddCase> cases = {
      {10, 5, true, 15},
      {10, -4, true, 6},
      {10, -10, true, 0},
      {10, 0, true, 10},
      {10, -10.5, false, 10},  // would go below 0
      {10, NaN, false, 10},
      {10, Inf, false, 10},
      {10, -Inf, false, 10},
      {Max, Max, false, Max},  // would overflow to infinity
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + " amount " + std::to_string(c.amount));
    auto m = Make(3, c.balance);
    // Read after Make, so it holds the text of the starting balance; a refused add must leave
    // exactly this in the store.
    const std::string storedBefore = Stored("Life");
    eng::LogCapture log;
    EXPECT_EQ(m->AddResourceValue(ElementType::Life, c.amount), c.accepted);
    EXPECT_EQ(m->GetResourceValue(ElementType::Life), c.after);
    EXPECT_EQ(m->GetResourceValue(ElementType::Inanimate), 3);
    EXPECT_EQ(events, c.accepted ? 1 : 0);
    if (c.accepted) {
      // Compared as text: the store must hold the same form that StoredNumber writes, not just an
      // equal number.
      EXPECT_EQ(Stored("Life"), StoredNumber::Format(c.after));
    } else {
      EXPECT_EQ(Stored("Life"), storedBefore);
      EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
  }
}

TEST_F(ResourceManagerTest, SetValueRefusesBrokenBalancesAndRaisesNoBusEvent) {
  auto m = Make(20, 20);
  int told = 0;
  // Subscribers of a kind's delegate and listeners on the bus are told separately.
  // SetResourceValue reaches the first but not the second, so the test counts both.
  m->GetResourceChangeDelegate(ElementType::Inanimate)->Add([&] { ++told; });
  for (double bad : {-1.0, NaN, Inf, -Inf}) {
    eng::LogCapture log;
    EXPECT_FALSE(m->SetResourceValue(ElementType::Inanimate, bad));
    EXPECT_TRUE(log.Contains("RESOURCE")) << bad;
  }
  EXPECT_EQ(m->GetResourceValue(ElementType::Inanimate), 20);
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(m->SetResourceValue(ElementType::Inanimate, 33));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Stored("Inanimate"), "33");
  EXPECT_EQ(events, 0);
}

TEST_F(ResourceManagerTest, EveryChangeTellsSubscribersOnceAndStoresAtOnce) {
  auto m = Make(0, 0);
  std::vector<std::string> seen;  // what the store held when each subscriber was told
  // Each subscriber reads the store while it is being told, so finding the new value there proves
  // that saving comes before telling. A later save would put the previous balance in this list.
  m->GetResourceChangeDelegate(ElementType::Life)->Add([&] { seen.push_back(Stored("Life")); });
  m->AddResourceValue(ElementType::Life, 150.5);
  m->SubtractResourceValue(ElementType::Life, 0.5);
  m->SubtractResourceValue(ElementType::Life, 1000);  // refused: nobody told
  m->AddResourceValue(ElementType::Inanimate, 1);     // the other kind
  EXPECT_EQ(seen, (std::vector<std::string>{"150.5", "150"}));
  // One event each for the 150.5 added, the 0.5 taken and the 1 added to the other kind; the
  // refused 1000 raises none.
  EXPECT_EQ(events, 3);
}

// A batch (the profit sweep's column) pays every amount at once but tells the
// save, the labels and the bus once per changed kind, at its end, and what is
// stored then is the exact total.
TEST_F(ResourceManagerTest, ABatchPaysEveryAmountAndTellsOnceAtItsEnd) {
  auto m = Make(10, 0);
  std::vector<std::string> lifeSeen, inanimateSeen;
  m->GetResourceChangeDelegate(ElementType::Life)->Add([&] { lifeSeen.push_back(Stored("Life")); });
  m->GetResourceChangeDelegate(ElementType::Inanimate)->Add([&] { inanimateSeen.push_back(Stored("Inanimate")); });
  {
    // The scope of this object is the batch: changes made while it lives are held back from save,
    // labels and bus, and its destructor sends them out.
    ResourceManager::Batch outer(m.get());
    m->AddResourceValue(ElementType::Life, 0.25);
    {
      ResourceManager::Batch inner(m.get());  // nested: still one batch
      m->AddResourceValue(ElementType::Life, 0.5);
    }
    EXPECT_FALSE(m->AddResourceValue(ElementType::Inanimate, -11));  // refused: below 0
    m->AddResourceValue(ElementType::Life, 1e6);
    // Reads see every payment at once; nobody has been told yet.
    EXPECT_DOUBLE_EQ(m->GetResourceValue(ElementType::Life), 1e6 + 0.75);
    // The inner batch has already ended here, so this also shows that only the end of the
    // outermost one tells.
    EXPECT_TRUE(lifeSeen.empty());
    EXPECT_EQ(events, 0);
  }
  // 0.25 + 0.5 + 1000000 arrives as a single notice, and the store already holds the total when
  // the label is told.
  EXPECT_EQ(lifeSeen, (std::vector<std::string>{"1000000.75"}));
  EXPECT_TRUE(inanimateSeen.empty());  // its only change was refused
  // Still the text written by Make, since a refused change does not mark its kind as changed.
  EXPECT_EQ(Stored("Inanimate"), "10");
  EXPECT_EQ(events, 1);
  // An empty batch tells nobody; outside a batch every change tells at once again.
  { ResourceManager::Batch none(m.get()); }
  EXPECT_EQ(events, 1);
  m->AddResourceValue(ElementType::Inanimate, 1);
  EXPECT_EQ(inanimateSeen, (std::vector<std::string>{"11"}));
  EXPECT_EQ(events, 2);
}

TEST_F(ResourceManagerTest, EachBalanceWriteStampsTheSaveTime) {
  auto m = Make();
  // Moves the clock past the stamp that Make's own writes left, so an old stamp cannot pass the
  // check.
  clock.Advance(3600);
  m->AddResourceValue(ElementType::Life, 1);
  // The clock stands still between the write and this line, so the two texts can be compared
  // exactly.
  EXPECT_EQ(Stored(ResourceManager::LAST_SAVE_TIME_KEY), DateTimeStamp::NowLocal(clock).ToString());

  // With the save store's hook the manager leaves the stamp to it.
  int hooks = 0;
  // From here on the manager calls the hook instead of writing the stamp. Both adding and setting
  // count as saves, so the two accepted writes give two calls.
  m->SetUpdateSaveTime([&] { ++hooks; });
  clock.Advance(60);
  m->AddResourceValue(ElementType::Inanimate, 1);
  m->SetResourceValue(ElementType::Life, 4);
  m->AddResourceValue(ElementType::Life, NaN);  // refused: nothing saved
  EXPECT_EQ(hooks, 2);
  // The stored stamp is still the one from 60 seconds earlier, which shows that the manager did
  // not write it beside the hook.
  EXPECT_NE(Stored(ResourceManager::LAST_SAVE_TIME_KEY), DateTimeStamp::NowLocal(clock).ToString());
}

TEST_F(ResourceManagerTest, BalancesSurviveAReload) {
  // The sum is 0.30000000000000004 as a double. Text with too few digits would bring back 0.3,
  // which is a different number, and the exact comparison below would fail.
  const double inanimate = 0.1 + 0.2;  // not a short decimal: must come back exactly
  const double life = 123456789.123456789e12;
  {
    auto m = Make();
    m->AddResourceValue(ElementType::Inanimate, inanimate);
    m->AddResourceValue(ElementType::Life, life);
  }
  // Stands for the next start of the game: a new manager on the same store. Its balances stay 0
  // until LoadResources is called, so building it is not enough.
  ResourceManager again(TwoRecords(), Services());
  // Drops the events of the two payments above, so the check at the end covers loading only.
  events = 0;
  EXPECT_EQ(again.GetResourceValue(ElementType::Life), 0);
  again.LoadResources();
  EXPECT_EQ(again.GetResourceValue(ElementType::Inanimate), inanimate);
  EXPECT_EQ(again.GetResourceValue(ElementType::Life), life);
  EXPECT_EQ(events, 0);  // loading raises nothing on the bus
}

// `stored` without a value means that the key is not there at all, which differs from an empty
// text. Both load as 0 and neither is logged.
struct LoadCase {
  const char* what;
  std::optional<eng::PrefValue> stored;
  double balance;
  bool logged;
};

TEST_F(ResourceManagerTest, LoadingReadsBadTextAsZeroAndRepairsIt) {
  const std::vector<LoadCase> cases = {
      {"missing", std::nullopt, 0, false},
      {"plain", eng::PrefValue(std::string("12.5")), 12.5, false},
      {"exponent", eng::PrefValue(std::string("1.5e+20")), 1.5e20, false},
      {"spaces", eng::PrefValue(std::string(" 42 ")), 42, false},
      {"integer value", eng::PrefValue(int64_t{7}), 7, false},
      {"empty", eng::PrefValue(std::string("")), 0, false},
      {"words", eng::PrefValue(std::string("abc")), 0, true},
      {"trailing junk", eng::PrefValue(std::string("12abc")), 0, true},
      {"decimal comma", eng::PrefValue(std::string("1,5")), 0, true},
      {"negative", eng::PrefValue(std::string("-5")), 0, true},
      {"not a number", eng::PrefValue(std::string("nan")), 0, true},
      {"infinite", eng::PrefValue(std::string("inf")), 0, true},
      {"too large", eng::PrefValue(std::string("1e400")), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared by the cases, and loading writes a balance back, so without this the
    // "missing" case could find an older value.
    prefs.DeleteAll();
    if (c.stored) {
      // Keeps the type of the case's value, because a balance stored as an integer must load as
      // well as one stored as text.
      if (auto* s = std::get_if<std::string>(&*c.stored)) prefs.SetString("Life", *s);
      else prefs.SetInt("Life", std::get<int64_t>(*c.stored));
    }
    prefs.SetString("Inanimate", "3");
    ResourceManager m(TwoRecords(), Services());
    // Starts after the manager is built, so only lines written by loading are captured.
    eng::LogCapture log;
    m.LoadResources();
    EXPECT_EQ(m.GetResourceValue(ElementType::Life), c.balance);
    // The neighbour loads its 3 in each case: one unreadable balance does not stop or reset the
    // other.
    EXPECT_EQ(m.GetResourceValue(ElementType::Inanimate), 3);
    EXPECT_EQ(log.Contains("Life"), c.logged) << log.Text();
    // Loading writes every balance back as clean text.
    EXPECT_EQ(Stored("Life"), StoredNumber::Format(c.balance));
  }
}

TEST_F(ResourceManagerTest, FreshInstallStartsWithNoCrystals) {
  ResourceManager m(TwoRecords(), Services());
  m.LoadResources();
  for (ElementType t : {ElementType::Inanimate, ElementType::Life}) {
    EXPECT_EQ(m.GetResourceValue(t), 0);
    EXPECT_EQ(m.GetResourceEarningsValue(t), 0);
  }
  // Loading writes the zeros out, so both keys exist after the first start.
  EXPECT_EQ(Stored("Inanimate"), "0");
  EXPECT_EQ(Stored("Life"), "0");
}

TEST_F(ResourceManagerTest, AKindWithoutItsRecordIsLoggedAndStillCounted) {
  eng::LogCapture log;
  // Three faults in one list: no Inanimate record, Life twice, and a kind outside the enumeration.
  // The first Life record wins, as the icon check shows, and each fault has its own log line.
  std::vector<Resource> onlyLife = {Resource(ElementType::Life, "sprites/ui/crystal_life"),
                                    Resource(ElementType::Life, "second"),
                                    Resource(static_cast<ElementType>(5), "stray")};
  ResourceManager m(std::move(onlyLife), Services());
  EXPECT_TRUE(log.Contains("no resource record of Inanimate")) << log.Text();
  EXPECT_TRUE(log.Contains("second resource record of Life")) << log.Text();
  EXPECT_TRUE(log.Contains("kind 5")) << log.Text();
  EXPECT_EQ(m.GetResourceIcon(ElementType::Life), "sprites/ui/crystal_life");
  EXPECT_EQ(m.GetResourceIcon(ElementType::Inanimate), "");
  // A record only brings the icon; the balance of a kind without one is still kept and saved.
  EXPECT_TRUE(m.AddResourceValue(ElementType::Inanimate, 8));
  EXPECT_EQ(Stored("Inanimate"), "8");

  // A value outside the enumeration is answered safely.
  log.Clear();
  const auto stray = static_cast<ElementType>(5);
  EXPECT_FALSE(m.AddResourceValue(stray, 1));
  EXPECT_EQ(m.GetResourceValue(stray), 0);
  EXPECT_EQ(m.GetResourceChangeDelegate(stray), nullptr);
  // A price of 0 is affordable for a real kind even with an empty balance, so the refusal here
  // comes from the kind alone.
  EXPECT_FALSE(m.CanAfford(CrystalPrice(0, stray)));
  EXPECT_TRUE(log.Contains("no resource of kind 5"));
}

TEST(ResourceAssets, TheDesignerRecordsNameTheirKindAndAnExistingIcon) {
  eng::DataAssets data;
  auto records = Resource::LoadAssets(data);
  // An ASSERT, because the lines below index both records and would read past the end of a shorter
  // list.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, ElementType::Inanimate);
  EXPECT_EQ(records[1].type, ElementType::Life);
  for (const auto& r : records) {
    SCOPED_TRACE(std::string(ElementTypeName(r.type)));
    // The icon field is a path below the data root without its extension, so ".svg" is added
    // before looking for the file.
    EXPECT_TRUE(std::filesystem::exists(data.Root() / (r.icon + ".svg"))) << r.icon;
    EXPECT_EQ(r.value(), 0);
  }
}

TEST(ResourceAssets, AMalformedRecordIsLoggedAndLeftOut) {
  struct Case {
    const char* what;
    nlohmann::json life;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"other kind", {{"type", "Inanimate"}}, "names Inanimate"},
      {"unknown kind", {{"type", "Water"}}, "/type"},
      {"no kind", {{"icon", "x"}}, "/type: missing"},
      {"icon not text", {{"type", "Life"}, {"icon", 3}}, "/icon"},
      {"not an object", nlohmann::json::array(), "expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::DataAssets data;
    // Puts this content in place of the Life record only. The Inanimate record still comes from
    // the designer data, so exactly one record must remain.
    data.Provide("resources/Life", c.life);
    eng::LogCapture log;
    auto records = Resource::LoadAssets(data);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, ElementType::Inanimate);
    EXPECT_TRUE(log.Contains(c.log)) << log.Text();
  }
}

// Here the manager is a component with no services passed in, so it has to find the bus, store and
// records by itself when the scene loads.
TEST(ResourceManagerScene, WakesWithTheRegistrysBusTheEnginesStoreAndTheDesignerRecords) {
  // Store and clock are declared before the engine, which keeps pointers to them, so they are
  // destroyed after it.
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  eng::Engine engine;
  engine.prefs = &prefs;
  engine.wallClock = &clock;
  engine.scenes.Register("main", [](eng::Scene& s) {
    BuildMainScene(s);
    s.CreateObject("ResourceManager").AddComponent<ResourceManager>();
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("main"));
  auto* m = engine.scenes.FindObjectOfType<ResourceManager>();
  auto* registry = GlobalDataManager::Of(engine);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(registry, nullptr);
  ASSERT_TRUE(m->Ready());
  int events = 0;
  registry->EventManager()->StartListening(GameEvent_RESOURCE_VALUE_CHANGED, ListenerKey::Of(&events, "n"),
                                           MyEvent::Empty([&] { ++events; }));
  m->AddResourceValue(ElementType::Life, 2.5);
  EXPECT_EQ(events, 1);
  // The text arrives in the store handed to the engine, which shows that the manager picked up
  // that one.
  EXPECT_EQ(prefs.GetString("Life"), "2.5");
  EXPECT_EQ(m->GetResourceIcon(ElementType::Inanimate), "sprites/ui/crystal_inanimate");
}

// --- offline earnings ---

struct OfflineCase {
  const char* what;
  double income;
  double seconds;
  double pending;  // before the VIP doubling
};

TEST(OfflineEarnings, HalfTheIncomeOfTheMinutesAwayPlusOneCappedAtTwoHours) {
  // The rule is income x 30 x m, where m is the minutes away plus one, at most 120, and 30 is half
  // of the 60 seconds in a minute. For 118 minutes m is 119, so 10 x 30 x 119 = 35700. The
  // expected values round m through float as the code does; without that the short absences would
  // miss by more than the comparison allows.
  const std::vector<OfflineCase> cases = {
      {"61 s", 10, 61, 10 * 30 * static_cast<double>(static_cast<float>(61.0 / 60 + 1))},
      {"just past a minute", 10, 60.5, 10 * 30 * static_cast<double>(static_cast<float>(60.5 / 60 + 1))},
      {"118 min", 10, 118 * 60, 10 * 30 * 119.0},
      {"119 min reaches the cap", 10, 119 * 60, 36000},
      {"3 h", 10, 3 * 3600, 36000},
      {"a year", 10, 365 * 86400.0, 36000},
      {"forever", 10, Inf, 36000},
      {"no income", 0, 3 * 3600, 0},
      {"clock moved back", 10, -500, 0},
      {"unreadable time", 10, NaN, 0},
      {"broken income", NaN, 3600, 0},
      {"negative income", -5, 3600, 0},
      {"infinite income", Inf, 3600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A static function of income and seconds, so the table needs no manager. NaN, negative or
    // infinite income and a negative or NaN time give 0, while an infinite time just meets the
    // cap.
    const double pending = ResourceManager::OfflineEarningsFor(c.income, c.seconds);
    EXPECT_DOUBLE_EQ(pending, c.pending);
    EXPECT_DOUBLE_EQ(ResourceManager::OfflineEarningsShown(pending), 2 * c.pending);
  }
  // The amounts the player sees.
  EXPECT_NEAR(ResourceManager::OfflineEarningsShown(ResourceManager::OfflineEarningsFor(10, 61)), 1210, 0.01);
  EXPECT_DOUBLE_EQ(ResourceManager::OfflineEarningsShown(ResourceManager::OfflineEarningsFor(10, 10800)), 72000);
  // 7140 seconds are 119 minutes, so m is exactly 120 and pays the same as three hours.
  EXPECT_DOUBLE_EQ(ResourceManager::OfflineEarningsShown(ResourceManager::OfflineEarningsFor(10, 7140)), 72000);
}

TEST(OfflineEarnings, OnlyAnAbsenceOfMoreThanAMinutePays) {
  // The limit is strict: exactly 60 seconds do not count but 60.001 do. A negative or NaN absence
  // does not count either.
  const std::vector<std::pair<double, bool>> cases = {
      {0, false}, {59, false}, {60, false}, {60.001, true}, {61, true}, {1e9, true}, {Inf, true},
      {-61, false}, {NaN, false},
  };
  for (const auto& [seconds, counts] : cases) EXPECT_EQ(ResourceManager::ShouldCountOfflineEarnings(seconds), counts) << seconds;
}

TEST_F(ResourceManagerTest, CountingReplacesThePendingAmountsOfEveryKind) {
  auto m = Make(100, 200);
  income[ElementType::Inanimate] = 10;
  income[ElementType::Life] = 2.5;
  eng::LogCapture log;
  // Three hours are cut to 120 minutes, so Inanimate gets 10 x 30 x 120 = 36000 and Life 2.5 x 30
  // x 120 = 9000. The log shows the cut figure, once for each kind.
  m->CountOfflineEarnings(3 * 3600);
  EXPECT_DOUBLE_EQ(m->GetResourceEarningsValue(ElementType::Inanimate), 36000);
  EXPECT_DOUBLE_EQ(m->GetResourceEarningsValue(ElementType::Life), 9000);
  EXPECT_EQ(log.Count("offlineEarnings time: 120   rew: "), 2) << log.Text();
  EXPECT_TRUE(log.Contains("   Earnings: 9000  Life"));
  // Counting pays nothing by itself.
  EXPECT_EQ(m->GetResourceValue(ElementType::Life), 200);
  EXPECT_EQ(events, 0);

  // A later count replaces, it does not add up.
  income[ElementType::Life] = 0;
  // Inanimate falls from 36000 to about 605, and Life goes to 0 although 9000 was pending.
  m->CountOfflineEarnings(61);
  EXPECT_DOUBLE_EQ(m->GetResourceEarningsValue(ElementType::Inanimate), ResourceManager::OfflineEarningsFor(10, 61));
  EXPECT_EQ(m->GetResourceEarningsValue(ElementType::Life), 0);

  // Odd clock values are logged and earn nothing.
  log.Clear();
  // A negative absence is not skipped: it replaces the pending amounts with 0.
  m->CountOfflineEarnings(-3600);
  EXPECT_EQ(m->GetResourceEarningsValue(ElementType::Inanimate), 0);
  EXPECT_TRUE(log.Contains("not a real absence")) << log.Text();
}

TEST_F(ResourceManagerTest, CountingWithoutAnIncomeSourceEarnsNothing) {
  ResourceManager::Services s = Services();
  // An empty std::function throws when called, so the manager has to check for a source before
  // asking it.
  s.incomePerSecond = nullptr;
  ResourceManager m(TwoRecords(), s);
  m.CountOfflineEarnings(3600);
  EXPECT_EQ(m.GetResourceEarningsValue(ElementType::Inanimate), 0);
  EXPECT_EQ(m.GetResourceEarningsValue(ElementType::Life), 0);
}

TEST_F(ResourceManagerTest, ApplyingPaysEveryPendingAmountOnceWithoutABusEvent) {
  auto m = Make(100, 200);
  income[ElementType::Inanimate] = 1;
  income[ElementType::Life] = 2;
  m->CountOfflineEarnings(3 * 3600);
  int told = 0;
  m->GetResourceChangeDelegate(ElementType::Life)->Add([&] { ++told; });
  m->ApplyOfflineEarnings();
  // The first call set the pending amounts to 0, so this one neither pays nor tells the
  // subscriber, whose count stays at 1.
  m->ApplyOfflineEarnings();  // nothing left to pay
  EXPECT_DOUBLE_EQ(m->GetResourceValue(ElementType::Inanimate), 100 + 3600);
  // Twice the income of Inanimate over the full 120 minutes: 2 x 30 x 120 = 7200.
  EXPECT_DOUBLE_EQ(m->GetResourceValue(ElementType::Life), 200 + 7200);
  EXPECT_EQ(m->GetResourceEarningsValue(ElementType::Life), 0);
  EXPECT_EQ(Stored("Life"), "7400");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(events, 0);
}

// Earnings on offer survive the game ending before they are taken: kept, taken back
// on top of what is pending at the next start, and forgotten once paid. A record that
// is not what the game writes is logged and pays nothing.
TEST_F(ResourceManagerTest, PendingOfflineEarningsAreKeptUntilTakenAndABadRecordPaysNothing) {
  {
    auto m = Make();
    income[ElementType::Inanimate] = 1;
    income[ElementType::Life] = 2;
    // 600 seconds make m = 11, so 1 x 30 x 11 = 330 is pending for Inanimate and 660 for Life.
    m->CountOfflineEarnings(600);
    // Writes the pending amounts to the store; without it they would be gone when this manager is
    // destroyed at the end of the block.
    m->KeepPendingOfflineEarnings();
  }
  auto again = Make();
  income[ElementType::Life] = 0;
  again->CountOfflineEarnings(600);  // a new absence adds to what was on offer
  // Must come after the count: counting replaces the pending amounts, while taking back adds to
  // them. Inanimate becomes 330 + 330 and Life 0 + 660, so both reach 660, twice `once`.
  ASSERT_TRUE(again->TakeBackPendingOfflineEarnings());
  const double once = ResourceManager::OfflineEarningsFor(1, 600);
  EXPECT_DOUBLE_EQ(again->GetResourceEarningsValue(ElementType::Inanimate), 2 * once);
  EXPECT_DOUBLE_EQ(again->GetResourceEarningsValue(ElementType::Life), 2 * once);
  // Deletes the record, so that a later start cannot take the same earnings back again. The new
  // manager below finds nothing and returns false.
  again->ForgetPendingOfflineEarnings();
  EXPECT_EQ(Stored(ResourceManager::PENDING_OFFLINE_KEY), "<absent>");
  EXPECT_FALSE(Make()->TakeBackPendingOfflineEarnings());

  // Each entry is judged by itself: the null for Inanimate is logged while the 7 for Life still
  // counts. 1e999 is beyond the range of a double, and an unknown name such as Sand is passed over
  // without a log line.
  struct Case {
    const char* record;
    double life;  // taken back
    int logLines;
  } cases[] = {
      {"not json", 0, 1},
      {"[1,2]", 0, 1},
      {R"({"Life":-5})", 0, 1},
      {R"({"Life":"12"})", 0, 1},
      {R"({"Life":1e999})", 0, 1},
      {R"({"Life":7,"Inanimate":null})", 7, 1},
      {R"({"Sand":7})", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    prefs.SetString(ResourceManager::PENDING_OFFLINE_KEY, c.record);
    auto m = Make();
    eng::LogCapture log;
    // The result tells whether anything was taken back, not whether a record was there.
    EXPECT_EQ(m->TakeBackPendingOfflineEarnings(), c.life > 0);
    EXPECT_EQ(m->GetResourceEarningsValue(ElementType::Life), c.life);
    EXPECT_EQ(m->GetResourceEarningsValue(ElementType::Inanimate), 0);
    // Counting the manager's own prefix checks that a bad record gives one line, not one for each
    // kind.
    EXPECT_EQ(log.Count("RESOURCE MANAGER: "), c.logLines) << log.Text();
  }
}

}  // namespace
}  // namespace qm
