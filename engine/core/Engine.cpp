/*
 * Steps both scenes, the current one and the persistent one, through a fixed frame order, and
 * passes them the application notices. Clock and input move first, so components, timers and
 * tweens work from the same frame time; destroyed objects are freed only after both late updates.
 * Preference commits are paced by real time here, while losing focus, pausing and quitting flush
 * directly.
 */
#include "engine/core/Engine.h"

#include "engine/render/Camera.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace eng {

Engine::Engine() : scheduler_(std::make_unique<Scheduler>(time)), tweens_(std::make_unique<TweenManager>(time)) {}

Engine::~Engine() {
  // Every scene goes while the services its components let go of in OnDestroy
  // (overlays, input, tweens) still stand: the members below `scenes` die first.
  scenes.UnloadCurrent();
  scenes.Persistent().Shutdown();
  tweens_->Clear();
}

Camera* Engine::MainCamera() {
  // The remembered camera is checked before reuse, so hiding or destroying it brings a fresh
  // search, which may find none.
  if (cameraCache_ && !cameraCache_->gameObject().destroyed() && cameraCache_->IsActiveAndEnabled())
    return cameraCache_;
  cameraCache_ = scenes.FindObjectOfType<Camera>();
  return cameraCache_;
}

void Engine::SetScreen(const Screen& s) {
  if (s == screen) return;
  screen = s;
  if (onScreenChanged) onScreenChanged();
}

void Engine::OnSceneUnloading(Scene&) {
  // Timers and tweens of the old scene would reach objects that are about to go.
  cameraCache_ = nullptr;
  input.Reset();
  scheduler_->Clear();
  tweens_->Clear();
}

namespace {
template <class F>
void BroadcastAll(SceneManager& scenes, F&& f) {
  if (Scene* s = scenes.Current()) s->Broadcast(f);
  scenes.Persistent().Broadcast(f);
}
}  // namespace

void Engine::NotifyFocus(bool hasFocus) {
  BroadcastAll(scenes, [&](Component& c) { c.OnApplicationFocus(hasFocus); });
  if (!hasFocus && prefs) prefs->Flush();
}

void Engine::NotifyPause(bool paused) {
  BroadcastAll(scenes, [&](Component& c) { c.OnApplicationPause(paused); });
  if (paused && prefs) prefs->Flush();
}

void Engine::NotifyQuit() {
  BroadcastAll(scenes, [&](Component& c) { c.OnApplicationQuit(); });
  if (prefs) prefs->Flush();
}

void Engine::Frame(double realDelta) {
  time.Advance(realDelta);
  input.Dispatch(*this);
  if (Scene* s = scenes.Current()) s->Update();
  scenes.Persistent().Update();
  scheduler_->Update(time);
  tweens_->Update(time);
  if (Scene* s = scenes.Current()) s->LateUpdate();
  scenes.Persistent().LateUpdate();
  if (Scene* s = scenes.Current()) s->CollectDestroyed();
  scenes.Persistent().CollectDestroyed();
  EndFrameCommit();
  input.ClearFrameEdges();
  scenes.ApplyPending();
}

void Engine::EndFrameCommit() {
  if (!prefs) return;
  if (commitInterval <= 0 || !realNow) {
    prefs->EndFrame();
    return;
  }
  double now = realNow();
  // With an interval of 1/60, a commit at 10.000 holds back a frame at 10.010 and lets one at
  // 10.017 through. A clock that went backwards commits at once instead of waiting to catch up.
  if (committedOnce_ && now - lastCommit_ < commitInterval && now >= lastCommit_) return;
  prefs->EndFrame();
  lastCommit_ = now;
  committedOnce_ = true;
}

void Engine::CommitNow() {
  if (!prefs) return;
  prefs->EndFrame();
  // Restarts the interval, so the next frame does not commit again straight away.
  if (realNow) lastCommit_ = realNow();
  committedOnce_ = true;
}

}  // namespace eng
