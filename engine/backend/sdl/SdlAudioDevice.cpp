/*
 * Plays mono clips through an SDL audio device: loading turns samples into floats at the device's
 * rate, and SDL's audio thread pulls mixed output through Callback. Clips and voices are indexes
 * into vectors that the callback doesn't touch, so those vectors need no lock but must be used
 * from one thread. The mixer is shared with the callback, so calls from outside it hold the device
 * lock. Play ties the two together: it fetches or synthesises the clip's samples, remembers clip
 * and volume for Restart, then hands the samples to the mixer.
 */
#include "engine/backend/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kWorker = false;  // the page's build has no threads: made at the first play
#else
constexpr bool kWorker = true;
#endif

// Mono float samples at `from` Hz turned into mono float samples at `to` Hz.
std::vector<float> ToRate(std::vector<float> samples, int from, int to) {
  if (from == to || samples.empty()) return samples;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, from, AUDIO_F32SYS, 1, to) <= 0) return samples;
  size_t bytes = samples.size() * sizeof(float);
  // SDL converts in place, so the buffer must hold the largest intermediate size, rounded up to
  // whole floats: 1000 samples are 4000 bytes, and with a len_mult of 2 that needs 2000 floats.
  std::vector<float> buffer((bytes * size_t(std::max(1, cvt.len_mult)) + sizeof(float) - 1) / sizeof(float));
  std::memcpy(buffer.data(), samples.data(), bytes);
  cvt.len = static_cast<int>(bytes);
  cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
  if (SDL_ConvertAudio(&cvt) != 0) return samples;
  // len_cvt is the converted size in bytes; the spare room behind it must not be played.
  buffer.resize(size_t(cvt.len_cvt) / sizeof(float));
  return buffer;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() : deferred_(kWorker) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;  // SDL converts to what the hardware takes
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = d.get();
  // Rate and channel count may differ from the request, but the format may not, which lets
  // Callback treat the stream as floats.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (d->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  d->freq_ = have.freq;
  d->channels_ = have.channels;
  // SDL opens devices paused, so freq_ and channels_ are set before the first mix.
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closed in the body because members are destroyed after it, and the callback uses mixer_.
  SDL_CloseAudioDevice(device_);  // the callback has run for the last time
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int len) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  // From bytes to frames: 4096 bytes in stereo are 1024 floats, so 512 frames.
  size_t frames = size_t(len) / sizeof(float) / size_t(std::max(1, d->channels_));
  d->mixer_.Mix(reinterpret_cast<float*>(stream), frames, d->channels_);
}

AudioClipId SdlAudioDevice::LoadClip(const float* samples, size_t count, int sampleRate) {
  // The cap of 2^26 samples keeps the byte count at 2^28 or less, which fits the int that ToRate
  // gives SDL.
  if (!samples || count == 0 || sampleRate <= 0 || count > (1u << 26)) return -1;
  Clip clip;
  clip.samples = std::make_shared<const std::vector<float>>(ToRate(std::vector<float>(samples, samples + count),
                                                                    sampleRate, freq_));
  clip.seconds = double(count) / sampleRate;
  clips_.push_back(std::move(clip));
  return static_cast<AudioClipId>(clips_.size() - 1);
}

AudioClipId SdlAudioDevice::LoadClipLater(ClipRecipe recipe) {
  if (recipe.count == 0 || recipe.count > (1u << 26) || recipe.sampleRate <= 0 || !recipe.make) return -1;
  Clip clip;
  // Read before the recipe is moved into the job below; the length is thus known before any sample
  // exists.
  clip.seconds = double(recipe.count) / recipe.sampleRate;
  clip.recipe = deferred_.Add([r = std::move(recipe), to = freq_] {
    std::vector<float> samples = r.make();
    // Padded with silence or cut to the promised count, so the sound matches the duration already
    // given out.
    samples.resize(r.count, 0.f);
    return ToRate(std::move(samples), r.sampleRate, to);
  });
  clips_.push_back(std::move(clip));
  return static_cast<AudioClipId>(clips_.size() - 1);
}

// Takes a deferred result once, then drops the job and keeps the samples in the clip. The id must
// already be valid.
VoiceMixer::Samples SdlAudioDevice::SamplesOf(AudioClipId c) {
  Clip& clip = clips_[c];
  if (!clip.samples && clip.recipe != SIZE_MAX) {
    clip.samples = deferred_.Get(clip.recipe);
    deferred_.Drop(clip.recipe);
    clip.recipe = SIZE_MAX;
  }
  return clip.samples;
}

bool SdlAudioDevice::ClipMade(AudioClipId c) const {
  if (!ValidClip(c)) return false;
  return clips_[c].samples || (clips_[c].recipe != SIZE_MAX && deferred_.Ready(clips_[c].recipe));
}

double SdlAudioDevice::ClipDuration(AudioClipId clip) const { return ValidClip(clip) ? clips_[clip].seconds : 0; }

void SdlAudioDevice::ReleaseClip(AudioClipId c) {
  if (!ValidClip(c)) return;
  Clip& clip = clips_[c];
  SDL_LockAudioDevice(device_);
  if (clip.samples) mixer_.StopPlaying(clip.samples.get());
  SDL_UnlockAudioDevice(device_);
  if (clip.recipe != SIZE_MAX) deferred_.Drop(clip.recipe);
  clip = Clip{};
  // The slot stays marked and is not reused, so an old id cannot reach a newer clip.
  clip.released = true;
  for (auto& last : lastClip_)
    if (last == c) last = -1;
}

// Reuses the lowest freed slot before growing: with voices 0 to 2 and 1 released, the next is 1.
// Only growth resizes the mixer.
AudioVoiceId SdlAudioDevice::CreateVoice() {
  for (size_t i = 0; i < free_.size(); ++i)
    if (free_[i]) {
      free_[i] = false;
      lastClip_[i] = -1;
      volume_[i] = 1;
      return static_cast<AudioVoiceId>(i);
    }
  lastClip_.push_back(-1);
  volume_.push_back(1);
  free_.push_back(false);
  SDL_LockAudioDevice(device_);
  mixer_.Resize(lastClip_.size());
  SDL_UnlockAudioDevice(device_);
  return static_cast<AudioVoiceId>(lastClip_.size() - 1);
}

int SdlAudioDevice::VoiceCount() const {
  return static_cast<int>(std::count(free_.begin(), free_.end(), false));
}

void SdlAudioDevice::ReleaseVoice(AudioVoiceId voice) {
  if (!ValidVoice(voice)) return;
  // Must come before the slot is marked free, since Stop ignores a voice that is not valid.
  Stop(voice);
  free_[voice] = true;
  lastClip_[voice] = -1;
}

bool SdlAudioDevice::Play(AudioVoiceId voice, AudioClipId clip, float volume) {
  if (!ValidVoice(voice) || !ValidClip(clip)) return false;
  VoiceMixer::Samples samples = SamplesOf(clip);  // outside the lock: this may synthesise
  if (!samples || samples->empty()) return false;
  lastClip_[voice] = clip;
  volume_[voice] = std::clamp(volume, 0.f, 1.f);
  SDL_LockAudioDevice(device_);
  mixer_.Play(size_t(voice), std::move(samples), volume_[voice]);
  SDL_UnlockAudioDevice(device_);
  return true;
}

bool SdlAudioDevice::Restart(AudioVoiceId voice) {
  // A voice that has not played, or whose clip was released, holds -1 here and fails the check.
  if (!ValidVoice(voice) || !ValidClip(lastClip_[voice])) return false;
  return Play(voice, lastClip_[voice], volume_[voice]);
}

bool SdlAudioDevice::IsPlaying(AudioVoiceId voice) const {
  if (!ValidVoice(voice)) return false;
  SDL_LockAudioDevice(device_);
  bool playing = mixer_.IsPlaying(size_t(voice));
  SDL_UnlockAudioDevice(device_);
  return playing;
}

void SdlAudioDevice::Stop(AudioVoiceId voice) {
  if (!ValidVoice(voice)) return;
  SDL_LockAudioDevice(device_);
  mixer_.Stop(size_t(voice));
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::StopAll() {
  SDL_LockAudioDevice(device_);
  mixer_.StopAll();
  SDL_UnlockAudioDevice(device_);
}

}  // namespace eng
