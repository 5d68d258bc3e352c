#pragma once
// A sound effect: its clips (one is picked at random per play), the designer's
// pitch variation (kept, not applied) and how many plays of it may sound at
// once. The game makes its own effects: GameSounds hands their recipes to the
// engine's sound device, which synthesises them when it needs the samples, so
// the game ships no audio files and a start does not wait for them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"

namespace qm {

struct SoundFX {
  std::string name;
  std::vector<eng::AudioClipId> variations;
  float pitchVariation = 0;
  int32_t maxSimultaneous = 1;
};

// The game's effects. Each has a few variations at slightly different pitches so
// that repeated merges and taps do not sound mechanical.
class GameSounds {
 public:
  SoundFX merge;      // a soft pop when two elements merge
  SoundFX landing;    // a thud when a crate lands on the field
  SoundFX crateOpen;  // a chime when a crate opens
  SoundFX click;      // a button click
  SoundFX rocket;     // the whoosh of an element's rocket
  SoundFX move;       // a soft slide when an element moves to another cell
  SoundFX destroy;    // a falling puff when an element is thrown away

  // Gives every effect's recipes to `device` (it makes them when it needs them).
  // Without a device the effects exist with no clips (nothing sounds).
  static GameSounds Make(eng::IAudioDevice* device);
  // Gives the clips back to the device.
  void Release(eng::IAudioDevice* device);

  // The effect of that name ("merge", "landing", "crate_open", "click", "rocket",
  // "move", "destroy"), or nullptr.
  const SoundFX* Find(std::string_view name) const;

  // The recipes; `pitch` scales every frequency.
  static eng::SynthBuffer Pop(float pitch = 1);
  static eng::SynthBuffer Thud(float pitch = 1);
  static eng::SynthBuffer Chime(float pitch = 1);
  static eng::SynthBuffer Click(float pitch = 1);
  static eng::SynthBuffer Whoosh(float pitch = 1);
  static eng::SynthBuffer Slide(float pitch = 1);
  static eng::SynthBuffer Puff(float pitch = 1);

  static constexpr int SAMPLE_RATE = 44100;
};

}  // namespace qm
