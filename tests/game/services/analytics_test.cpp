// The analytics front and its three providers, read back from analytics.jsonl.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/services/AnalyticsFile.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsProviders.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using qm::AnalyticsManager;

// One run of the game's analytics on a data folder that outlives restarts.
class AnalyticsWorld {
 public:
  // Settings go into config before the manager exists, because Init() at the end already works
  // from them. Services receives raw pointers to members of this object and to the prefs and wall
  // clock passed in, so both arguments must outlive the world.
  explicit AnalyticsWorld(const std::filesystem::path& dir, eng::MemoryPreferenceStore& prefs,
                          eng::ManualWallClock& wall, bool enabled = true)
      : scheduler(clock) {
    config.analyticsEnabled = enabled;
    // Holds the word "secret" on purpose: a later test searches the raw file for that word to show
    // that settings are not written out.
    config.d2dAppIdAndroid = "d2d-secret-app-id";
    AnalyticsManager::Services s;
    s.eventManager = &events;
    s.gameConfig = &config;
    s.prefs = &prefs;
    s.clock = &wall;
    s.scheduler = &scheduler;
    s.dataDir = dir;
    s.appVersion = "1.2.3";
    // Half a second of scheduler time keeps the Firebase-like provider unready right after
    // construction. A test can therefore send events into its queue first and then pass the delay
    // with Run(1).
    s.firebaseReadyDelay = 0.5;
    manager = std::make_unique<AnalyticsManager>(std::move(s));
    manager->Init();
  }
  // Frames of 1/60 s: the scheduler and the providers' frame.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a product that lands just below a whole
    // number loses no frame: Run(1) gives int(60.5) = 60 frames.
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) {
      // The clock moves first, so the scheduler sees the new time and the manager's update runs
      // after any work that fell due in this frame. The wall clock is separate and does not move
      // here.
      clock.Advance(1.0 / 60);
      scheduler.Update(clock);
      manager->Update();
    }
  }

  // Declared before the scheduler, which is constructed from it; members are built in declaration
  // order.
  eng::FrameClock clock;
  eng::Scheduler scheduler;
  qm::EventManager events;
  qm::GameConfig config;
  // Declared last so that it is destroyed first, while the events, config and scheduler it points
  // to still exist.
  std::unique_ptr<AnalyticsManager> manager;
};

// Parses one JSON object per line. A file that does not exist yet gives an empty list, since the
// stream fails at once; a broken or blank line makes json::parse throw and so fails the test.
std::vector<json> ReadLines(const std::filesystem::path& dir) {
  std::vector<json> out;
  std::ifstream in(dir / qm::AnalyticsFile::FILE_NAME);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// Keeps the file's order, which the order checks rely on. Each line must have a "provider" key,
// because indexing a const json does not create a missing one.
std::vector<json> Of(const std::vector<json>& lines, const std::string& provider) {
  std::vector<json> out;
  for (const json& l : lines)
    if (l["provider"] == provider) out.push_back(l);
  return out;
}

// Property lines have no "event" and are skipped, so positions here differ from positions in the
// line list: with one property line in front, names[1] is lines[2].
std::vector<std::string> EventNames(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const json& l : lines)
    if (l.contains("event")) out.push_back(l["event"]);
  return out;
}

// The folder, preferences and wall clock belong to the test, not to AnalyticsWorld. Building a
// second world on them therefore acts as a restart of the game with its stored data kept.
class AnalyticsTest : public ::testing::Test {
 protected:
  qmtest::TempDir dir{"qm-analytics"};
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock wall;
};

TEST_F(AnalyticsTest, FirstStartSendsFirstOpenAndSessionThenTheQueuedEventsInOrder) {
  AnalyticsWorld world(dir.path(), prefs, wall);
  // Both calls come before the ready delay has passed, so Firebase has to hold them back and later
  // write them after its own first-open and session events.
  world.manager->SendEvent("early_one");
  world.manager->EventStartLevel(1);
  // Not ready yet: nothing of the Firebase-like service is written, the others write at once.
  EXPECT_TRUE(Of(ReadLines(dir.path()), "firebase").empty());
  // Starting level 1 yields two events, the general level_start and the numbered funnel_start_1.
  EXPECT_EQ(EventNames(Of(ReadLines(dir.path()), "engine")),
            (std::vector<std::string>{"early_one", "level_start", "funnel_start_1"}));
  world.Run(1);
  auto firebase = Of(ReadLines(dir.path()), "firebase");
  ASSERT_FALSE(firebase.empty());
  EXPECT_EQ(firebase[0], json({{"provider", "firebase"}, {"property", "initial_app_version"}, {"value", "1.2.3"}}));
  EXPECT_EQ(EventNames(firebase),
            (std::vector<std::string>{"kv_first_open", "session_start", "early_one", "level_start", "funnel_start_1"}));
  // Index 2 counts lines, not events: 0 is the property, 1 kv_first_open, 2 session_start, 3
  // early_one and 4 level_start.
  EXPECT_EQ(firebase[2]["params"], json({{"kv_session_number", 1}}));
  // Firebase parameters go as text.
  EXPECT_EQ(firebase[4]["params"], json({{"i1", "1"}}));
  EXPECT_EQ(prefs.GetInt("kv_first_open"), 1);
  EXPECT_EQ(prefs.GetString("initial_app_version"), "1.2.3");
  // Ready now: events are written at once.
  world.manager->SendEvent("late");
  EXPECT_EQ(EventNames(Of(ReadLines(dir.path()), "firebase")).back(), "late");
}

TEST_F(AnalyticsTest, SessionCounterAcrossRestartsCountsOnlyAfterThirtyMinutes) {
  struct Start {
    double minutesLater;
    int64_t expectedCounter;
    bool expectSession;
  };
  // Each gap is counted from the row before. The 10 and 29 minute gaps stay in the running
  // session, while 31 and 45 open a new one, so the counter reads 1, 1, 2, 2, 3.
  const Start starts[] = {{0, 1, true}, {10, 1, false}, {31, 2, true}, {29, 2, false}, {45, 3, true}};
  size_t sessionsSeen = 0;
  for (const Start& s : starts) {
    wall.Advance(s.minutesLater * 60);
    // Lives for one pass of the loop; its destruction and the next construction are the restart.
    AnalyticsWorld world(dir.path(), prefs, wall);
    world.Run(1);
    auto names = EventNames(Of(ReadLines(dir.path()), "firebase"));
    size_t sessions = std::count(names.begin(), names.end(), "session_start");
    // The file grows over all the starts, so the total is compared with the total after the
    // previous start: 1, 1, 2, 2, 3.
    EXPECT_EQ(sessions, sessionsSeen + (s.expectSession ? 1 : 0)) << s.minutesLater;
    sessionsSeen = sessions;
    EXPECT_EQ(prefs.GetInt("kv_session_number"), s.expectedCounter) << s.minutesLater;
  }
  auto names = EventNames(Of(ReadLines(dir.path()), "firebase"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "kv_first_open"), 1);
  // A later version does not change the version of the first start.
  EXPECT_EQ(prefs.GetString("initial_app_version"), "1.2.3");
}

TEST_F(AnalyticsTest, NamedReportsCarryTheirParameters) {
  AnalyticsWorld world(dir.path(), prefs, wall);
  world.Run(1);
  auto& m = *world.manager;
  // One finished level is reported twice: level_finish with its parameters, and level_finish4,
  // which has the number in its name and no parameters.
  m.EventFinishLevel(4, 95);
  m.NewCell(12);
  m.EventOpenGacha(qm::BoxType::BONUS_CHEST);
  m.EventOpenGacha(qm::BoxType::GOLD_CHEST);
  m.NewElementUnlocked(qm::ElementId(qm::ElementType::Life, 3, qm::ElementId::SKIN::MAN));
  m.SendAdWantToShowEvent(qm::AdsType::reward, qm::Placements::REW_LEVEL_UP);
  // The two codes are easy to swap: the first, 7, comes out as MediatedNetworkErrorCode and the
  // second, 3, as ErrorCode.
  m.SendAdWantToShowResultErrorEvent(qm::AdsType::reward, qm::Placements::REW_LEVEL_UP, "no fill", 7, 3);
  // Without error arguments the report carries a default text and leaves both code keys out
  // instead of writing zeros.
  m.SendAdWantToShowResultErrorEvent(qm::AdsType::interstitial, qm::Placements::INT_IN_GAME_BONUS_CHEST);
  // Sent twice so that the running count of shown interstitials can be read from the second
  // report, as the text "2".
  m.SendAdWatchedEvent(qm::AdsType::interstitial, qm::Placements::INT_IN_GAME_BONUS_CHEST, "Desk");
  m.SendAdWatchedEvent(qm::AdsType::interstitial, qm::Placements::INT_IN_GAME_BONUS_CHEST, "Desk");
  // Nothing calls the manager here: buy_tile reaches the file through the manager's own listener
  // on the game's events.
  world.events.TriggerEvent(qm::GameEvent_NEW_CELL_CREATED);
  auto engine = Of(ReadLines(dir.path()), "engine");
  // Returns the parameters of the nth event of that name, counted from 0. The && lowers nth on
  // name matches alone, so nth = 1 passes over the first match and takes the second. An event that
  // was not sent gives a null json, which differs from an empty object; comparing with
  // json::object() thus also proves that the event was sent.
  auto find = [&](const std::string& name, int nth = 0) {
    for (const json& l : engine)
      if (l["event"] == name && nth-- == 0) return l["params"];
    return json();
  };
  EXPECT_EQ(find("level_finish"), json({{"i1", 4}, {"i2", 95}, {"s1", "win"}}));
  EXPECT_EQ(find("level_finish4"), json::object());
  EXPECT_EQ(find("tile_unlock"), json({{"i1", "3"}}));
  EXPECT_EQ(find("gotcha_chest"), json({{"chest", "Bonus"}}));
  EXPECT_EQ(find("gotcha_chest", 1), json({{"chest", "Gold"}}));
  EXPECT_EQ(find("open_element"), json({{"i1", 3}, {"s1", "plant"}, {"s2", ""}}));
  EXPECT_EQ(find("video_ads_want_to_show"), json({{"AdType", "reward"}, {"ShowFrom", "REW_LEVEL_UP"}}));
  EXPECT_EQ(find("video_ads_want_to_show_result"),
            json({{"AdType", "reward"}, {"Error", "no fill"}, {"ErrorCode", 3}, {"MediatedNetworkErrorCode", 7},
                  {"Result", "false"}, {"ShowFrom", "REW_LEVEL_UP"}}));
  EXPECT_EQ(find("video_ads_want_to_show_result", 1),
            json({{"AdType", "interstitial"}, {"Error", "Ads system not ready!"}, {"Result", "false"},
                  {"ShowFrom", "INT_IN_GAME_BONUS_CHEST"}}));
  EXPECT_EQ(find("video_watched", 1)["ShownInterstitial"], "2");
  EXPECT_EQ(find("video_watched")["Network"], "Desk");
  EXPECT_EQ(find("buy_tile"), json::object());
  // The allow list: DevToDev gets level_finish and tile_unlock, not gotcha_chest nor buy_tile.
  auto d2d = Of(ReadLines(dir.path()), "devtodev");
  std::vector<std::string> ids;
  // value() with a default is needed because property lines have no "event" key.
  for (const json& l : d2d)
    if (l.value("event", "") == "d2d_extended_event") ids.push_back(l["params"]["eventId"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"level_finish", "tile_unlock", "open_element"}));
  EXPECT_EQ(d2d.front(), json({{"provider", "devtodev"}, {"property", "initial_app_version"}, {"value", "1.2.3"}}));
}

TEST_F(AnalyticsTest, LevelUpTutorialAndRevenueGoToEachServiceInItsOwnForm) {
  AnalyticsWorld world(dir.path(), prefs, wall);
  world.manager->RegisterLevelUpEvent();  // before ready: Firebase drops it, it is not queued
  world.Run(1);
  world.manager->RegisterLevelUpEvent();
  // Repeated steps are dropped for DevToDev: 1, 2, 2, 1, 3 is written as 1, 2, 3.
  for (int step : {1, 2, 2, 1, 3}) {
    qm::EventParam p("tutorial_step", step);
    world.events.TriggerEvent(qm::GameEvent_TUTORIAL_STEP, p);
  }
  // Completion is not filtered like the steps: two triggers give two entries with step -2.
  world.events.TriggerEvent(qm::GameEvent_TUTORIAL_COMPLETED);
  world.events.TriggerEvent(qm::GameEvent_TUTORIAL_COMPLETED);
  world.manager->SendAdRevenueEvent("REW_LEVEL_UP", "DeskNet", 0.25, "REWARDED", "unit-secret-123");
  auto lines = ReadLines(dir.path());
  std::vector<int> steps;
  for (const json& l : Of(lines, "devtodev"))
    if (l.value("event", "") == "tutorial") steps.push_back(l["params"]["step"]);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, -2, -2}));
  EXPECT_EQ(EventNames(Of(lines, "engine")), (std::vector<std::string>{"LevelUp", "LevelUp"}));
  EXPECT_EQ(Of(lines, "engine")[0]["params"], json({{"Level", "1"}}));
  auto firebase = EventNames(Of(lines, "firebase"));
  EXPECT_EQ(std::count(firebase.begin(), firebase.end(), "level_up"), 1);
  // Stops the test before end() - 2 could point in front of the vector.
  ASSERT_GE(firebase.size(), 2u);
  // One revenue report becomes two Firebase events, and their order matters because back() below
  // must be ad_revenue.
  EXPECT_EQ(std::vector<std::string>(firebase.end() - 2, firebase.end()),
            (std::vector<std::string>{"ad_impression", "ad_revenue"}));
  EXPECT_EQ(Of(lines, "firebase").back()["params"],
            json({{"ad_format", "REWARDED"}, {"ad_platform", "MAX"}, {"ad_source", "DeskNet"}, {"ad_unit_name", ""},
                  {"currency", "USD"}, {"value", 0.25}}));
  // DevToDev gets the placement in lower case and the ad format under "unit"; the ad unit id
  // passed as the last argument does not appear.
  EXPECT_EQ(Of(lines, "devtodev").back()["params"],
            json({{"network", "DeskNet"}, {"placement", "rew_level_up"}, {"revenue", 0.25}, {"unit", "REWARDED"}}));
  // Settings never reach the file.
  std::ifstream in(dir.path() / qm::AnalyticsFile::FILE_NAME);
  // Reads the raw text instead of parsed fields, so the word would be found in any key or value of
  // any provider's lines.
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all.find("secret"), std::string::npos);
}

// Stands in for a service that is down: each plain event throws. What the test watches is how the
// manager deals with an exception from one provider.
class ThrowingProvider : public qm::EngineAnalyticsProvider {
 public:
  ThrowingProvider() : EngineAnalyticsProvider({}) {}
  void SendEvent(const std::string&) override { throw std::runtime_error("service down"); }
  const char* ProviderName() const override { return "broken"; }
};

TEST_F(AnalyticsTest, OneFailingProviderNeitherStopsTheOthersNorFloodsTheLog) {
  AnalyticsWorld world(dir.path(), prefs, wall);
  world.Run(1);
  // Put in front of the others, so its exception comes before they have had the event. If the
  // manager let it escape, "b" would reach neither the engine nor the Firebase lines.
  world.manager->providers.insert(world.manager->providers.begin(), std::make_unique<ThrowingProvider>());
  eng::LogCapture log;
  world.manager->SendEvent("a");
  world.manager->SendEvent("b");
  // Two events fail but one line is logged.
  EXPECT_EQ(log.Count("broken failed"), 1);
  auto lines = ReadLines(dir.path());
  EXPECT_EQ(EventNames(Of(lines, "engine")).back(), "b");
  EXPECT_EQ(EventNames(Of(lines, "firebase")).back(), "b");
}

TEST_F(AnalyticsTest, QueueIsBoundedAndAnUnavailableServiceOnlyQueues) {
  AnalyticsWorld world(dir.path(), prefs, wall);
  // Relies on Firebase being second in the manager's list. If that order changes, the cast gives
  // null and the assert below ends the test before the pointer is used.
  auto* firebase = dynamic_cast<qm::FirebaseAnalyticsProvider*>(world.manager->providers[1].get());
  ASSERT_NE(firebase, nullptr);
  // Reported before the ready delay has passed, so the service fails first and the later check
  // finds it already failed.
  firebase->OnDependencyCheck("missing");
  eng::LogCapture log;
  // Five events more than fit: the queue stays at its maximum and the five drops share one
  // warning.
  for (size_t i = 0; i < qm::FirebaseAnalyticsProvider::MAX_QUEUED_EVENTS + 5; ++i) world.manager->SendEvent("e");
  EXPECT_EQ(firebase->queue().size(), qm::FirebaseAnalyticsProvider::MAX_QUEUED_EVENTS);
  EXPECT_EQ(log.Count("later ones are dropped"), 1);
  world.Run(1);  // the desktop check's later "available" does not revive a failed service
  EXPECT_TRUE(Of(ReadLines(dir.path()), "firebase").empty());
}

TEST_F(AnalyticsTest, SwitchedOffDropsEverythingAndAnUnwritableFolderLosesOnlyLines) {
  {
    // The inner scope ends this world before the next one starts on the same preferences. The
    // session number is still 0 afterwards, so the 1 at the end comes from the enabled world
    // alone.
    AnalyticsWorld off(dir.path(), prefs, wall, false);
    off.Run(1);
    off.manager->SendEvent("x");
    off.events.TriggerEvent(qm::GameEvent_NEW_CELL_CREATED);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / qm::AnalyticsFile::FILE_NAME));
    EXPECT_EQ(prefs.GetInt("kv_session_number"), 0);
  }
  eng::LogCapture log;
  // Neither folder level exists, so writing fails from the first line on. Many lines are lost, yet
  // the failure is logged once.
  AnalyticsWorld world(dir.path() / "missing" / "folder", prefs, wall);
  world.Run(1);
  world.manager->SendEvent("x");
  world.manager->SendEvent("y");
  EXPECT_EQ(log.Count("cannot write"), 1);
  EXPECT_EQ(prefs.GetInt("kv_session_number"), 1);  // the bookkeeping goes on
}

}  // namespace
