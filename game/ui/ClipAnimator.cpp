/*
 * Plays named sets of animation assets on numbered tracks and reports when each set has ended.
 * SetTrigger and SetAnimation both lead to Start, which stops what the track played, records a new
 * play with a count of pending assets and starts them. Each asset's completion lowers that count;
 * at zero the track is freed, the listeners are called and a looping clip starts again.
 */
#include "game/ui/ClipAnimator.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ProgramAnimation.h"

namespace qm {

ClipAnimator& ClipAnimator::AddTriggerClip(eng::GameObject& object, const std::string& name,
                                           const std::string& animationPath) {
  ClipAnimator* animator = object.GetComponent<ClipAnimator>();
  if (!animator) animator = &object.AddComponent<ClipAnimator>();
  Clip clip;
  // A missing asset still leaves a clip under this name; with no animations it ends, and is
  // announced, as soon as it is fired.
  if (auto a = ProgramAnimation::Load(object.scene().engine().data, animationPath)) clip.animations.push_back(std::move(a));
  animator->AddClip(name, std::move(clip));
  return *animator;
}

void ClipAnimator::SetTrigger(const std::string& name) {
  lastTrigger_ = name;
  auto it = triggerTrack_.find(name);
  int track = 0;
  if (it == triggerTrack_.end()) {
    // The first trigger name gets track -1, the second -2, so different triggers never replace
    // each other or a track set by number.
    track = -1 - static_cast<int>(triggerTrack_.size());
    triggerTrack_[name] = track;
  } else {
    track = it->second;
  }
  Start(track, name, false);
}

void ClipAnimator::SetAnimation(int track, const std::string& name, bool loop) {
  if (track < 0) track = 0;  // negative tracks belong to triggers
  Start(track, name, loop);
}

void ClipAnimator::ClearTrack(int track) {
  auto it = tracks_.find(track);
  if (it == tracks_.end()) return;
  std::string name = it->second.name;
  tracks_.erase(it);
  StopClip(name);
}

std::string ClipAnimator::TrackAnimation(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? std::string() : it->second.name;
}

void ClipAnimator::StopClip(const std::string& name) {
  auto c = clips.find(name);
  if (c == clips.end()) return;
  for (auto& a : c->second.animations)
    if (a) a->Stop();
}

void ClipAnimator::Start(int track, const std::string& name, bool loop) {
  auto c = clips.find(name);
  if (c == clips.end()) {
    eng::Log::Trace("ANIMATOR: " + gameObject().name() + " has no clip \"" + name + "\"");
    return;
  }
  // Whatever the track played stops first.
  if (auto old = tracks_.find(track); old != tracks_.end()) {
    // The name is copied because the erase destroys it. The entry goes before the stop, so a
    // completion caused by stopping finds no play and announces nothing.
    std::string oldName = old->second.name;
    tracks_.erase(old);
    StopClip(oldName);
  }
  const Clip& clip = c->second;
  eng::GameObject* target = clip.target ? clip.target : &gameObject();
  if (!clip.sprite.empty()) {
    if (auto* s = target->GetComponent<eng::SpriteRenderer>()) s->sprite = clip.sprite;
    else if (auto* i = target->GetComponent<eng::Image>()) i->sprite = clip.sprite;
  }
  Playing p;
  p.name = name;
  p.loop = loop;
  p.play = nextPlay_++;
  for (auto& a : clip.animations)
    if (a) ++p.pending;
  tracks_[track] = p;
  if (p.pending == 0) {
    // Nothing to wait for: the clip ends as it starts (and does not loop).
    tracks_.erase(track);
    ++completed_;
    // Listeners are called from a copy, since one may add or remove listeners while it runs.
    auto listeners = onClipComplete;
    for (auto& fn : listeners)
      if (fn) fn(name);
    return;
  }
  const uint64_t playId = p.play;
  std::weak_ptr<bool> alive = alive_;
  auto animations = clip.animations;  // the clip may be replaced while it plays
  // Running tweens can call this late. It checks that the animator still exists before touching
  // it, then that the track still holds the same play, so a leftover completion cannot end a newer
  // clip.
  auto finishOne = [this, alive, track, playId] {
    if (alive.expired()) return;
    auto it = tracks_.find(track);
    if (it == tracks_.end() || it->second.play != playId) return;
    if (--it->second.pending > 0) return;
    Playing done = it->second;
    tracks_.erase(it);
    ++completed_;
    auto listeners = onClipComplete;
    for (auto& fn : listeners)
      if (fn) fn(done.name);
    // A listener may have destroyed the animator or put another clip on this track; the loop then
    // gives way.
    if (done.loop && !alive.expired() && tracks_.find(track) == tracks_.end()) Start(track, done.name, true);
  };
  int refused = 0;
  for (auto& a : animations) {
    if (!a) continue;
    a->OnComplete = finishOne;
    a->Play(target);
    a->OnComplete = nullptr;  // the play keeps its own copy
    if (!a->IsPlaying()) ++refused;  // a target it cannot act on: nothing to wait for
  }
  // Loops of clips that cannot play would spin; they end once.
  if (refused > 0 && refused == p.pending) tracks_[track].loop = false;
  // Refused assets are counted off only after all have been started, so the clip cannot end
  // halfway through the loop above. With three assets and one refused, pending drops from 3 to 2
  // and the end waits for the other two.
  for (int i = 0; i < refused; ++i) finishOne();
}

void ClipAnimator::OnDestroy() {
  for (auto& [track, p] : tracks_) StopClip(p.name);
  tracks_.clear();
  // Makes callbacks still held by tweens return before they use this object.
  alive_.reset();
}

}  // namespace qm
