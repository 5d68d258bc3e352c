#pragma once
// Sound through SDL's own audio callback: the game's clips are mono floats at
// the device's rate, and the callback mixes the playing voices into the
// device's buffer (VoiceMixer). Clips given as recipes are synthesised by a
// worker thread after the device opens, or at their first play if that comes
// sooner, so making the sounds never holds up the first frames.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/DeferredSamples.h"
#include "engine/audio/VoiceMixer.h"

namespace eng {

class SdlAudioDevice final : public IAudioDevice {
 public:
  // Opens the default sound device; nullptr with `error` set when there is none.
  static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  AudioClipId LoadClip(const float* samples, size_t count, int sampleRate) override;
  // Queued for the worker; made at once if played before the worker got to it.
  AudioClipId LoadClipLater(ClipRecipe recipe) override;
  double ClipDuration(AudioClipId clip) const override;
  void ReleaseClip(AudioClipId clip) override;
  AudioVoiceId CreateVoice() override;
  int VoiceCount() const override;
  void ReleaseVoice(AudioVoiceId voice) override;
  bool Play(AudioVoiceId voice, AudioClipId clip, float volume = 1) override;
  bool Restart(AudioVoiceId voice) override;
  bool IsPlaying(AudioVoiceId voice) const override;
  void Stop(AudioVoiceId voice) override;
  void StopAll() override;

  int frequency() const { return freq_; }
  int channels() const { return channels_; }
  // Whether a clip's samples exist yet (a recipe the worker or a play has made).
  bool ClipMade(AudioClipId clip) const;

 private:
  SdlAudioDevice();
  static void Callback(void* self, Uint8* stream, int len);
  // The clip's samples at the device's rate, made now if they are not yet.
  VoiceMixer::Samples SamplesOf(AudioClipId clip);

  struct Clip {
    VoiceMixer::Samples samples;
    size_t recipe = SIZE_MAX;  // its number in deferred_, while it is not made
    double seconds = 0;
    bool released = false;
  };
  bool ValidVoice(AudioVoiceId v) const {
    return v >= 0 && v < static_cast<int>(lastClip_.size()) && !free_[v];
  }
  bool ValidClip(AudioClipId c) const {
    return c >= 0 && c < static_cast<int>(clips_.size()) && !clips_[c].released;
  }

  SDL_AudioDeviceID device_ = 0;
  int freq_ = 0;
  int channels_ = 0;
  VoiceMixer mixer_;  // the callback's: changed only with the device locked
  DeferredSamples deferred_;
  std::vector<Clip> clips_;
  std::vector<AudioClipId> lastClip_;
  std::vector<float> volume_;
  std::vector<bool> free_;
};

}  // namespace eng
