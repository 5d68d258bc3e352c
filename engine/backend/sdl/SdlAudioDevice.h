#pragma once
// Sound through SDL_mixer: clips are converted once to the device's format and
// every voice is one mixer channel.
#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

class SdlAudioDevice final : public IAudioDevice {
 public:
  // Opens the default sound device; nullptr with `error` set when there is none.
  static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  AudioClipId LoadClip(const float* samples, size_t count, int sampleRate) override;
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

 private:
  SdlAudioDevice() = default;
  struct Clip {
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
    double seconds = 0;
  };
  bool ValidVoice(AudioVoiceId v) const {
    return v >= 0 && v < static_cast<int>(lastClip_.size()) && !free_[v];
  }
  bool ValidClip(AudioClipId c) const {
    return c >= 0 && c < static_cast<int>(clips_.size()) && clips_[c]->chunk != nullptr;
  }

  int freq_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  std::vector<std::unique_ptr<Clip>> clips_;
  std::vector<AudioClipId> lastClip_;
  std::vector<float> volume_;
  std::vector<bool> free_;
};

}  // namespace eng
