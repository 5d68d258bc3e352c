/*
 * Plays sound effects through a growing list of players, each tied to one device voice.
 * PlaySoundFX scans the list to count overlaps and find a free player, and calls CreatePlayer when
 * there is none. Without a device no player ever counts as playing, so the list stays at its
 * initial size.
 */
#include "game/services/AudioManager.h"

#include "engine/log/Log.h"
#include "game/economy/MyRandom.h"

namespace qm {

AudioManager::AudioManager(qm::EventManager* events, eng::IAudioDevice* device)
    : eventManager(events), device_(device) {
  _audioSources.reserve(INITIAL_PLAYERS);
  for (int i = 0; i < INITIAL_PLAYERS; ++i) CreatePlayer();
  sounds_ = GameSounds::Make(device_);
  if (!device_) eng::Log::Trace("AUDIO MANAGER: no sound device, sound effects are silent");
}

// Voices are released before the sounds, so no voice of this manager is left when the sound data
// goes.
AudioManager::~AudioManager() {
  if (!device_) return;
  for (auto& p : _audioSources)
    if (p.voice >= 0) device_->ReleaseVoice(p.voice);
  sounds_.Release(device_);
}

// The returned reference is valid only until the next call, since growing the vector can move its
// players.
AudioManager::Player& AudioManager::CreatePlayer() {
  Player p;
  if (device_) p.voice = device_->CreateVoice();
  _audioSources.push_back(p);
  return _audioSources.back();
}

bool AudioManager::Playing(const Player& p) const { return device_ && p.voice >= 0 && device_->IsPlaying(p.voice); }

void AudioManager::PlaySoundFX(const SoundFX* sound) {
  if (!sound || !enabled) return;
  eng::Log::Trace("AUDIO: " + (sound->name.empty() ? std::string("(unnamed)") : sound->name));
  int playingThis = 0;
  Player* firstPlayingThis = nullptr;
  Player* idle = nullptr;
  for (auto& p : _audioSources) {
    bool playing = Playing(p);
    // Effects are told apart by address, so a copy of a SoundFX counts as another effect, and an
    // effect must stay at its address while players remember it.
    if (playing && p.sound == sound) {
      ++playingThis;
      if (!firstPlayingThis) firstPlayingThis = &p;
    }
    if (!playing) idle = &p;  // the last idle one found
  }
  // The comparison is strict: with maxSimultaneous 1, a first and a second play overlap, and the
  // third finds two playing and restarts the first in list order.
  if (playingThis > sound->maxSimultaneous) {
    if (firstPlayingThis && device_) device_->Restart(firstPlayingThis->voice);
    return;
  }
  Player& player = idle ? *idle : CreatePlayer();
  // Recorded before the silent exits below, so PlayedBy reports the effect even without a device
  // or variations.
  player.sound = sound;
  if (sound->variations.empty() || !device_ || player.voice < 0) return;
  int pick = sound->variations.size() == 1
                 ? 0
                 : MyRandom::GetRandom("sound_fx", 0, static_cast<int32_t>(sound->variations.size()));
  device_->Play(player.voice, sound->variations[static_cast<size_t>(pick)]);
}

// The flag changes before the event, so listeners read the new state. Effects already playing run
// on, because only PlaySoundFX checks the flag.
void AudioManager::ToggleEnabled() {
  enabled = !enabled;
  if (eventManager) eventManager->TriggerEvent(GameEvent_OPTIONS_AUDIO_TOGGLE);
}

bool AudioManager::IsPlaying(size_t player) const {
  return player < _audioSources.size() && Playing(_audioSources[player]);
}

const SoundFX* AudioManager::PlayedBy(size_t player) const {
  return player < _audioSources.size() ? _audioSources[player].sound : nullptr;
}

eng::AudioVoiceId AudioManager::VoiceOf(size_t player) const {
  return player < _audioSources.size() ? _audioSources[player].voice : -1;
}

}  // namespace qm
