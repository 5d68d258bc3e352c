/*
 * Runs the game's registered scenes on an engine with an in-memory store and a manual clock to
 * check the start sequence. Loading the start scene leaves a configuration in its loader, and the
 * next frame brings up the main scene, whose registry uses that same record. The main scene can
 * also be loaded directly and then still has a configuration. If the asset cannot be read, the
 * engine is asked to quit instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/GameConfigLoader.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"

namespace qm {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine keeps pointers to the fixture's store and clock, so both are set before a test
    // loads a scene.
    engine.prefs = &prefs;
    engine.wallClock = &clock;
    RegisterGameScenes(engine.scenes);
  }
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  // Declared last and so destroyed first, while the store and the clock it points to still exist.
  eng::Engine engine;
};

TEST_F(StartupTest, StartSceneLoadsTheConfigurationThenTheMainScene) {
  prefs.SetString("game_config", R"({"promo_bonus":"500"})");
  ASSERT_TRUE(engine.scenes.LoadSceneNow(StartScene::SCENE_NAME));
  // This pointer is used again after the main scene has replaced the start scene, so the loader
  // has to outlive that change.
  auto* loader = engine.scenes.FindObjectOfType<GameConfigLoader>();
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->Config(), nullptr);
  engine.Frame(0);
  ASSERT_EQ(engine.scenes.Current()->name(), StartScene::MAIN_SCENE_NAME);
  auto* registry = GlobalDataManager::Of(engine);
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->EventManager(), nullptr);
  // The registry takes the loader's record instead of loading it again.
  EXPECT_EQ(registry->Config(), loader->Config().get());
  EXPECT_EQ(registry->Config()->GetLong("promo_bonus"), 500);
}

TEST_F(StartupTest, MainSceneStartedDirectlyStillHasItsConfiguration) {
  prefs.SetString("game_config", R"({"promo_bonus":"42"})");
  ASSERT_TRUE(engine.scenes.LoadSceneNow(StartScene::MAIN_SCENE_NAME));
  auto* registry = GlobalDataManager::Of(engine);
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->Config(), nullptr);
  EXPECT_EQ(registry->Config()->GetLong("promo_bonus"), 42);
  EXPECT_FALSE(engine.quitRequested);
}

TEST_F(StartupTest, RegistryWakesBeforeEveryOtherObject) {
  // Notes what the registry offers at the moment of its own Awake; seen stays null if the registry
  // has not woken by then.
  struct Reader : eng::Component {
    EventManager* seen = nullptr;
    void Awake() override {
      if (auto* r = GlobalDataManager::Of(engine())) seen = r->EventManager();
    }
  };
  engine.scenes.Register("probe", [](eng::Scene& s) {
    s.CreateObject("early").AddComponent<Reader>();  // created before the registry
    BuildMainScene(s);
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("probe"));
  auto* reader = engine.scenes.FindObjectOfType<Reader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_NE(reader->seen, nullptr);
}

TEST_F(StartupTest, MissingConfigurationAssetStopsWithStatusOne) {
  engine.data.SetRoot("/nonexistent-assets");
  eng::LogCapture log;
  engine.scenes.LoadSceneNow(StartScene::SCENE_NAME);
  // This is the frame that would otherwise switch to the main scene, as in the first test.
  engine.Frame(0);
  EXPECT_TRUE(engine.quitRequested);
  EXPECT_EQ(engine.exitStatus, 1);
  EXPECT_TRUE(log.Contains("/nonexistent-assets/configs/Quillmoor_IdleConfig.json"));
  EXPECT_NE(engine.scenes.Current()->name(), StartScene::MAIN_SCENE_NAME);
}

}  // namespace
}  // namespace qm
