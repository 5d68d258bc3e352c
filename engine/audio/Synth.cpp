/*
 * Builds mono sounds by adding layers into one float buffer: Tone runs an oscillator and Noise a
 * filtered random stream, each shaped by an envelope and a gliding frequency. Both get their
 * sample range from Span and add to what is already there, so layers may overlap and their sum may
 * pass 1. Normalize and SoftClip work on the whole buffer and so belong after the layers they are
 * meant to cover.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// sin(2 pi phase) for phase in [0, 1): folded to [-pi/2, pi/2] and a ninth-order
// polynomial (error below 4e-6, far under anything audible), much cheaper than std::sin.
float FastSine(double phase) {
  // Phase 0.4 gives x = 2.513, folded to 0.628, whose sine is the same 0.588; phase 0.9 gives
  // 5.655, shifted to -0.628.
  double x = kTwoPi * phase;  // [0, 2 pi)
  if (x > 1.5 * 3.141592653589793)
    x -= kTwoPi;  // (-pi/2, 0]
  else if (x > 0.5 * 3.141592653589793)
    x = 3.141592653589793 - x;  // [-pi/2, pi/2]
  double x2 = x * x;
  return static_cast<float>(x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880))))));
}

float Oscillator(Wave wave, double phase) {  // phase in cycles, [0, 1)
  switch (wave) {
    case Wave::Sine:
      return FastSine(phase);
    case Wave::Triangle:
      // Rises from -1 at phase 0 to 1 at 0.5 and falls back, crossing zero at 0.25 and 0.75.
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.f : -1.f;
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
  }
  return 0;
}

}  // namespace

// Steps an envelope sample by sample (the same curve as Envelope::At, without an
// exp() per sample).
class EnvelopeRunner {
 public:
  // The envelope is kept by reference and must outlive the runner. fall_ is the decay over one
  // sample: with decay 0.5 at 100 Hz it is exp(-1/50), about 0.98, which reaches 1/e after 50
  // samples.
  EnvelopeRunner(const Envelope& e, double length, int rate)
      : e_(e), length_(length), dt_(1.0 / rate),
        fall_(e.decay > 0 ? std::exp(-1.0 / (e.decay * rate)) : 1.0) {}
  float Next() {
    double t = t_;
    t_ += dt_;
    if (t < 0 || t >= length_) return 0;
    double level;
    if (e_.attack > 0 && t < e_.attack) {
      level = t / e_.attack;
    } else if (t < e_.attack + e_.hold) {
      level = 1;
    } else {
      // The first decay sample is exactly 1 even if the hold ended between two samples, so the
      // curve may lag Envelope::At by less than one sample.
      level = decayLevel_;
      decayLevel_ *= fall_;
    }
    double left = length_ - t;
    if (e_.release > 0 && left < e_.release) level *= left / e_.release;
    return static_cast<float>(level);
  }

 private:
  const Envelope& e_;
  double length_, dt_, fall_;
  double t_ = 0;
  double decayLevel_ = 1;
};

// Steps an exponential glide from `from` to `to` over `samples` samples.
class GlideRunner {
 public:
  // A constant ratio needs both ends positive; otherwise the glide is linear, and with no samples
  // it stays at `from`. From 440 to 880 over 1000 samples, the value at sample 500 is about 622,
  // not 660.
  GlideRunner(double from, double to, double samples) : value_(from) {
    if (from > 0 && to > 0 && samples > 0) {
      ratio_ = std::pow(to / from, 1.0 / samples);
    } else {
      linear_ = true;
      step_ = samples > 0 ? (to - from) / samples : 0;
    }
  }
  double Next() {
    double v = value_;
    if (linear_)
      value_ += step_;
    else
      value_ *= ratio_;
    return v;
  }

 private:
  double value_;
  double ratio_ = 1, step_ = 0;
  bool linear_ = false;
};

float Envelope::At(double t, double length) const {
  if (t < 0 || t >= length) return 0;
  double level;
  if (attack > 0 && t < attack) {
    level = t / attack;
  } else if (t < attack + hold) {
    level = 1;
  } else {
    double after = t - attack - hold;
    // With decay 0.5, a point 0.5 s past the hold has level 0.368; without a decay the level stays
    // 1 until the release.
    level = decay > 0 ? std::exp(-after / decay) : 1;
  }
  double left = length - t;
  // The release scales whatever level the other stages gave, so it also works when it overlaps the
  // attack or hold.
  if (release > 0 && left < release) level *= left / release;
  return static_cast<float>(level);
}

SynthBuffer::SynthBuffer(double seconds, int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100) {
  samples_.assign(SampleCount(seconds, rate_), 0.f);
}

size_t SynthBuffer::SampleCount(double seconds, int sampleRate) {
  // Fractions of a sample are cut off and a negative length counts as zero.
  return static_cast<size_t>(std::max(0.0, seconds) * (sampleRate > 0 ? sampleRate : 44100));
}

// Gives the half-open range [first, last), clamped to the buffer: start 0.5 and length 0.25 at
// 44100 Hz give 22050 to 33075. The end comes from the unclamped start, so a negative start
// shortens the range instead of shifting it.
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
  EnvelopeRunner level(env, length, rate_);
  GlideRunner step(fromHz / rate_, toHz / rate_, length * rate_);  // cycles per sample
  double phase = 0;
  for (size_t i = first; i < last; ++i) {
    samples_[i] += gain * level.Next() * Oscillator(wave, phase);
    phase += step.Next();
    // Keeps the phase in the range Oscillator expects; floor also wraps negative steps, so -0.25
    // becomes 0.75.
    if (phase >= 1 || phase < 0) phase -= std::floor(phase);
  }
  return *this;
}

SynthBuffer& SynthBuffer::Noise(double start, double length, double fromHz, double toHz, float gain,
                                const Envelope& env, double q, uint32_t seed) {
  size_t first, last;
  Span(start, length, first, last);
  // A xorshift generator never leaves zero, so a zero seed is replaced. Equal seeds give equal
  // noise.
  uint32_t x = seed ? seed : 0x9e3779b9u;
  EnvelopeRunner level(env, length, rate_);
  GlideRunner centre(fromHz, toHz, length * rate_);
  // Chamberlin state-variable filter, band-pass output; its tuning follows the
  // glide every few samples.
  double low = 0, band = 0, f = 0;
  // The floor on q avoids a division by zero and a negative damping; a higher q damps less and
  // narrows the band.
  double damping = 1.0 / std::max(0.1, q);
  double nyquistSafe = rate_ / 6.0;  // the filter stays stable below about fs/6
  for (size_t i = first; i < last; ++i) {
    double hz = centre.Next();
    // The first pass has i equal to first, so f is set before its first use. At 44100 Hz, 1000 Hz
    // gives about 0.142, and the cap of 7350 Hz gives 1.
    if (((i - first) & 15) == 0) f = 2 * std::sin(kTwoPi * 0.5 * std::min(nyquistSafe, hz) / rate_);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Maps the 32-bit value to [-1, 1).
    double white = double(x) / 2147483648.0 - 1.0;
    // The order matters: high uses the previous low and band, and low then uses the band just
    // updated.
    double high = white - low - damping * band;
    band += f * high;
    low += f * band;
    samples_[i] += gain * level.Next() * static_cast<float>(band);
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
  // A silent or empty buffer has no peak to scale by and is left as it is.
  if (p <= 0) return *this;
  // Scales up as well as down: a peak of 0.25 with a target of 0.8 gives a factor of 3.2.
  float k = peak / p;
  for (float& s : samples_) s *= k;
  return *this;
}

SynthBuffer& SynthBuffer::SoftClip() {
  // Quiet samples pass almost unchanged while loud ones bend towards 1: 0.1 stays about 0.1, 1
  // becomes 0.76 and 2 becomes 0.96. A buffer normalized to 1 beforehand therefore peaks at 0.76
  // afterwards.
  for (float& s : samples_) s = std::tanh(s);
  return *this;
}

}  // namespace eng
