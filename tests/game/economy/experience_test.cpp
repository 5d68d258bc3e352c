// Levels: the thresholds in single precision, adding experience with the
// level-ups and the events it raises, the purchase experience, loading odd saved
// values, and the level-up rewards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/persistence/SaveLoad.h"

namespace qm {
namespace {

// Records the order of the level events of the bus.
class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (GameEvent e : {GameEvent_FINISH_LEVEL, GameEvent_LEVEL_UP, GameEvent_EXPERIENCE_ADDED})
      bus.StartListening(e, ListenerKey::Of(this, GameEventName(e).data()),
                         MyEvent::Empty([this, e] { events.push_back(std::string(GameEventName(e))); }));
  }
  int Count(const char* name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }

  EventManager bus;
  std::vector<std::string> events;
};

TEST(ExperienceThresholds, FollowTheLevelTableInSinglePrecision) {
  struct Case {
    int32_t level;
    float expected;
  };
  // The products of the step factors, computed as floats one level at a time.
  const std::vector<Case> cases = {
      {-3, 10.f},  {0, 10.f},        {1, 10.f},       {2, 20.f},       {3, 32.f},
      {4, 44.8f},  {5, 58.24f},      {6, 69.888f},    {10, 144.9198f}, {15, 330.5563f},
      {55, 14960.74f}, {56, 15708.776f},
  };
  for (const Case& c : cases) {
    const float t = ExperienceManager::ThresholdOf(c.level);
    EXPECT_NEAR(t, c.expected, c.expected * 2e-5f) << "level " << c.level;
  }
  // Exactly the float products, not double ones rounded at the end.
  float t = 10.f;
  t *= 2.f;
  t *= 1.6f;
  t *= 1.4f;
  t *= 1.3f;
  t *= 1.2f;
  EXPECT_EQ(ExperienceManager::ThresholdOf(6), t);
  // Far levels end in an unreachable threshold instead of a runaway loop.
  EXPECT_TRUE(std::isinf(ExperienceManager::ThresholdOf(std::numeric_limits<int32_t>::max())));
}

TEST_F(LevelsTest, StartsAtLevelOneAndEveryMergeGivesOne) {
  ExperienceManager m(&bus);
  EXPECT_EQ(m.Level(), 1);
  EXPECT_EQ(m.Experience(), 0.f);
  EXPECT_EQ(events, std::vector<std::string>{"EXPERIENCE_ADDED"});
  events.clear();
  for (int i = 0; i < 9; ++i) bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(m.Level(), 1);
  EXPECT_FLOAT_EQ(m.LevelProgress(), 0.9f);
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(m.Level(), 2);
  EXPECT_EQ(m.Experience(), 0.f);
  EXPECT_EQ(Count("LEVEL_UP"), 1);
}

TEST_F(LevelsTest, OneAdditionRaisesOneFinishAndOneLevelUpHoweverManyLevelsPass) {
  struct Case {
    float add;
    int32_t level;
    float experience;
  };
  const std::vector<Case> cases = {
      {10, 2, 0},   // exactly the first threshold
      {60, 3, 30},  // 10 and 20 consumed
      {30, 2, 20},  // left exactly at level 2's threshold: the level stays
      {9.5f, 1, 9.5f},
  };
  for (const Case& c : cases) {
    ExperienceManager m(&bus);
    events.clear();
    m.AddExperience(c.add);
    EXPECT_EQ(m.Level(), c.level) << "adding " << c.add;
    EXPECT_FLOAT_EQ(m.Experience(), c.experience) << "adding " << c.add;
    if (c.level > 1)
      EXPECT_EQ(events, (std::vector<std::string>{"FINISH_LEVEL", "LEVEL_UP", "EXPERIENCE_ADDED"})) << c.add;
    else
      EXPECT_EQ(events, std::vector<std::string>{"EXPERIENCE_ADDED"});
  }
}

TEST_F(LevelsTest, ExperienceLeftAtTheThresholdRisesWithTheNextMerge) {
  ExperienceManager m(&bus);
  m.AddExperience(30);
  ASSERT_EQ(m.Level(), 2);
  EXPECT_FLOAT_EQ(m.LevelProgress(), 1.f);
  events.clear();
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(m.Level(), 3);
  EXPECT_FLOAT_EQ(m.Experience(), 1.f);
  EXPECT_EQ(Count("LEVEL_UP"), 1);
}

TEST_F(LevelsTest, RefusesAmountsThatWouldLowerOrBreakTheExperience) {
  ExperienceManager m(&bus);
  m.AddExperience(5);
  events.clear();
  eng::LogCapture log;
  for (float bad : {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    m.AddExperience(bad);
  EXPECT_EQ(m.Experience(), 5.f);
  EXPECT_EQ(m.Level(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count("refused to add"), 3);
}

TEST_F(LevelsTest, HugeAmountsEndAtTheLastReachableLevel) {
  ExperienceManager m(&bus);
  int32_t last = 0;
  int rounds = 0;
  // The sum is held at the largest float; once the threshold passes the float range no
  // further level can be reached.
  for (; rounds < 200 && m.Level() != last; ++rounds) {
    last = m.Level();
    m.AddExperience(std::numeric_limits<float>::max());
  }
  EXPECT_LT(rounds, 200);
  EXPECT_GT(m.Level(), 1000);
  EXPECT_TRUE(std::isinf(m.ExperienceToLevelUp()));
  EXPECT_TRUE(std::isfinite(m.Experience()));
  EXPECT_EQ(m.LevelProgress(), 0.f);
}

TEST(ExperienceToOpenElement, TakesTheCoefficientOfTheIndex) {
  EventManager bus;
  ExperienceManager m(&bus);
  struct Case {
    int32_t index;
    float expected;
  };
  const std::vector<Case> cases = {{0, 0}, {3, 3}, {4, 3.4f}, {8, 6.8f}, {10, 8},      {11, 7.7f}, {22, 14.3f},
                                   {23, 13.8f}, {32, 12.8f}, {34, 10.2f}, {36, 10.8f}, {37, 11.1f}, {40, 12},
                                   {-1, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(m.ExperienceToOpenElement(c.index), c.expected) << c.index;
}

TEST_F(LevelsTest, OddSavedValuesLoadAsTheNearestValidOnes) {
  struct Case {
    const char* saved;
    int32_t level;
    float experience;
  };
  const std::vector<Case> cases = {
      {R"({"level":3,"experience":-5})", 3, 0},
      {R"({"level":0,"experience":4})", 1, 4},
      {R"({"level":-7,"experience":1e300})", 1, std::numeric_limits<float>::max()},
      {R"(not json)", 1, 0},
      {R"({"level":"two"})", 1, 0},
      {R"({"level":6,"experience":12.5})", 6, 12.5f},
  };
  for (const Case& c : cases) {
    eng::MemoryPreferenceStore prefs;
    prefs.SetString("experience", c.saved);
    ExperienceManager m(&bus);
    SaveLoad store(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m, nullptr, nullptr, nullptr,
                   nullptr, nullptr, SaveLoad::Platform{&prefs, nullptr, false});
    eng::LogCapture log;
    store.LoadExperience();
    EXPECT_EQ(m.Level(), c.level) << c.saved;
    EXPECT_EQ(m.Experience(), c.experience) << c.saved;
  }
}

TEST(LevelUpReward, IsTheBoostedIncomeOfTwiceTheNewThreshold) {
  EventManager bus;
  ExperienceManager m(&bus);
  m.SetExperience(2, 0);  // threshold 20
  // Without income or a multiplier wired, nothing but the coin.
  EXPECT_EQ(m.GetLevelUpResourceReward(ElementType::Life), 0);
  EXPECT_EQ(m.GetLevelUpCoinsReward(), 1);
  m.incomePerSecond = [](ElementType t) { return t == ElementType::Life ? 5.0 : 0.0; };
  m.totalMultiplier = [] { return 2; };
  EXPECT_DOUBLE_EQ(m.GetLevelUpResourceReward(ElementType::Life), 5.0 * 40 * 2);
  EXPECT_EQ(m.GetLevelUpResourceReward(ElementType::Inanimate), 0);  // no income of that kind
  m.totalMultiplier = [] { return 0; };  // never below 1
  EXPECT_DOUBLE_EQ(m.GetLevelUpResourceReward(ElementType::Life), 5.0 * 40);
  m.incomePerSecond = [](ElementType) { return std::numeric_limits<double>::quiet_NaN(); };
  EXPECT_EQ(m.GetLevelUpResourceReward(ElementType::Life), 0);
}

}  // namespace
}  // namespace qm
