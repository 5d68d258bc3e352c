/*
 * Answers the audio interface from clip lengths and a clock alone: loading stores a duration, Play
 * stamps the voice with the current time, and IsPlaying compares the elapsed time with the
 * duration when asked. Nothing runs between calls, so a voice ends without any event or change of
 * state. Ids are indexes into clips_ and voices_: a released clip keeps its slot for good, while a
 * released voice's slot goes to a later CreateVoice.
 */
#include "engine/audio/HeadlessAudioDevice.h"

namespace eng {

HeadlessAudioDevice::HeadlessAudioDevice(std::function<double()> now) : now_(std::move(now)) {}

// The clock is captured by reference and must outlive the device.
HeadlessAudioDevice::HeadlessAudioDevice(const FrameClock& clock, TimeKind kind)
    : now_([&clock, kind] { return clock.Now(kind); }) {}

AudioClipId HeadlessAudioDevice::LoadClip(const float* samples, size_t count, int sampleRate) {
  if (!samples || count == 0 || sampleRate <= 0) return -1;
  clips_.push_back(double(count) / sampleRate);
  return static_cast<AudioClipId>(clips_.size() - 1);
}

AudioClipId HeadlessAudioDevice::LoadClipLater(ClipRecipe recipe) {
  if (recipe.count == 0 || recipe.sampleRate <= 0 || !recipe.make) return -1;
  clips_.push_back(double(recipe.count) / recipe.sampleRate);
  return static_cast<AudioClipId>(clips_.size() - 1);
}

double HeadlessAudioDevice::ClipDuration(AudioClipId clip) const { return ValidClip(clip) ? clips_[clip] : 0; }

void HeadlessAudioDevice::ReleaseClip(AudioClipId clip) {
  if (!ValidClip(clip)) return;
  for (auto& v : voices_)
    if (v.clip == clip) {
      v.stopped = true;
      // Clearing the clip makes a later Restart fail and keeps IsPlaying from reading the negative
      // duration.
      v.clip = -1;
    }
  clips_[clip] = -1;
}

int HeadlessAudioDevice::ClipCount() const {
  int n = 0;
  for (double d : clips_)
    if (d >= 0) ++n;
  return n;
}

AudioVoiceId HeadlessAudioDevice::CreateVoice() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].free) {
      // The fresh Voice also clears free, which makes the id valid again.
      voices_[i] = {};
      return static_cast<AudioVoiceId>(i);
    }
  voices_.push_back({});
  return static_cast<AudioVoiceId>(voices_.size() - 1);
}

int HeadlessAudioDevice::VoiceCount() const {
  int n = 0;
  for (const auto& v : voices_)
    if (!v.free) ++n;
  return n;
}

void HeadlessAudioDevice::ReleaseVoice(AudioVoiceId voice) {
  if (ValidVoice(voice)) voices_[voice] = {-1, 0, true, true};
}

bool HeadlessAudioDevice::Play(AudioVoiceId voice, AudioClipId clip, float) {
  if (!ValidVoice(voice) || !ValidClip(clip)) return false;
  voices_[voice] = {clip, now_(), false};
  ++plays_;
  return true;
}

bool HeadlessAudioDevice::Restart(AudioVoiceId voice) {
  if (!ValidVoice(voice) || voices_[voice].clip < 0) return false;
  voices_[voice].start = now_();
  voices_[voice].stopped = false;
  ++restarts_;
  return true;
}

bool HeadlessAudioDevice::IsPlaying(AudioVoiceId voice) const {
  if (!ValidVoice(voice)) return false;
  const Voice& v = voices_[voice];
  if (v.stopped || v.clip < 0) return false;
  // A clip of 22050 samples at 44100 Hz lasts 0.5 s: started at 2.0 it still plays at 2.49 and has
  // ended at 2.5.
  return now_() - v.start < clips_[v.clip];
}

void HeadlessAudioDevice::Stop(AudioVoiceId voice) {
  if (ValidVoice(voice)) voices_[voice].stopped = true;
}

void HeadlessAudioDevice::StopAll() {
  // The clip stays on the voice, so Restart can still start it over.
  for (auto& v : voices_) v.stopped = true;
}

AudioClipId HeadlessAudioDevice::ClipOn(AudioVoiceId voice) const { return ValidVoice(voice) ? voices_[voice].clip : -1; }

double HeadlessAudioDevice::StartedAt(AudioVoiceId voice) const { return ValidVoice(voice) ? voices_[voice].start : 0; }

}  // namespace eng
