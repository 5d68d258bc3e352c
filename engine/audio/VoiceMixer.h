#pragma once
// Mixes the voices of a sound device into an interleaved float buffer: every
// voice plays one mono clip at the output rate, from its start to its end, at
// its volume, into every channel alike; the sum is clamped to [-1, 1]. It does
// no locking: the device that owns it calls it with its audio thread held off.
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class VoiceMixer {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  // Voice slots: index v of every call below is one voice.
  void Resize(size_t voices);
  size_t Size() const { return voices_.size(); }

  // Plays `samples` on voice v from the start at `volume`; nullptr samples make
  // the voice play nothing (and not count as playing).
  void Play(size_t v, Samples samples, float volume);
  // Starts the voice's samples over.
  void Restart(size_t v);
  void Stop(size_t v);
  void StopAll();
  // Stops every voice that plays `samples`.
  void StopPlaying(const std::vector<float>* samples);
  bool IsPlaying(size_t v) const;

  // Adds `frames` frames of every playing voice into `out` (interleaved,
  // `channels` a frame), after clearing it, and moves the voices on.
  void Mix(float* out, size_t frames, int channels);

 private:
  struct Voice {
    Samples samples;
    size_t position = 0;
    float volume = 1;
    bool playing = false;
  };
  std::vector<Voice> voices_;
};

}  // namespace eng
