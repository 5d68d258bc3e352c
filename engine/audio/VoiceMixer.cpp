/*
 * Keeps a clip, a read position and a volume per voice slot and sums the playing slots into one
 * float buffer. Play, Restart and the stop calls only change a slot's state; Mix reads that state,
 * moves the position on and ends the voice at the clip's end. A voice marked playing has non-empty
 * samples, which Mix relies on when it dereferences them.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>

namespace eng {

void VoiceMixer::Resize(size_t voices) { voices_.resize(voices); }

void VoiceMixer::Play(size_t v, Samples samples, float volume) {
  if (v >= voices_.size()) return;
  Voice& voice = voices_[v];
  // Tested before the move below, which leaves `samples` empty.
  voice.playing = samples && !samples->empty();
  voice.samples = std::move(samples);
  voice.position = 0;
  voice.volume = std::clamp(volume, 0.f, 1.f);
}

void VoiceMixer::Restart(size_t v) {
  if (v >= voices_.size() || !voices_[v].samples) return;
  voices_[v].position = 0;
  voices_[v].playing = !voices_[v].samples->empty();
}

void VoiceMixer::Stop(size_t v) {
  if (v < voices_.size()) voices_[v].playing = false;
}

void VoiceMixer::StopAll() {
  for (Voice& v : voices_) v.playing = false;
}

void VoiceMixer::StopPlaying(const std::vector<float>* samples) {
  for (Voice& v : voices_)
    if (v.samples.get() == samples) {
      v.playing = false;
      v.samples.reset();
    }
}

bool VoiceMixer::IsPlaying(size_t v) const { return v < voices_.size() && voices_[v].playing; }

void VoiceMixer::Mix(float* out, size_t frames, int channels) {
  if (channels <= 0) return;
  const size_t n = frames * size_t(channels);
  std::fill(out, out + n, 0.f);
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    const std::vector<float>& s = *v.samples;
    // With 1000 samples, position 900 and 256 frames, count is 100 and the other 156 frames get
    // nothing from this voice.
    size_t count = std::min(frames, s.size() - v.position);
    const float* in = s.data() + v.position;
    for (size_t f = 0; f < count; ++f) {
      float x = in[f] * v.volume;
      for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] += x;
    }
    v.position += count;
    if (v.position >= s.size()) v.playing = false;
  }
  for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace eng
