// Boosters: how multipliers add up, the temporary multiplier's end time (its
// carry-over, its expiry on the first frame past it, after a restart too), the
// ad-watch booster, time warp, the saved record, and the VIP benefit of a new player.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"
#include "game/economy/BoostManager.h"
#include "game/economy/DateTimeStamp.h"
#include "game/persistence/SaveLoad.h"

namespace qm {
namespace {

using Type = BoostManager::eBoosterTimeType;

class BoosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.wallClock = &clock;
    engine.scenes.Register("boosters", [](eng::Scene& s) { s.CreateObject("BoostManager").AddComponent<BoostManager>(); });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("boosters"));
    boost = engine.scenes.FindObjectOfType<BoostManager>();
    ASSERT_NE(boost, nullptr);
    boost->eventManager = &bus;
    for (GameEvent e : {GameEvent_MULTIPLIER_CHANGED, GameEvent_BOOSTER_MULTIPLIER_ADDED,
                        GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED, GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED,
                        GameEvent_AD_WATCH_BOOSTER_ADDED, GameEvent_START_TIME_WARP})
      bus.StartListening(e, ListenerKey::Of(this, GameEventName(e).data()),
                         MyEvent::Empty([this, e] { ++events[std::string(GameEventName(e))]; }));
  }
  void Frame(double seconds = 1.0 / 60) {
    clock.Advance(seconds);
    engine.Frame(seconds);
  }
  int64_t StampIn(double seconds) const { return DateTimeStamp::NowLocal(clock).AddSeconds(seconds).Packed(); }

  eng::ManualWallClock clock;
  eng::Engine engine;
  EventManager bus;
  BoostManager* boost = nullptr;
  std::map<std::string, int> events;
};

TEST_F(BoosterTest, TheFirstConstantMultiplierReplacesTheImplicitOne) {
  boost->AddMultiplier(Type::Constant, 2, 0);
  EXPECT_EQ(boost->ConstantMultiplier(), 2);
  EXPECT_EQ(boost->TotalMultiplier(), 2);
  boost->AddMultiplier(Type::Constant, 2, 0);  // from then on they add
  EXPECT_EQ(boost->ConstantMultiplier(), 4);
  EXPECT_EQ(events["BOOSTER_MULTIPLIER_ADDED"], 2);
  EXPECT_EQ(events["MULTIPLIER_CHANGED"], 2);
  boost->AddMultiplier(Type::None, 5, 0);  // changes nothing, still announced
  EXPECT_EQ(boost->ConstantMultiplier(), 4);
  EXPECT_EQ(events["BOOSTER_MULTIPLIER_ADDED"], 3);
}

TEST_F(BoosterTest, VipBenefitThenACoinShopDoubleGivesFour) {
  boost->AddVipBenefit();
  EXPECT_EQ(boost->TotalMultiplier(), 2);
  boost->AddMultiplier(Type::Constant, 2, 0);
  EXPECT_EQ(boost->TotalMultiplier(), 4);
}

TEST_F(BoosterTest, ConstantAndTemporaryMultipliersAdd) {
  boost->SetBoosterSave({0, 4, 0, 0});
  boost->AddMultiplier(Type::Temporary, 3, 180);
  EXPECT_EQ(boost->TotalMultiplier(), 7);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED"], 1);
  EXPECT_NEAR(boost->MultiplierTimer(), 180, 1e-6);
}

TEST_F(BoosterTest, ANewTemporaryMultiplierReplacesTheRunningOneAndKeepsItsTimeLeft) {
  boost->AddMultiplier(Type::Temporary, 3, 200);
  for (int i = 0; i < 100; ++i) Frame(1);
  ASSERT_NEAR(boost->MultiplierTimer(), 100, 1e-3);
  boost->AddMultiplier(Type::Temporary, 2, 600);
  EXPECT_EQ(boost->TemporaryMultiplier(), 2);
  EXPECT_NEAR(boost->MultiplierTimer(), 700, 1e-3);
}

TEST_F(BoosterTest, ATemporaryMultiplierEndsOnTheFirstFrameAtItsEnd) {
  boost->AddMultiplier(Type::Temporary, 3, 10);
  for (int i = 0; i < 9; ++i) Frame(1);
  EXPECT_EQ(boost->TemporaryMultiplier(), 3);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED"], 0);
  Frame(1);
  EXPECT_EQ(boost->TemporaryMultiplier(), 0);
  EXPECT_EQ(boost->temporaryMultiplierTimeEnd, 0);
  EXPECT_EQ(boost->MultiplierTimer(), 0);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED"], 1);
  Frame(1);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED"], 1);
}

TEST_F(BoosterTest, ARecordThatRanOutWhileAwayIsActiveUntilTheFirstFrame) {
  // Saved with 60 s left; the game was closed for an hour.
  const BoosterSave saved{StampIn(60 - 3600), 2, 3, 0};
  boost->SetBoosterSave(saved);
  EXPECT_EQ(boost->TotalMultiplier(), 5);
  EXPECT_EQ(boost->MultiplierTimer(), 0);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED"], 0);
  Frame();
  EXPECT_EQ(boost->TotalMultiplier(), 2);
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED"], 1);
}

TEST_F(BoosterTest, ARecordWithTimeLeftStartsItsMultiplierAgain) {
  boost->SetBoosterSave({StampIn(90), 2, 3, 1});
  EXPECT_EQ(events["BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED"], 1);
  EXPECT_NEAR(boost->MultiplierTimer(), 90, 1e-3);
  EXPECT_EQ(boost->GetBoosterSave(), (BoosterSave{StampIn(90), 2, 3, 1}));
  EXPECT_EQ(boost->AdWatchMultiplier(), 3);
}

TEST_F(BoosterTest, AMultiplierWonPastAnUnclearedEndGetsItsWholeDuration) {
  boost->SetBoosterSave({StampIn(-30), 0, 3, 0});  // ended, its frame has not come yet
  boost->AddMultiplier(Type::Temporary, 2, 120);
  EXPECT_NEAR(boost->MultiplierTimer(), 120, 1e-3);
  Frame();
  EXPECT_EQ(boost->TemporaryMultiplier(), 2);
}

TEST_F(BoosterTest, SavedValuesAGameNeverWritesReadAsNone) {
  struct Case {
    const char* what;
    BoosterSave saved;
    BoosterSave loaded;
  };
  const int64_t later = StampIn(50);
  const std::vector<Case> cases = {
      {"negative constant", {0, -4, 0, 0}, {0, 0, 0, 0}},
      {"negative temporary", {later, 2, -3, 0}, {0, 2, 0, 0}},
      {"temporary without an end", {0, 2, 3, 0}, {0, 2, 0, 0}},
      {"an end that is no stamp", {INT64_MIN + (int64_t{1} << 62) + 5, 2, 3, 0}, {0, 2, 0, 0}},
      {"ad-watch booster 7", {0, 2, 0, 7}, {0, 2, 0, 1}},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    boost->SetBoosterSave(c.saved);
    EXPECT_EQ(boost->GetBoosterSave(), c.loaded) << c.what;
    EXPECT_TRUE(log.Contains("BOOSTERS: ")) << c.what;
  }
}

TEST_F(BoosterTest, TheAdWatchBoosterTurnsDoublingIntoTripling) {
  EXPECT_EQ(boost->AdWatchMultiplier(), 2);
  boost->AddAdWatchBooster();
  EXPECT_EQ(boost->AdWatchMultiplier(), 3);
  EXPECT_EQ(events["AD_WATCH_BOOSTER_ADDED"], 1);
}

TEST_F(BoosterTest, AFourHourTimeWarpPaysTheBoostedIncomeOfFourHours) {
  boost->incomePerSecond = [](ElementType t) { return t == ElementType::Life ? 5.0 : 0.5; };
  boost->AddVipBenefit();  // total 2
  boost->AddTimeWarp(4 * 3600);
  EXPECT_FLOAT_EQ(boost->TimeWarp(), 4);
  EXPECT_EQ(events["START_TIME_WARP"], 1);
  EXPECT_DOUBLE_EQ(boost->CalculateTimeWarpProfit(ElementType::Life), 144000);
  EXPECT_DOUBLE_EQ(boost->CalculateTimeWarpProfit(ElementType::Inanimate), 14400);
  EXPECT_DOUBLE_EQ(boost->CalculateTimeWarpProfit(ElementType::Life, 0.5f), 18000);
  EXPECT_FLOAT_EQ(boost->TimeWarp(), 0.5f);  // the hours given are kept
  eng::LogCapture log;
  boost->AddTimeWarp(-60);
  EXPECT_EQ(events["START_TIME_WARP"], 1);
  EXPECT_FLOAT_EQ(boost->TimeWarp(), 0.5f);
}

// The main scene on an in-memory store: the VIP benefit joins a new player's constant
// multiplier once, and the saved record keeps it (and the rest) across restarts.
class BoosterSavingTest : public ::testing::Test {
 protected:
  void Start() {
    engine = std::make_unique<eng::Engine>();
    engine->prefs = &prefs;
    engine->wallClock = &clock;
    RegisterGameScenes(engine->scenes);
    ASSERT_TRUE(engine->scenes.LoadSceneNow(StartScene::MAIN_SCENE_NAME));
    registry = GlobalDataManager::Of(*engine);
    ASSERT_NE(registry, nullptr);
    boost = registry->BoosterManager();
    ASSERT_NE(boost, nullptr);
  }
  void Restart(bool quit) {
    if (quit) engine->NotifyQuit();
    engine.reset();
    Start();
  }
  void Frame(double seconds) {
    clock.Advance(seconds);
    engine->Frame(seconds);
  }

  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  std::unique_ptr<eng::Engine> engine;
  GlobalDataManager* registry = nullptr;
  BoostManager* boost = nullptr;
};

TEST_F(BoosterSavingTest, ANewPlayerIsAVipOnceAndTheRecordSurvivesRestarts) {
  Start();
  EXPECT_EQ(boost->TotalMultiplier(), 2);
  std::string error;
  auto saved = BoosterSave::FromJson(prefs.GetString("booster_list", ""), error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->ConstantMultiplier, 2);

  boost->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, 3, 600);
  boost->AddAdWatchBooster();
  Restart(false);  // a kill: what was written at each change is all there is
  EXPECT_EQ(boost->ConstantMultiplier(), 2);  // not granted again
  EXPECT_EQ(boost->TemporaryMultiplier(), 3);
  EXPECT_NEAR(boost->MultiplierTimer(), 600, 1);
  EXPECT_EQ(boost->AdWatchMultiplier(), 3);

  // Back after the temporary multiplier's end: it runs out on the first frame.
  engine->NotifyQuit();
  engine.reset();
  clock.Advance(3600);
  Start();
  EXPECT_EQ(boost->TotalMultiplier(), 5);
  Frame(1.0 / 60);
  EXPECT_EQ(boost->TotalMultiplier(), 2);
}

// The clock moved back cannot stretch a running temporary multiplier, neither while
// the game runs nor across a kill; a multiplier that ran out is saved so, and a
// clock moved back afterwards does not start it again.
TEST_F(BoosterSavingTest, TheClockMovedBackNeitherStretchesNorRevivesATemporaryMultiplier) {
  Start();
  boost->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, 3, 600);
  for (int i = 0; i < 100; ++i) Frame(1);
  ASSERT_NEAR(boost->MultiplierTimer(), 500, 1e-3);

  clock.Advance(-3600);
  Frame(1);  // (the frame's second cannot be told from the step back)
  EXPECT_NEAR(boost->MultiplierTimer(), 500, 1e-3);
  Restart(false);  // a kill, then the clock goes back further before the start
  EXPECT_NEAR(boost->MultiplierTimer(), 500, 1e-3);
  clock.Advance(-7200);
  Restart(false);
  EXPECT_NEAR(boost->MultiplierTimer(), 500, 1e-3);
  Frame(1);
  EXPECT_NEAR(boost->MultiplierTimer(), 499, 1e-3);

  // Runs out, then a kill and the clock moved back by a day.
  for (int i = 0; i < 499; ++i) Frame(1);
  ASSERT_EQ(boost->TemporaryMultiplier(), 0);
  Restart(false);
  clock.Advance(-86400);
  Restart(false);
  EXPECT_EQ(boost->TemporaryMultiplier(), 0);
  EXPECT_EQ(boost->temporaryMultiplierTimeEnd, 0);
  EXPECT_EQ(boost->TotalMultiplier(), 2);
  EXPECT_FALSE(prefs.HasKey(SaveLoad::KEY_TEMPORARY_MULTIPLIER_LEFT));
}

// A record saved before the time left was kept: what remains at the start is the most
// it may run from then on.
TEST_F(BoosterTest, ARecordWithoutItsTimeLeftRunsAtMostWhatRemainedAtTheStart) {
  boost->SetBoosterSave({StampIn(300), 0, 3, 0});
  Frame(10);
  clock.Advance(-1000);
  Frame(1);
  EXPECT_NEAR(boost->MultiplierTimer(), 290, 1e-3);
}

}  // namespace
}  // namespace qm
