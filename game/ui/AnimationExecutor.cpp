/*
 * Turns the settings of an asset into one tween on a target object. Each Play does nothing without
 * a target or asset, sets any starting pose, then has BeginPlay kill this executor's last sequence
 * and open a new one; a wobble may restart its kept sequence instead. The sequence and last target
 * stay in the base class for the next Play and the Stop methods. The tweens hold the raw target
 * pointer, so the target must outlive them or have them killed first.
 */
#include "game/ui/AnimationExecutor.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace qm {

using eng::EaseType;
using eng::GameObject;
using eng::Vector3;

namespace {
eng::TweenManager& TweensOf(GameObject& o) { return o.scene().engine().tweens(); }
auto ScaleGet(GameObject* o) {
  return [o] { return o->transform.localScale; };
}
auto ScaleSet(GameObject* o) {
  return [o](Vector3 v) { o->transform.localScale = v; };
}
}  // namespace

AnimationExecutor::AnimationExecutor(std::shared_ptr<const ProgramAnimation> anim, std::function<void()> onComplete)
    : animation(std::move(anim)), OnComplete(std::move(onComplete)) {}

// A play keeps running on its own after its executor is gone: its tweens hold
// copies of what they need, never the executor.
AnimationExecutor::~AnimationExecutor() = default;

void AnimationExecutor::KillPlay() {
  if (sequence.IsActive()) sequence.Kill();
  sequence = {};
}

eng::Sequence AnimationExecutor::BeginPlay(GameObject& target, bool withCompletion) {
  KillPlay();
  // Not cleared when the play ends, so a later Stop still reaches the object; the pointer must be
  // valid then too.
  transform = &target;
  sequence = TweensOf(target).NewSequence().SetTarget(&target);
  if (withCompletion && OnComplete) sequence.OnComplete(OnComplete);
  return sequence;
}

// --- Fall ------------------------------------------------------------------------

FallAnimationExecutor::FallAnimationExecutor(std::shared_ptr<const FallAnimation> asset,
                                             std::function<void()> onComplete)
    : AnimationExecutor(asset, std::move(onComplete)), asset_(std::move(asset)) {}

void FallAnimationExecutor::Play(GameObject* target) {
  if (!target || !asset_) return;
  // Lifting again from mid-air would land the target above its cell.
  if (sequence.IsActive()) sequence.Complete();
  const float h = asset_->height;
  // Read only after the previous fall has landed. With a height of 2 and a rest y of 5 the target
  // is lifted to 7, and the relative -2 brings it back to 5.
  Vector3 p = target->Position();
  p.y += h;
  target->SetPosition(p);
  auto seq = BeginPlay(*target);
  seq.Append(TweensOf(*target)
                 .By([target] { return target->Position().y; },
                     [target](float y) {
                       // Reads the position again at each step, so a change of x or z during the
                       // fall is kept.
                       Vector3 q = target->Position();
                       q.y = y;
                       target->SetPosition(q);
                     },
                     -h, FallAnimation::FALL_TIME)
                 .SetEase(EaseType::OutBounce));
}

// --- Jump ------------------------------------------------------------------------

JumpAnimationExecutor::JumpAnimationExecutor(std::shared_ptr<const JumpAnimation> asset,
                                             std::function<void()> onComplete)
    : AnimationExecutor(asset, std::move(onComplete)), asset_(std::move(asset)) {}

void JumpAnimationExecutor::Play(GameObject* target) {
  if (!target || !asset_) return;
  auto seq = BeginPlay(*target);
  seq.Append(TweensOf(*target).Punch([target] { return target->transform.localPosition; },
                                     [target](Vector3 v) { target->transform.localPosition = v; }, asset_->target,
                                     asset_->duration, 5, 0.3f));
}

// --- Scale -----------------------------------------------------------------------

ScaleAnimationExecutor::ScaleAnimationExecutor(std::shared_ptr<const ScaleAnimation> asset,
                                               std::function<void()> onComplete)
    : AnimationExecutor(asset, std::move(onComplete)), asset_(std::move(asset)) {
  if (asset_) scale = asset_->scale;
}

void ScaleAnimationExecutor::Play(GameObject* target) {
  if (!target || !asset_) return;
  // A value written to the public field before Play is lost here; one written afterwards is what
  // Stop applies.
  scale = asset_->scale;
  if (asset_->startScale.Length() > 0) target->transform.localScale = asset_->startScale;
  auto seq = BeginPlay(*target);
  seq.Append(TweensOf(*target).To(ScaleGet(target), ScaleSet(target), scale, asset_->time));
}

void ScaleAnimationExecutor::Stop() {
  if (!transform) return;
  // This also completes tweens that other executors run on the same object, so the scale is
  // written last to win over whatever they leave.
  TweensOf(*transform).Complete(transform);
  transform->transform.localScale = scale;
}

// --- Wobble ----------------------------------------------------------------------

WobbleAnimationExecutor::WobbleAnimationExecutor(std::shared_ptr<const WobbleAnimation> asset,
                                                 std::function<void()> onComplete)
    : AnimationExecutor(asset, std::move(onComplete)), asset_(std::move(asset)) {
  if (asset_) scaleBase = asset_->scaleBase;
}

void WobbleAnimationExecutor::Play(GameObject* target) {
  if (!target || !asset_) return;
  scaleBase = asset_->scaleBase;
  // Without this reset, a wobble that cuts into a running punch would start from a swollen scale.
  target->transform.localScale = scaleBase;
  // The kept sequence is reused only for the same target, with the punch values and callback it
  // was built with.
  if (transform == target && sequence.IsActive()) {
    sequence.Restart();
    return;
  }
  auto seq = BeginPlay(*target);
  // Keeps the sequence alive after it finishes, which the restart above depends on.
  seq.SetAutoKill(false);
  seq.Append(TweensOf(*target).Punch(ScaleGet(target), ScaleSet(target), asset_->scale, asset_->duration, 5, 0.3f));
}

void WobbleAnimationExecutor::Stop() {
  // Paused and not killed, so the next Play can restart it; the scale may be mid-punch and is put
  // back by hand.
  if (sequence.IsActive()) sequence.Pause();
  if (transform) transform->transform.localScale = scaleBase;
}

}  // namespace qm
