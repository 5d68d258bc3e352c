// The sound device's pieces without a sound card: the voice mixer the audio
// callback runs, the deferred making of synthesised samples, and clips given
// as recipes on the silent device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/DeferredSamples.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/VoiceMixer.h"

namespace eng {
namespace {

// Sample i holds step * (i + 1), so a mixed value tells which sample it came from: Ramp(5, 0.1f)
// runs from 0.1 to 0.5.
VoiceMixer::Samples Ramp(size_t n, float step) {
  auto v = std::make_shared<std::vector<float>>(n);
  for (size_t i = 0; i < n; ++i) (*v)[i] = step * float(i + 1);
  return v;
}

TEST(VoiceMixerTest, AVoicePlaysItsSamplesAtItsVolumeIntoEveryChannelAndStopsAtTheEnd) {
  VoiceMixer m;
  m.Resize(2);
  m.Play(1, Ramp(5, 0.1f), 0.5f);
  EXPECT_TRUE(m.IsPlaying(1));
  EXPECT_FALSE(m.IsPlaying(0));
  std::vector<float> out(3 * 2, 9.f);  // stale bytes in the device's buffer are overwritten
  m.Mix(out.data(), 3, 2);
  // One mono sample fills both channels of a frame: 0.1 * 0.5 gives the 0.05 seen twice.
  EXPECT_EQ(out, (std::vector<float>{0.05f, 0.05f, 0.1f, 0.1f, 0.15f, 0.15f}));
  EXPECT_TRUE(m.IsPlaying(1));
  // Entries 0 to 3 come from samples four and five; 4 and 5 lie past the end and must be written
  // as zero, since `out` still holds the previous mix.
  m.Mix(out.data(), 3, 2);  // the last two samples, then silence
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[3], 0.25f);
  EXPECT_FLOAT_EQ(out[4], 0.f);
  EXPECT_FLOAT_EQ(out[5], 0.f);
  EXPECT_FALSE(m.IsPlaying(1)) << "a clip that reached its end no longer plays";
  // No new Play is needed: the voice keeps its samples and its volume of 0.5 after reaching the
  // end.
  m.Restart(1);
  EXPECT_TRUE(m.IsPlaying(1));
  m.Mix(out.data(), 1, 2);
  EXPECT_FLOAT_EQ(out[0], 0.05f) << "a restart begins from the first sample";
}

TEST(VoiceMixerTest, VoicesAddUpClampedAndStopAloneOrWithTheirSamples) {
  VoiceMixer m;
  m.Resize(3);
  auto loud = std::make_shared<const std::vector<float>>(4, 0.8f);
  auto soft = std::make_shared<const std::vector<float>>(4, -0.25f);
  m.Play(0, loud, 1);
  m.Play(1, loud, 1);
  m.Play(2, soft, 1);
  std::vector<float> out(1);
  // The plain sum would be 1.35.
  m.Mix(out.data(), 1, 1);
  EXPECT_FLOAT_EQ(out[0], 1.f) << "0.8 + 0.8 - 0.25 is clamped";
  // Voices 1 and 2 go on: 0.8 - 0.25 = 0.55. Their samples are constant, so the position within
  // them does not matter.
  m.Stop(0);
  m.Mix(out.data(), 1, 1);
  EXPECT_FLOAT_EQ(out[0], 0.55f);
  // The samples are identified by their address, so voice 1, which plays another buffer, is
  // untouched.
  m.StopPlaying(soft.get());  // a released clip silences every voice that plays it
  EXPECT_FALSE(m.IsPlaying(2));
  EXPECT_TRUE(m.IsPlaying(1));
  m.Play(0, nullptr, 1);
  EXPECT_FALSE(m.IsPlaying(0)) << "no samples: nothing plays";
  // Resize(3) made voices 0 to 2 only.
  m.Play(7, loud, 1);  // an unknown voice is ignored
  EXPECT_FALSE(m.IsPlaying(7));
}

TEST(DeferredSamplesTest, EveryRecipeRunsOnceWhoeverMakesItFirst) {
  constexpr int kRecipes = 40;
  // Atomic because a recipe may run on the worker or on this thread. Declared before `d`, so the
  // counters outlive the object whose recipes refer to them.
  std::vector<std::atomic<int>> runs(kRecipes);
  DeferredSamples d(true);
  for (int i = 0; i < kRecipes; ++i)
    d.Add([&runs, i] {
      ++runs[size_t(i)];
      // Spreads the 40 recipes over at least 8 ms of work, so the backward requests overlap with
      // the worker.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      return std::vector<float>(size_t(i + 1), float(i));
    });
  // The player asks from the far end while the worker works from the front.
  for (int i = kRecipes - 1; i >= 0; --i) {
    DeferredSamples::Samples s = d.Get(size_t(i));
    ASSERT_TRUE(s) << i;
    EXPECT_EQ(s->size(), size_t(i + 1));
    // Length i + 1 and value i together show that the samples belong to recipe i and not to a
    // neighbour.
    EXPECT_EQ(s->front(), float(i));
    EXPECT_TRUE(d.Ready(size_t(i)));
  }
  for (int i = 0; i < kRecipes; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
  EXPECT_EQ(d.Get(kRecipes), nullptr);
}

TEST(DeferredSamplesTest, WithoutAWorkerARecipeRunsWhenNeededAndADroppedOneNever) {
  int runs = 0;
  DeferredSamples d(false);
  size_t a = d.Add([&runs] {
    ++runs;
    return std::vector<float>{0.5f};
  });
  size_t b = d.Add([&runs] {
    ++runs;
    return std::vector<float>{0.25f};
  });
  EXPECT_FALSE(d.Ready(a));
  EXPECT_EQ(runs, 0) << "nothing is made before it is needed";
  // Dropped before anyone asked for it, so Get(b) gives null and the counter stays at 1.
  d.Drop(b);
  ASSERT_TRUE(d.Get(a));
  EXPECT_EQ(d.Get(a)->front(), 0.5f);
  EXPECT_EQ(d.Get(b), nullptr);
  EXPECT_EQ(runs, 1);
}

TEST(DeferredSamplesTest, TheSilentDeviceKeepsARecipesLengthWithoutMakingIt) {
  double now = 0;
  HeadlessAudioDevice device([&now] { return now; });
  bool made = false;
  // 22050 samples at 44100 per second last 0.5 s, which is why the voice plays at 0.4 and has
  // ended at 0.6.
  ClipRecipe r{22050, 44100, [&made] {
                 made = true;
                 return std::vector<float>(22050);
               }};
  AudioClipId clip = device.LoadClipLater(r);
  ASSERT_GE(clip, 0);
  EXPECT_DOUBLE_EQ(device.ClipDuration(clip), 0.5);
  AudioVoiceId v = device.CreateVoice();
  ASSERT_TRUE(device.Play(v, clip));
  now = 0.4;
  EXPECT_TRUE(device.IsPlaying(v));
  now = 0.6;
  EXPECT_FALSE(device.IsPlaying(v));
  EXPECT_FALSE(made) << "a silent device never synthesises";
  // A negative id means refusal, here for a recipe without samples and then for one without a
  // function to make them.
  EXPECT_LT(device.LoadClipLater(ClipRecipe{0, 44100, r.make}), 0);
  EXPECT_LT(device.LoadClipLater(ClipRecipe{10, 44100, nullptr}), 0);
}

}  // namespace
}  // namespace eng
