#include "game/services/SoundFX.h"

namespace qm {

using eng::Envelope;
using eng::SynthBuffer;
using eng::Wave;

namespace {
// The length of each recipe's buffer: a clip's length is known before it is made.
constexpr double kPopSeconds = 0.16;
constexpr double kThudSeconds = 0.3;
constexpr double kChimeSeconds = 0.9;
constexpr double kClickSeconds = 0.04;
constexpr double kWhooshSeconds = 0.75;
constexpr double kSlideSeconds = 0.14;
constexpr double kPuffSeconds = 0.35;
}  // namespace

SynthBuffer GameSounds::Pop(float p) {
  // A bubble: a sine that jumps up quickly, a little body underneath, a tiny click of air.
  SynthBuffer b(kPopSeconds, SAMPLE_RATE);
  b.Tone(0, 0.14, 360 * p, 980 * p, 0.8f, Envelope{0.002, 0.004, 0.032, 0.03});
  b.Tone(0, 0.12, 190 * p, 150 * p, 0.3f, Envelope{0.002, 0, 0.03, 0.03});
  b.Noise(0, 0.03, 2600 * p, 1800 * p, 0.25f, Envelope{0.0005, 0, 0.005, 0.01}, 1.2, 7);
  b.Normalize(0.6f);
  return b;
}

SynthBuffer GameSounds::Thud(float p) {
  // A crate on soft ground: a low falling tone, a dull burst of noise and a faint wooden knock.
  SynthBuffer b(kThudSeconds, SAMPLE_RATE);
  b.Tone(0, 0.28, 125 * p, 48 * p, 0.9f, Envelope{0.002, 0.01, 0.07, 0.05});
  b.Noise(0, 0.14, 420 * p, 160 * p, 0.8f, Envelope{0.001, 0, 0.03, 0.03}, 0.8, 11);
  b.Tone(0.002, 0.07, 330 * p, 260 * p, 0.22f, Envelope{0.001, 0, 0.014, 0.02}, Wave::Triangle);
  b.SoftClip();
  b.Normalize(0.7f);
  return b;
}

SynthBuffer GameSounds::Chime(float p) {
  // Two bell notes a fifth apart; each note has the inharmonic partials of a small bell,
  // the upper ones dying away sooner.
  SynthBuffer b(kChimeSeconds, SAMPLE_RATE);
  const double notes[] = {1318.5 * p, 1975.5 * p};
  for (int i = 0; i < 2; ++i) {
    double t0 = 0.09 * i, f = notes[i], len = 0.8 - t0;
    float g = i == 0 ? 0.7f : 0.6f;
    b.Tone(t0, len, f, f, g, Envelope{0.002, 0, 0.28, 0.12});
    b.Tone(t0, len, f * 2.76, f * 2.76, g * 0.28f, Envelope{0.001, 0, 0.09, 0.06});
    b.Tone(t0, len, f * 5.40, f * 5.40, g * 0.12f, Envelope{0.001, 0, 0.04, 0.03});
    b.Tone(t0, len, f * 0.5, f * 0.5, g * 0.15f, Envelope{0.004, 0, 0.35, 0.12});
  }
  b.Normalize(0.5f);
  return b;
}

SynthBuffer GameSounds::Click(float p) {
  // A light tick: a very short band of noise over a brief high tone.
  SynthBuffer b(kClickSeconds, SAMPLE_RATE);
  b.Noise(0, 0.015, 4200 * p, 2600 * p, 0.9f, Envelope{0.0003, 0, 0.003, 0.004}, 1.5, 3);
  b.Tone(0, 0.035, 1900 * p, 1500 * p, 0.35f, Envelope{0.0005, 0, 0.006, 0.01});
  b.Normalize(0.55f);
  return b;
}

SynthBuffer GameSounds::Whoosh(float p) {
  // Air rushing past: two bands of noise that sweep up and swell in and out, and a low rumble.
  SynthBuffer b(kWhooshSeconds, SAMPLE_RATE);
  Envelope swell{0.28, 0.06, 0.16, 0.22};
  b.Noise(0, 0.72, 320 * p, 2400 * p, 1.0f, swell, 1.4, 21);
  b.Noise(0.03, 0.69, 700 * p, 3800 * p, 0.5f, swell, 2.0, 22);
  b.Tone(0, 0.7, 65 * p, 110 * p, 0.12f, Envelope{0.2, 0.1, 0.2, 0.2});
  b.SoftClip();
  b.Normalize(0.6f);
  return b;
}

SynthBuffer GameSounds::Slide(float p) {
  // A pebble pushed over sand: a short rising band of noise and a faint tone under it.
  SynthBuffer b(kSlideSeconds, SAMPLE_RATE);
  b.Noise(0, 0.12, 900 * p, 2200 * p, 0.7f, Envelope{0.01, 0.01, 0.04, 0.03}, 1.1, 31);
  b.Tone(0, 0.1, 420 * p, 560 * p, 0.2f, Envelope{0.005, 0, 0.03, 0.03}, Wave::Triangle);
  b.Normalize(0.45f);
  return b;
}

SynthBuffer GameSounds::Puff(float p) {
  // Something blown away: a falling tone and a burst of breathy noise that sinks with it.
  SynthBuffer b(kPuffSeconds, SAMPLE_RATE);
  b.Tone(0, 0.3, 620 * p, 180 * p, 0.6f, Envelope{0.003, 0.01, 0.08, 0.06}, Wave::Triangle);
  b.Noise(0, 0.25, 3000 * p, 600 * p, 0.6f, Envelope{0.002, 0, 0.06, 0.05}, 0.9, 41);
  b.SoftClip();
  b.Normalize(0.55f);
  return b;
}

namespace {
// One variation of an effect, synthesised when the device needs its samples.
void Add(eng::IAudioDevice* device, SoundFX& fx, double seconds, SynthBuffer (*recipe)(float), float pitch) {
  eng::ClipRecipe r;
  r.count = SynthBuffer::SampleCount(seconds, GameSounds::SAMPLE_RATE);
  r.sampleRate = GameSounds::SAMPLE_RATE;
  r.make = [recipe, pitch] { return recipe(pitch).samples(); };
  eng::AudioClipId id = device->LoadClipLater(std::move(r));
  if (id >= 0) fx.variations.push_back(id);
}
}  // namespace

GameSounds GameSounds::Make(eng::IAudioDevice* device) {
  GameSounds s;
  s.merge.name = "merge";
  s.landing.name = "landing";
  s.crateOpen.name = "crate_open";
  s.click.name = "click";
  s.rocket.name = "rocket";
  s.move.name = "move";
  s.destroy.name = "destroy";
  s.move.pitchVariation = 0.05f;
  s.merge.pitchVariation = 0.06f;
  s.landing.pitchVariation = 0.05f;
  s.click.pitchVariation = 0.04f;
  if (!device) return s;
  for (float p : {0.95f, 1.0f, 1.06f}) Add(device, s.merge, kPopSeconds, &Pop, p);
  for (float p : {0.96f, 1.04f}) Add(device, s.landing, kThudSeconds, &Thud, p);
  Add(device, s.crateOpen, kChimeSeconds, &Chime, 1);
  for (float p : {0.97f, 1.03f}) Add(device, s.click, kClickSeconds, &Click, p);
  Add(device, s.rocket, kWhooshSeconds, &Whoosh, 1);
  for (float p : {0.97f, 1.04f}) Add(device, s.move, kSlideSeconds, &Slide, p);
  Add(device, s.destroy, kPuffSeconds, &Puff, 1);
  return s;
}

void GameSounds::Release(eng::IAudioDevice* device) {
  for (SoundFX* fx : {&merge, &landing, &crateOpen, &click, &rocket, &move, &destroy}) {
    if (device)
      for (eng::AudioClipId id : fx->variations) device->ReleaseClip(id);
    fx->variations.clear();
  }
}

const SoundFX* GameSounds::Find(std::string_view name) const {
  for (const SoundFX* fx : {&merge, &landing, &crateOpen, &click, &rocket, &move, &destroy})
    if (fx->name == name) return fx;
  return nullptr;
}

}  // namespace qm
