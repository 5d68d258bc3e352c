// When the engine commits the frame writes of the preference store: every
// frame in the window, at a real-time pace when a run is faster than real time.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"

namespace {

// Counts the commits the engine asks for and forwards everything else.
class CountingStore final : public eng::IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
  std::optional<eng::PrefValue> Get(const std::string& key) const override { return inner.Get(key); }
  void SetInt(const std::string& key, int64_t value) override { inner.SetInt(key, value); }
  void SetString(const std::string& key, const std::string& value) override { inner.SetString(key, value); }
  void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
  void DeleteAll() override { inner.DeleteAll(); }
  void EndFrame() override { ++endFrames; }
  void Flush() override { ++flushes; }

  eng::MemoryPreferenceStore inner;
  int endFrames = 0;
  int flushes = 0;
};

struct PacedEngine : ::testing::Test {
  void SetUp() override {
    engine.prefs = &store;
    engine.realNow = [this] { return real; };
  }
  // Runs `frames` frames of 1/60 s game time while `realPerFrame` seconds of real time pass.
  void Run(int frames, double realPerFrame) {
    for (int i = 0; i < frames; ++i) {
      real += realPerFrame;
      engine.Frame(1.0 / 60.0);
    }
  }
  eng::Engine engine;
  CountingStore store;
  double real = 1000;
};

TEST_F(PacedEngine, WithoutAPaceEveryFrameCommits) {
  Run(30, 0.0001);
  EXPECT_EQ(store.endFrames, 30);
}

TEST_F(PacedEngine, FastFramesCommitOncePerIntervalOfRealTime) {
  engine.commitInterval = 1.0 / 60.0;
  // 600 frames in 0.1 s of real time: the first frame and then one per 1/60 s.
  Run(600, 0.1 / 600);
  EXPECT_GE(store.endFrames, 6);
  EXPECT_LE(store.endFrames, 8);
}

TEST_F(PacedEngine, FramesSlowerThanThePaceAllCommit) {
  engine.commitInterval = 1.0 / 60.0;
  Run(20, 0.02);
  EXPECT_EQ(store.endFrames, 20);
}

TEST_F(PacedEngine, AStepBackOfTheRealClockDoesNotStopCommits) {
  engine.commitInterval = 1.0 / 60.0;
  Run(1, 0.01);
  real -= 5;  // a steady clock never does this; the pace must not stall if one did
  Run(1, 0.0001);
  EXPECT_EQ(store.endFrames, 2);  // the first frame after the step commits...
  Run(3, 0.0001);
  EXPECT_EQ(store.endFrames, 2);  // ...and the pace goes on from the new reading
  Run(1, 1.0 / 60.0);
  EXPECT_EQ(store.endFrames, 3);
}

TEST_F(PacedEngine, CommitNowCommitsAndRestartsTheInterval) {
  engine.commitInterval = 1.0 / 60.0;
  Run(1, 0.001);
  ASSERT_EQ(store.endFrames, 1);
  engine.CommitNow();
  EXPECT_EQ(store.endFrames, 2);
  Run(1, 0.001);  // too soon after the commit the driver asked for
  EXPECT_EQ(store.endFrames, 2);
}

TEST_F(PacedEngine, FocusLossPauseAndQuitStillCommitAtOnce) {
  engine.commitInterval = 1.0 / 60.0;
  engine.NotifyFocus(false);
  engine.NotifyPause(true);
  engine.NotifyQuit();
  EXPECT_EQ(store.flushes, 3);
}

}  // namespace
