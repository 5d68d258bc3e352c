// The sound-effect player's reuse of its players, on the silent device that
// keeps time: sound off, overlap and restart, the per-effect limit, the toggle.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/HeadlessAudioDevice.h"
#include "game/core/EventManager.h"
#include "game/economy/MyRandom.h"
#include "game/services/AudioManager.h"

namespace qm {
namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { MyRandom::Reset(); }
  void TearDown() override { MyRandom::Reset(); }

  // An effect of one clip lasting `seconds`.
  SoundFX Effect(double seconds, int maxSimultaneous = 1) {
    std::vector<float> samples(static_cast<size_t>(seconds * 1000), 0.1f);
    SoundFX fx;
    fx.name = "test";
    fx.variations.push_back(device.LoadClip(samples.data(), samples.size(), 1000));
    fx.maxSimultaneous = maxSimultaneous;
    return fx;
  }

  double now = 0;
  eng::HeadlessAudioDevice device{[this] { return now; }};
  EventManager events;
};

TEST_F(AudioManagerTest, ThreePlayersAtOnceAndTheGamesEffectsAreMade) {
  AudioManager audio(&events, &device);
  EXPECT_EQ(audio.PlayerCount(), 3u);
  EXPECT_EQ(device.VoiceCount(), 3);
  EXPECT_TRUE(audio.enabled);
  for (const char* name : {"merge", "landing", "crate_open", "click", "rocket"}) {
    const SoundFX* fx = audio.Sounds().Find(name);
    ASSERT_NE(fx, nullptr) << name;
    EXPECT_FALSE(fx->variations.empty()) << name;
    EXPECT_EQ(fx->maxSimultaneous, 1) << name;
  }
  EXPECT_EQ(audio.Sounds().Find("nothing"), nullptr);
}

TEST_F(AudioManagerTest, EachEffectLastsAsLongAsItsRecipeMakesIt) {
  // The clips are recipes the device makes later: the length it is told up front
  // must be the length the recipe really synthesises.
  GameSounds sounds = GameSounds::Make(&device);
  struct Case {
    const char* name;
    eng::SynthBuffer made;
  };
  const Case cases[] = {{"merge", GameSounds::Pop()},     {"landing", GameSounds::Thud()},
                        {"crate_open", GameSounds::Chime()}, {"click", GameSounds::Click()},
                        {"rocket", GameSounds::Whoosh()},  {"move", GameSounds::Slide()},
                        {"destroy", GameSounds::Puff()}};
  for (const Case& c : cases) {
    const SoundFX* fx = sounds.Find(c.name);
    ASSERT_NE(fx, nullptr) << c.name;
    ASSERT_FALSE(fx->variations.empty()) << c.name;
    for (eng::AudioClipId id : fx->variations) EXPECT_DOUBLE_EQ(device.ClipDuration(id), c.made.Duration()) << c.name;
  }
}

TEST_F(AudioManagerTest, WithSoundOffNothingPlaysAndNoPlayerIsMade) {
  AudioManager audio(&events, &device);
  audio.enabled = false;
  SoundFX fx = Effect(1.0);
  for (int i = 0; i < 10; ++i) audio.PlaySoundFX(&fx);
  EXPECT_EQ(audio.PlayerCount(), 3u);
  EXPECT_EQ(device.PlayCount(), 0);
  EXPECT_EQ(device.RestartCount(), 0);
  audio.PlaySoundFX(nullptr);  // a missing effect is nothing too
  audio.enabled = true;
  audio.PlaySoundFX(nullptr);
  EXPECT_EQ(device.PlayCount(), 0);
}

TEST_F(AudioManagerTest, TwoPlaysOfOneEffectOverlapAndAThirdRestartsTheFirst) {
  AudioManager audio(&events, &device);
  SoundFX fx = Effect(1.0);
  audio.PlaySoundFX(&fx);
  now = 0.1;
  audio.PlaySoundFX(&fx);
  EXPECT_EQ(device.PlayCount(), 2);
  int playing = 0;
  for (size_t i = 0; i < audio.PlayerCount(); ++i) playing += audio.IsPlaying(i);
  EXPECT_EQ(playing, 2) << "the two plays overlap";

  // A new play goes to the last free player found; the one that starts over is the
  // first player, in the players' order, that is playing this effect.
  EXPECT_DOUBLE_EQ(device.StartedAt(audio.VoiceOf(2)), 0.0);
  EXPECT_DOUBLE_EQ(device.StartedAt(audio.VoiceOf(1)), 0.1);
  size_t first = 1;
  now = 0.2;
  audio.PlaySoundFX(&fx);
  EXPECT_EQ(device.PlayCount(), 2);
  EXPECT_EQ(device.RestartCount(), 1);
  EXPECT_DOUBLE_EQ(device.StartedAt(audio.VoiceOf(first)), 0.2);
  EXPECT_EQ(audio.PlayerCount(), 3u);

  // Once both have ended, the players are free again: no new ones.
  now = 5;
  SoundFX shortOne = Effect(0.01);
  for (int i = 0; i < 3; ++i) {
    audio.PlaySoundFX(&fx);
    audio.PlaySoundFX(&shortOne);
    now += 2;
  }
  EXPECT_EQ(audio.PlayerCount(), 3u);
}

TEST_F(AudioManagerTest, TheLimitCountsPlaysOfTheSameEffectAndBusyPlayersAreAddedTo) {
  struct Case {
    int maxSimultaneous;
    int plays;
    int expectedPlays, expectedRestarts;
    size_t expectedPlayers;
  };
  // Plays 1 .. limit+1 each take a player (overlapping); every later one restarts the first.
  for (Case c : {Case{1, 3, 2, 1, 3}, Case{1, 5, 2, 3, 3}, Case{2, 3, 3, 0, 3}, Case{2, 5, 3, 2, 3},
                 Case{3, 4, 4, 0, 4}, Case{3, 6, 4, 2, 4}, Case{0, 3, 1, 2, 3}}) {
    eng::HeadlessAudioDevice dev([this] { return now; });
    AudioManager audio(&events, &dev);
    std::vector<float> samples(1000, 0.1f);
    SoundFX fx;
    fx.variations.push_back(dev.LoadClip(samples.data(), samples.size(), 1000));
    fx.maxSimultaneous = c.maxSimultaneous;
    for (int i = 0; i < c.plays; ++i) audio.PlaySoundFX(&fx);
    EXPECT_EQ(dev.PlayCount(), c.expectedPlays) << "limit " << c.maxSimultaneous << ", plays " << c.plays;
    EXPECT_EQ(dev.RestartCount(), c.expectedRestarts) << "limit " << c.maxSimultaneous << ", plays " << c.plays;
    EXPECT_EQ(audio.PlayerCount(), c.expectedPlayers) << "limit " << c.maxSimultaneous << ", plays " << c.plays;
  }

  // Other effects do not count against an effect's limit: four different ones need a fourth player.
  AudioManager audio(&events, &device);
  std::vector<SoundFX> effects;
  for (int i = 0; i < 4; ++i) effects.push_back(Effect(1.0));
  for (auto& fx : effects) audio.PlaySoundFX(&fx);
  EXPECT_EQ(audio.PlayerCount(), 4u);
  EXPECT_EQ(device.RestartCount(), 0);
  // Each took the last free player found: 2, then 1, then 0, then a new one.
  EXPECT_EQ(audio.PlayedBy(2), &effects[0]);
  EXPECT_EQ(audio.PlayedBy(1), &effects[1]);
  EXPECT_EQ(audio.PlayedBy(0), &effects[2]);
  EXPECT_EQ(audio.PlayedBy(3), &effects[3]);
}

TEST_F(AudioManagerTest, EveryVariationGetsPlayed) {
  AudioManager audio(&events, &device);
  const SoundFX& merge = audio.Sounds().merge;
  ASSERT_GE(merge.variations.size(), 2u);
  std::set<eng::AudioClipId> heard;
  for (int i = 0; i < 60; ++i) {
    now += 10;  // every play finds free players
    audio.PlaySoundFX(&merge);
    for (size_t p = 0; p < audio.PlayerCount(); ++p)
      if (audio.IsPlaying(p)) heard.insert(device.ClipOn(audio.VoiceOf(p)));
  }
  EXPECT_EQ(heard.size(), merge.variations.size());
}

TEST_F(AudioManagerTest, ToggleFlipsTheSwitchAndRaisesItsEvent) {
  AudioManager audio(&events, &device);
  int raised = 0;
  events.StartListening(GameEvent_OPTIONS_AUDIO_TOGGLE, ListenerKey::Of(this, "toggle"), [&] { ++raised; });
  audio.ToggleEnabled();
  EXPECT_FALSE(audio.enabled);
  audio.ToggleEnabled();
  EXPECT_TRUE(audio.enabled);
  EXPECT_EQ(raised, 2);
}

TEST_F(AudioManagerTest, WithoutADeviceEverythingIsSilentAndNothingBreaks) {
  AudioManager audio(&events, nullptr);
  EXPECT_EQ(audio.PlayerCount(), 3u);
  audio.PlaySoundFX(&audio.Sounds().merge);
  EXPECT_FALSE(audio.IsPlaying(0));
  EXPECT_TRUE(audio.Sounds().merge.variations.empty());
}

TEST_F(AudioManagerTest, TheManagerGivesItsVoicesAndClipsBack) {
  {
    AudioManager audio(&events, &device);
    EXPECT_GT(device.ClipCount(), 0);
  }
  EXPECT_EQ(device.VoiceCount(), 0);
  EXPECT_EQ(device.ClipCount(), 0);
}

}  // namespace
}  // namespace qm
