#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace eng {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  d->freq_ = freq;
  d->format_ = format;
  d->channels_ = channels;
  Mix_AllocateChannels(0);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  Mix_HaltChannel(-1);
  Mix_AllocateChannels(0);
  for (auto& c : clips_)
    if (c->chunk) Mix_FreeChunk(c->chunk);  // the samples belong to the clip, not the chunk
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioClipId SdlAudioDevice::LoadClip(const float* samples, size_t count, int sampleRate) {
  if (!samples || count == 0 || sampleRate <= 0 || count > (1u << 26)) return -1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, sampleRate, format_, static_cast<Uint8>(channels_), freq_) < 0)
    return -1;
  auto clip = std::make_unique<Clip>();
  size_t bytes = count * sizeof(float);
  clip->pcm.resize(bytes * std::max(1, cvt.len_mult));
  std::memcpy(clip->pcm.data(), samples, bytes);
  if (cvt.needed) {
    cvt.len = static_cast<int>(bytes);
    cvt.buf = clip->pcm.data();
    if (SDL_ConvertAudio(&cvt) != 0) return -1;
    clip->pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    clip->pcm.resize(bytes);
  }
  int frame = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
  if (frame <= 0) return -1;
  clip->pcm.resize(clip->pcm.size() / frame * frame);
  if (clip->pcm.empty()) return -1;
  clip->chunk = Mix_QuickLoad_RAW(clip->pcm.data(), static_cast<Uint32>(clip->pcm.size()));
  if (!clip->chunk) return -1;
  clip->seconds = double(count) / sampleRate;
  clips_.push_back(std::move(clip));
  return static_cast<AudioClipId>(clips_.size() - 1);
}

double SdlAudioDevice::ClipDuration(AudioClipId clip) const { return ValidClip(clip) ? clips_[clip]->seconds : 0; }

void SdlAudioDevice::ReleaseClip(AudioClipId clip) {
  if (!ValidClip(clip)) return;
  Mix_FreeChunk(clips_[clip]->chunk);  // halts the channels playing it
  clips_[clip]->chunk = nullptr;
  clips_[clip]->pcm = {};
  for (auto& c : lastClip_)
    if (c == clip) c = -1;
}

AudioVoiceId SdlAudioDevice::CreateVoice() {
  for (size_t i = 0; i < free_.size(); ++i)
    if (free_[i]) {
      free_[i] = false;
      lastClip_[i] = -1;
      volume_[i] = 1;
      return static_cast<AudioVoiceId>(i);
    }
  int n = static_cast<int>(lastClip_.size()) + 1;
  if (Mix_AllocateChannels(n) != n) return -1;
  lastClip_.push_back(-1);
  volume_.push_back(1);
  free_.push_back(false);
  return n - 1;
}

int SdlAudioDevice::VoiceCount() const {
  int n = 0;
  for (bool f : free_)
    if (!f) ++n;
  return n;
}

void SdlAudioDevice::ReleaseVoice(AudioVoiceId voice) {
  if (!ValidVoice(voice)) return;
  Mix_HaltChannel(voice);
  free_[voice] = true;
  lastClip_[voice] = -1;
}

bool SdlAudioDevice::Play(AudioVoiceId voice, AudioClipId clip, float volume) {
  if (!ValidVoice(voice) || !ValidClip(clip)) return false;
  lastClip_[voice] = clip;
  volume_[voice] = std::clamp(volume, 0.f, 1.f);
  Mix_Volume(voice, static_cast<int>(volume_[voice] * MIX_MAX_VOLUME + 0.5f));
  return Mix_PlayChannel(voice, clips_[clip]->chunk, 0) == voice;
}

bool SdlAudioDevice::Restart(AudioVoiceId voice) {
  if (!ValidVoice(voice) || !ValidClip(lastClip_[voice])) return false;
  return Mix_PlayChannel(voice, clips_[lastClip_[voice]]->chunk, 0) == voice;
}

bool SdlAudioDevice::IsPlaying(AudioVoiceId voice) const { return ValidVoice(voice) && Mix_Playing(voice) != 0; }

void SdlAudioDevice::Stop(AudioVoiceId voice) {
  if (ValidVoice(voice)) Mix_HaltChannel(voice);
}

void SdlAudioDevice::StopAll() {
  if (!lastClip_.empty()) Mix_HaltChannel(-1);
}

}  // namespace eng
