// Sound through SDL's audio callback on the dummy audio driver (no sound card),
// and the game's synthesised effects: short, not silent, within range, no clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/Synth.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/services/SoundFX.h"

namespace eng {
namespace {

// Selects SDL's soundless and windowless drivers once, ahead of the first test, because SDL reads
// these variables when a subsystem starts. Playback and the making of clips go on in other
// threads, so the tests poll for their results until a deadline.
class SdlAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
};

TEST_F(SdlAudioTest, ClipsPlayOnVoicesForTheirLengthAndCanBeStopped) {
  std::string error;
  auto device = SdlAudioDevice::Open(error);
  ASSERT_TRUE(device) << error;
  SynthBuffer tone(0.15);
  tone.Tone(0, 0.15, 440, 440, 0.5f, Envelope{0.005, 0.1, 0.1, 0.01});
  AudioClipId clip = device->LoadClip(tone.samples().data(), tone.samples().size(), tone.sampleRate());
  ASSERT_GE(clip, 0);
  EXPECT_NEAR(device->ClipDuration(clip), 0.15, 1e-6);
  AudioVoiceId a = device->CreateVoice(), b = device->CreateVoice();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(device->VoiceCount(), 2);
  EXPECT_FALSE(device->Restart(a)) << "nothing played on it yet";

  ASSERT_TRUE(device->Play(a, clip));
  ASSERT_TRUE(device->Play(b, clip, 0.5f));
  EXPECT_TRUE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b));
  device->Stop(b);
  EXPECT_FALSE(device->IsPlaying(b));
  // The dummy driver plays in roughly real time on another thread, so the end is polled for, with
  // a 3 s limit that turns a stuck voice into a failure and not a hang.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (device->IsPlaying(a) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(device->IsPlaying(a)) << "a 0.15 s clip ends";
  // The voice remembers its clip after the clip has run out, so it can start again; before the
  // first Play there was nothing to go back to.
  EXPECT_TRUE(device->Restart(a));
  EXPECT_TRUE(device->IsPlaying(a));

  // Unknown clip and voice ids are refused through the return value.
  EXPECT_FALSE(device->Play(a, 99));
  EXPECT_FALSE(device->Play(7, clip));
  device->ReleaseVoice(b);
  EXPECT_EQ(device->VoiceCount(), 1);
  EXPECT_EQ(device->CreateVoice(), b) << "a released voice is reused";
  device->ReleaseClip(clip);
  EXPECT_FALSE(device->IsPlaying(a)) << "releasing a clip stops its voices";
  EXPECT_FALSE(device->Play(a, clip));
  EXPECT_EQ(device->LoadClip(nullptr, 10, 44100), -1);
}

TEST_F(SdlAudioTest, ARecipeIsMadeOnceByTheWorkerOrTheFirstPlayAndThenSounds) {
  std::string error;
  auto device = SdlAudioDevice::Open(error);
  ASSERT_TRUE(device) << error;
  // Atomic because a recipe can run on the worker's thread or on behalf of a Play in this one.
  std::atomic<int> runs{0};
  auto recipe = [&runs](double seconds) {
    return ClipRecipe{SynthBuffer::SampleCount(seconds), 44100, [&runs, seconds] {
                        ++runs;
                        SynthBuffer b(seconds);
                        b.Tone(0, seconds, 440, 440, 0.5f, Envelope{0.005, 0.05, 0.1, 0.01});
                        return b.samples();
                      }};
  };
  AudioClipId early = device->LoadClipLater(recipe(0.1));
  AudioClipId later = device->LoadClipLater(recipe(0.2));
  ASSERT_GE(early, 0);
  ASSERT_GE(later, 0);
  EXPECT_NEAR(device->ClipDuration(later), 0.2, 1e-4) << "the length is known before the samples";
  AudioVoiceId v = device->CreateVoice();
  // The clip was queued behind early, yet ClipMade is true as soon as Play returns: its recipe was
  // not left waiting in the queue.
  ASSERT_TRUE(device->Play(v, later)) << "a play does not wait for the worker's turn";
  EXPECT_TRUE(device->ClipMade(later));
  EXPECT_TRUE(device->IsPlaying(v));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while ((device->IsPlaying(v) || !device->ClipMade(early)) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(device->IsPlaying(v));
  EXPECT_TRUE(device->ClipMade(early)) << "the worker makes the rest by itself";
  ASSERT_TRUE(device->Play(v, early));
  // Two clips, two runs: playing later left no second run for the worker, and playing early used
  // the samples already made.
  EXPECT_EQ(runs.load(), 2) << "each recipe runs once";
  device->ReleaseClip(early);
  EXPECT_FALSE(device->IsPlaying(v));
  EXPECT_FALSE(device->ClipMade(early));
}

TEST_F(SdlAudioTest, TheWindowOpensSoundWhenItCanAndSaysSoOnceWhenItCannot) {
  {
    Engine engine;
    SdlBackend backend;
    ASSERT_TRUE(backend.Init(engine));
    EXPECT_FALSE(backend.hasSound()) << "opened once the first frame is on the screen";
    backend.Render(engine);
    EXPECT_TRUE(backend.hasSound());
    EXPECT_NE(engine.audio, nullptr);
    // Shutdown has to clear engine.audio, so that the engine keeps no pointer to the closed
    // device.
    backend.Shutdown(engine);
    EXPECT_EQ(engine.audio, nullptr);
  }
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    LogCapture log;
    Engine engine;
    SdlBackend backend;
    ASSERT_TRUE(backend.Init(engine)) << "the game goes on without sound";
    // Two frames, since the failure must not be logged again on each one.
    backend.Render(engine);
    backend.Render(engine);
    EXPECT_FALSE(backend.hasSound());
    EXPECT_EQ(engine.audio, nullptr);
    EXPECT_EQ(log.Count("no sound device"), 1) << log.Text();
    backend.Shutdown(engine);
  }
  // The environment belongs to the whole process, so the driver is put back for tests that run
  // later.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SdlAudioTest, TheGamesEffectsAreShortAudibleInRangeAndEndInSilence) {
  struct Recipe {
    const char* name;
    SynthBuffer buffer;
    double maxSeconds;
  };
  Recipe recipes[] = {{"pop", qm::GameSounds::Pop(), 0.25},
                      {"thud", qm::GameSounds::Thud(), 0.4},
                      {"chime", qm::GameSounds::Chime(), 1.0},
                      {"click", qm::GameSounds::Click(), 0.06},
                      {"whoosh", qm::GameSounds::Whoosh(), 0.9}};
  for (const Recipe& r : recipes) {
    const auto& s = r.buffer.samples();
    ASSERT_FALSE(s.empty()) << r.name;
    EXPECT_LE(r.buffer.Duration(), r.maxSeconds) << r.name;
    float peak = r.buffer.Peak();
    EXPECT_GT(peak, 0.3f) << r.name;
    EXPECT_LE(peak, 0.75f) << r.name << ": headroom for overlapping sounds";
    double energy = 0;
    for (float v : s) energy += double(v) * v;
    // Root mean square over the whole clip: a sound of level 0.2 that fills 1% of it gives
    // sqrt(0.04 * 0.01) = 0.02 and does not pass.
    EXPECT_GT(std::sqrt(energy / s.size()), 0.02) << r.name << " is audible, not a blip";
    EXPECT_LT(std::abs(s.front()), 0.05f) << r.name << " starts without a click";
    EXPECT_LT(std::abs(s.back()), 0.01f) << r.name << " fades out to silence";
    // ASSERT stops at the first bad sample, where EXPECT could report thousands.
    for (float v : s) ASSERT_TRUE(std::isfinite(v)) << r.name;
  }
  // Variations differ: the pitch moves the sound.
  auto a = qm::GameSounds::Pop(0.95f).samples(), b = qm::GameSounds::Pop(1.06f).samples();
  double diff = 0;
  // The two pitches may give different lengths, so the part they share is compared.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) diff += std::abs(a[i] - b[i]);
  EXPECT_GT(diff, 10);
}

TEST_F(SdlAudioTest, EnvelopesRiseHoldFallAndReleaseToNothing) {
  // Attack 0.1 s, hold 0.1 s, decay constant 0.2 s, release 0.05 s, asked about on a sound 1 s
  // long.
  Envelope e{0.1, 0.1, 0.2, 0.05};
  EXPECT_FLOAT_EQ(e.At(0, 1), 0);
  EXPECT_FLOAT_EQ(e.At(0.05, 1), 0.5f);
  EXPECT_FLOAT_EQ(e.At(0.15, 1), 1);
  EXPECT_NEAR(e.At(0.4, 1), std::exp(-1.0), 1e-6);  // one time constant after the hold
  // The decay has run for 0.775 s since the hold ended at 0.2, which is 0.775 / 0.2 = 3.875
  // constants, and half of the release is left: (1 - 0.975) / 0.05 = 0.5. The two factors
  // multiply.
  EXPECT_NEAR(e.At(0.975, 1), std::exp(-3.875) * 0.5, 1e-6);
  EXPECT_FLOAT_EQ(e.At(1, 1), 0);
  EXPECT_FLOAT_EQ(e.At(-0.1, 1), 0);
}

}  // namespace
}  // namespace eng
