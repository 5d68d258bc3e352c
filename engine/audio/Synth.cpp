#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kTwoPi = 6.283185307179586;

float Oscillator(Wave wave, double phase) {  // phase in cycles, [0, 1)
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.f : -1.f;
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
  }
  return 0;
}

// Exponential glide from `from` to `to` at fraction `u` of the way.
double Glide(double from, double to, double u) {
  if (from <= 0 || to <= 0) return from + (to - from) * u;
  return from * std::pow(to / from, u);
}
}  // namespace

float Envelope::At(double t, double length) const {
  if (t < 0 || t >= length) return 0;
  double level;
  if (attack > 0 && t < attack) {
    level = t / attack;
  } else if (t < attack + hold) {
    level = 1;
  } else {
    double after = t - attack - hold;
    level = decay > 0 ? std::exp(-after / decay) : 1;
  }
  double left = length - t;
  if (release > 0 && left < release) level *= left / release;
  return static_cast<float>(level);
}

SynthBuffer::SynthBuffer(double seconds, int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) {
  samples_.assign(static_cast<size_t>(std::max(0.0, seconds) * rate_), 0.f);
}

void SynthBuffer::Span(double start, double length, size_t& first, size_t& last) const {
  double a = std::max(0.0, start) * rate_;
  double b = std::max(0.0, start + length) * rate_;
  first = std::min(samples_.size(), static_cast<size_t>(a));
  last = std::min(samples_.size(), static_cast<size_t>(b));
}

SynthBuffer& SynthBuffer::Tone(double start, double length, double fromHz, double toHz, float gain,
                               const Envelope& env, Wave wave) {
  size_t first, last;
  Span(start, length, first, last);
  double phase = 0;
  for (size_t i = first; i < last; ++i) {
    double t = double(i - first) / rate_;
    double hz = Glide(fromHz, toHz, length > 0 ? t / length : 0);
    samples_[i] += gain * env.At(t, length) * Oscillator(wave, phase);
    phase += hz / rate_;
    phase -= std::floor(phase);
  }
  return *this;
}

SynthBuffer& SynthBuffer::Noise(double start, double length, double fromHz, double toHz, float gain,
                                const Envelope& env, double q, uint32_t seed) {
  size_t first, last;
  Span(start, length, first, last);
  uint32_t x = seed ? seed : 0x9e3779b9u;
  // Chamberlin state-variable filter, band-pass output.
  double low = 0, band = 0;
  double damping = 1.0 / std::max(0.1, q);
  double nyquistSafe = rate_ / 6.0;  // the filter stays stable below about fs/6
  for (size_t i = first; i < last; ++i) {
    double t = double(i - first) / rate_;
    double hz = std::min(nyquistSafe, Glide(fromHz, toHz, length > 0 ? t / length : 0));
    double f = 2 * std::sin(kTwoPi * 0.5 * hz / rate_);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    double white = double(x) / 2147483648.0 - 1.0;
    double high = white - low - damping * band;
    band += f * high;
    low += f * band;
    samples_[i] += gain * env.At(t, length) * static_cast<float>(band);
  }
  return *this;
}

float SynthBuffer::Peak() const {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::abs(s));
  return peak;
}

SynthBuffer& SynthBuffer::Normalize(float peak) {
  float p = Peak();
  if (p <= 0) return *this;
  float k = peak / p;
  for (float& s : samples_) s *= k;
  return *this;
}

SynthBuffer& SynthBuffer::SoftClip() {
  for (float& s : samples_) s = std::tanh(s);
  return *this;
}

}  // namespace eng
