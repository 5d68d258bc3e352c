#pragma once
// A small offline synthesiser for the game's short sound effects: layers of
// tones (with exponential pitch glides) and filtered noise (with a gliding
// band-pass), each shaped by an envelope, mixed into one mono buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

enum class Wave { Sine, Triangle, Square, Saw };

// Level over a layer's life: a linear rise over `attack`, full level for `hold`,
// then an exponential fall with time constant `decay`; the last `release`
// seconds of the layer fade linearly to silence so nothing ends with a click.
struct Envelope {
  double attack = 0.005;
  double hold = 0;
  double decay = 0.1;
  double release = 0.01;
  float At(double t, double length) const;
};

class SynthBuffer {
 public:
  explicit SynthBuffer(double seconds, int sampleRate = 44100);
  // How many samples a buffer of `seconds` holds.
  static size_t SampleCount(double seconds, int sampleRate = 44100);

  // Adds a tone from `start` for `length` seconds whose pitch glides exponentially
  // from `fromHz` to `toHz`.
  SynthBuffer& Tone(double start, double length, double fromHz, double toHz, float gain, const Envelope& env,
                    Wave wave = Wave::Sine);
  // Adds white noise through a band-pass whose centre glides from `fromHz` to
  // `toHz`; higher `q` makes it narrower. `seed` picks the noise.
  SynthBuffer& Noise(double start, double length, double fromHz, double toHz, float gain, const Envelope& env,
                     double q = 0.7, uint32_t seed = 1);
  // Scales the buffer so that its loudest sample is `peak` (nothing for silence).
  SynthBuffer& Normalize(float peak);
  // Gentle saturation that rounds off peaks where layers add up.
  SynthBuffer& SoftClip();

  const std::vector<float>& samples() const { return samples_; }
  int sampleRate() const { return rate_; }
  double Duration() const { return double(samples_.size()) / rate_; }
  float Peak() const;

 private:
  // Sample range [first, last) of a layer, clipped to the buffer.
  void Span(double start, double length, size_t& first, size_t& last) const;

  int rate_;
  std::vector<float> samples_;
};

}  // namespace eng
