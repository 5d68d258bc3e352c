#pragma once
// The engine's sound interface. The game makes its own sound clips from PCM
// samples and plays them on voices: a voice plays one clip at a time, and a
// play on a busy voice starts it over. The SDL backend mixes them for real; the
// headless device is silent but keeps time, so tests can see what would sound.
// Clips may be given as recipes: their length is known at once and their samples
// are made only when the device needs them (a silent device never does).
#include <cstddef>
#include <functional>
#include <vector>

namespace eng {

using AudioClipId = int;   // negative: no clip
using AudioVoiceId = int;  // negative: no voice

// A clip to be made later: `make` returns `count` mono samples in [-1, 1] at
// `sampleRate` Hz (a longer result is cut, a shorter one padded with silence).
struct ClipRecipe {
  size_t count = 0;
  int sampleRate = 0;
  std::function<std::vector<float>()> make;
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;

  // A clip from mono samples in [-1, 1] at `sampleRate` Hz; negative when it cannot be made.
  virtual AudioClipId LoadClip(const float* samples, size_t count, int sampleRate) = 0;
  // A clip whose samples the recipe makes when the device needs them (here: at
  // once); negative for an empty recipe.
  virtual AudioClipId LoadClipLater(ClipRecipe recipe) {
    if (recipe.count == 0 || recipe.sampleRate <= 0 || !recipe.make) return -1;
    std::vector<float> samples = recipe.make();
    samples.resize(recipe.count, 0.f);
    return LoadClip(samples.data(), samples.size(), recipe.sampleRate);
  }
  // Length of a clip in seconds (0 for an unknown clip).
  virtual double ClipDuration(AudioClipId clip) const = 0;
  // Forgets a clip (voices playing it stop); its id is not given out again.
  virtual void ReleaseClip(AudioClipId clip) = 0;

  // A new voice; negative when the device cannot make more.
  virtual AudioVoiceId CreateVoice() = 0;
  // Voices in use (made and not released).
  virtual int VoiceCount() const = 0;
  // Stops a voice and hands it back; a later CreateVoice may reuse it.
  virtual void ReleaseVoice(AudioVoiceId voice) = 0;

  // Plays `clip` on `voice` from its beginning at `volume` (0..1), cutting off what
  // the voice played before. False for an unknown voice or clip.
  virtual bool Play(AudioVoiceId voice, AudioClipId clip, float volume = 1) = 0;
  // Starts the clip the voice played last over again; false when it has none.
  virtual bool Restart(AudioVoiceId voice) = 0;
  virtual bool IsPlaying(AudioVoiceId voice) const = 0;
  virtual void Stop(AudioVoiceId voice) = 0;
  virtual void StopAll() = 0;
};

}  // namespace eng
