#pragma once
// A silent sound device: it keeps every clip's length and counts a voice as
// playing until that many seconds of the chosen engine clock have passed, so
// the game's overlap rules behave as they would with real sound.
#include <functional>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/time/Time.h"

namespace eng {

class HeadlessAudioDevice final : public IAudioDevice {
 public:
  // `now` gives the current time in seconds.
  explicit HeadlessAudioDevice(std::function<double()> now);
  // Keeps time with one of the engine's clocks (real time unless told otherwise).
  explicit HeadlessAudioDevice(const FrameClock& clock, TimeKind kind = TimeKind::Real);

  AudioClipId LoadClip(const float* samples, size_t count, int sampleRate) override;
  // Keeps the recipe's length; the samples are never made.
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

  // What tests look at: the clip a voice played last (negative for none), when it
  // started, and how many plays and restarts the device saw.
  AudioClipId ClipOn(AudioVoiceId voice) const;
  double StartedAt(AudioVoiceId voice) const;
  int PlayCount() const { return plays_; }
  int RestartCount() const { return restarts_; }
  // Clips loaded and not released.
  int ClipCount() const;

 private:
  struct Voice {
    AudioClipId clip = -1;
    double start = 0;
    bool stopped = true;
    bool free = false;
  };
  bool ValidVoice(AudioVoiceId v) const {
    return v >= 0 && v < static_cast<int>(voices_.size()) && !voices_[v].free;
  }
  bool ValidClip(AudioClipId c) const { return c >= 0 && c < static_cast<int>(clips_.size()) && clips_[c] >= 0; }

  std::function<double()> now_;
  std::vector<double> clips_;  // durations; negative once released
  std::vector<Voice> voices_;
  int plays_ = 0;
  int restarts_ = 0;
};

}  // namespace eng
