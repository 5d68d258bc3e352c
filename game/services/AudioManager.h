#pragma once
// The sound-effect player. It keeps a small set of players (voices of the
// engine's sound device), three made at once and more when all are busy, and
// remembers which effect each played last, so that an effect can limit how
// many of its plays overlap. The sound switch is saved by the save store when
// it is toggled.
#include <cstddef>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "game/core/EventManager.h"
#include "game/services/SoundFX.h"

namespace qm {

class AudioManager {
 public:
  static constexpr int INITIAL_PLAYERS = 3;

  // `device` may be null (no sound device): the players exist and stay silent.
  AudioManager(qm::EventManager* eventManager, eng::IAudioDevice* device);
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  bool enabled = true;  // sound on
  qm::EventManager* eventManager;

  // Plays one of the effect's variations. Nothing for a missing effect or with
  // sound off. Counts the players now playing this effect: more than its
  // maxSimultaneous, and the first of them starts over; otherwise a free player
  // (a new one when all are busy) plays it.
  void PlaySoundFX(const SoundFX* sound);
  // Flips `enabled` and raises GameEvent_OPTIONS_AUDIO_TOGGLE.
  void ToggleEnabled();

  // The game's synthesised effects (made at construction).
  const GameSounds& Sounds() const { return sounds_; }

  size_t PlayerCount() const { return _audioSources.size(); }
  bool IsPlaying(size_t player) const;
  // The effect the player played last (nullptr for none).
  const SoundFX* PlayedBy(size_t player) const;
  eng::AudioVoiceId VoiceOf(size_t player) const;

 private:
  struct Player {
    eng::AudioVoiceId voice = -1;
    const SoundFX* sound = nullptr;  // what it played last (the sound registry of this player)
  };
  Player& CreatePlayer();
  bool Playing(const Player& p) const;

  eng::IAudioDevice* device_;
  std::vector<Player> _audioSources;
  GameSounds sounds_;
};

}  // namespace qm
