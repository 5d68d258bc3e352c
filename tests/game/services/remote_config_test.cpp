// Remote values from remote_config.json reach the configuration once the
// analytics service is ready; A/B test groups.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/services/ABTestMagager.h"
#include "game/services/KVFirebaseRemoteConfig.h"
#include "tests/game/persistence/game_world.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

// Runs a whole game world against a remote_config.json in a temporary directory and checks when
// its values reach the configuration, then checks A/B groups on a manager bound to bare
// preferences. The fixture's start hook points the engine at that directory and provides the
// shipped configuration with analytics switched on. A test therefore writes the file first, then
// calls StartCounting, then advances frames until the values are due. What was applied is also
// kept in the preferences under game_config, which is how it outlasts a restart.
json ShippedConfig() {
  std::ifstream in(std::string(eng::DefaultAssetDir()) + "/configs/Quillmoor_IdleConfig.json");
  return json::parse(in);
}

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.beforeStart = [this](eng::Engine& e) {
      e.dataDir = dir.path().string();
      json config = ShippedConfig();
      config["analyticsEnabled"] = true;
      e.data.Provide(qm::GameConfig::RESOURCE_PATH, config);
    };
  }
  // The unnamed stream is destroyed at the end of the statement, so the text is flushed and closed
  // before the game can look for it. Earlier content is replaced.
  void WriteRemote(const std::string& text) { std::ofstream(dir.path() / "remote_config.json") << text; }
  // Starts the game and counts the remote configuration's listener calls.
  void StartCounting() {
    world.Start();
    // Added only once the world has started, so a call made during the start itself would not be
    // counted. The count is not reset here; a test that starts more than once does that itself.
    world.registry().KVFirebaseRemoteConfig()->AddListener([this] { ++calls; });
  }

  // Declared before the world so that it is destroyed after it: the directory outlasts the game
  // that uses it.
  qmtest::TempDir dir{"qm-remote"};
  qm::testing::GameWorld world;
  int calls = 0;
};

TEST_F(RemoteConfigTest, ValuesArriveAfterTheFetchDelayKnownOrNotAndListenersRunOnce) {
  WriteRemote(R"({"promo_bonus": "25", "brand_new_key": "hello"})");
  StartCounting();
  world.Frames(60);  // ready after half a second, the values a second later
  EXPECT_EQ(calls, 0);
  // Guards the later check: if the configuration already held 25, its arrival would prove nothing.
  EXPECT_NE(world.config().GetLong("promo_bonus"), 25);
  world.Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(world.config().GetLong("promo_bonus"), 25);
  EXPECT_EQ(world.config().GetString("brand_new_key"), "hello");
  json saved = json::parse(world.prefs.GetString("game_config"));
  EXPECT_EQ(saved["promo_bonus"], "25");
  EXPECT_EQ(saved["brand_new_key"], "hello");
  world.Frames(600);
  EXPECT_EQ(calls, 1);
  // The next start applies the saved values before any fetch.
  std::filesystem::remove(dir.path() / "remote_config.json");
  // With the file gone, 25 can only come from the saved game_config.
  world.Restart();
  EXPECT_EQ(world.config().GetLong("promo_bonus"), 25);
}

TEST_F(RemoteConfigTest, AbsentOrMalformedFileChangesNothingAndCallsNobody) {
  // The saved 30 differs from the 40 and 50 in the files below, so a value that slipped through
  // would show.
  world.prefs.SetString("game_config", R"({"promo_bonus":"30"})");
  // The last text has a good promo_bonus beside a null: one bad entry rejects the whole file, so
  // 50 must not arrive either.
  const char* bad[] = {"", "not json", R"(["a"])", R"({"promo_bonus": 40})", R"({"promo_bonus": "50", "x": null})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::filesystem::remove(dir.path() / "remote_config.json");
    if (*text) WriteRemote(text);
    eng::LogCapture log;
    calls = 0;
    StartCounting();
    world.Frames(180);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.config().GetLong("promo_bonus"), 30);
    // A missing file is normal and stays out of the log; one that is there but unusable must be
    // named in it.
    EXPECT_EQ(log.Contains("remote_config.json"), *text != '\0');
    world.Quit();
  }
}

TEST(ABTestMagagerTest, GroupsAreControlUntilAssignedAndAWrongShapeReadsAsEmpty) {
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  qm::ABTestMagager ab;
  ab.Bind(&prefs, &clock);
  for (const char* stored : {"", "[1]", R"({"RewardCollector": "1"})", R"({"RewardCollector": 9})", "{"}) {
    prefs.SetString("ab_tests", stored);
    ab.Load();
    EXPECT_EQ(ab.GetGroup(qm::ABTest::RewardCollector), qm::ABTestGroup::CONTROL) << stored;
  }
  prefs.SetString("ab_tests", R"({"RewardCollector": 0})");
  ab.Load();
  EXPECT_EQ(ab.GetGroup(qm::ABTest::RewardCollector), qm::ABTestGroup::InAppVideo2);
  // Init keeps a stored group and assigns one of the two video groups to a test without one.
  ab.Init();
  // The text was stored with a space after the colon and comes back without it, so Init writes the
  // groups again even when it keeps them.
  EXPECT_EQ(prefs.GetString("ab_tests"), R"({"RewardCollector":0})");
  prefs.DeleteKey("ab_tests");
  ab.Init();
  auto group = ab.GetGroup(qm::ABTest::RewardCollector);
  // The test does not steer the choice, so either video group passes.
  EXPECT_TRUE(group == qm::ABTestGroup::InAppVideo2 || group == qm::ABTestGroup::InAppVideo5);
  EXPECT_EQ(json::parse(prefs.GetString("ab_tests"))["RewardCollector"], static_cast<int>(group));
}

TEST_F(RemoteConfigTest, StartUpDoesNotAssignGroups) {
  StartCounting();
  world.Frames(120);
  EXPECT_EQ(world.registry().ABTestMagager()->GetGroup(qm::ABTest::RewardCollector), qm::ABTestGroup::CONTROL);
  // CONTROL alone could also come from an unreadable entry; the absent key shows that nothing was
  // assigned.
  EXPECT_FALSE(world.prefs.HasKey("ab_tests"));
}

}  // namespace
