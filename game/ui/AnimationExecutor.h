#pragma once
// Executors let one animation asset drive many objects at once: each executor
// takes the designer-set values of its asset and keeps its own play (target,
// sequence, completion), so every element of the field can own a jump, a
// scale-up, a scale-down and a wobble built from the same assets, and build a
// fall for each landing.
//
//   auto wobble = std::make_unique<WobbleAnimationExecutor>(wobbleAsset, nullptr);
//   wobble->Play(&elementObject);   // ... later: wobble->Stop();
//
// A new play stops the tweens of the executor's previous play (a fall lands the
// previous fall first). The callback given at construction runs once at the end
// of each play that finishes. Tween targets are the played object (its GameObject).
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/ui/ProgramAnimation.h"

namespace eng {
class GameObject;
}

namespace qm {

class AnimationExecutor {
 public:
  AnimationExecutor(std::shared_ptr<const ProgramAnimation> animation, std::function<void()> onComplete);
  virtual ~AnimationExecutor();
  AnimationExecutor(const AnimationExecutor&) = delete;
  AnimationExecutor& operator=(const AnimationExecutor&) = delete;

  // The asset whose designer-set values this executor uses.
  std::shared_ptr<const ProgramAnimation> animation;
  eng::Sequence sequence;
  std::function<void()> OnComplete;
  eng::GameObject* transform = nullptr;  // the object of the current (or last) play

  // Plays on `target`; nothing for a missing target (or a missing asset).
  virtual void Play(eng::GameObject* target) = 0;
  bool IsPlaying() const { return sequence.IsPlaying(); }

 protected:
  // Kills the previous play and starts the sequence of a new one on `target`,
  // calling OnComplete at its end when `withCompletion`.
  eng::Sequence BeginPlay(eng::GameObject& target, bool withCompletion = true);
  void KillPlay();
};

// Drops the target from the asset's `height` with a bounce (0.5 s): it is lifted
// by `height` and falls by `height`. A play while the previous one still falls
// lands the previous one first (its callback runs), so the target never ends up
// in mid-air.
class FallAnimationExecutor : public AnimationExecutor {
 public:
  FallAnimationExecutor(std::shared_ptr<const FallAnimation> asset, std::function<void()> onComplete);
  void Play(eng::GameObject* target) override;

 private:
  std::shared_ptr<const FallAnimation> asset_;
};

// Punches the local position by the asset's `target` (vibrato 5, elasticity 0.3).
class JumpAnimationExecutor : public AnimationExecutor {
 public:
  JumpAnimationExecutor(std::shared_ptr<const JumpAnimation> asset, std::function<void()> onComplete);
  void Play(eng::GameObject* target) override;

 private:
  std::shared_ptr<const JumpAnimation> asset_;
};

// Scales to the asset's `scale` over its `time` (from `startScale` unless zero).
// Stop completes every tween on the target at once and sets its scale to `scale`.
class ScaleAnimationExecutor : public AnimationExecutor {
 public:
  ScaleAnimationExecutor(std::shared_ptr<const ScaleAnimation> asset, std::function<void()> onComplete);
  void Play(eng::GameObject* target) override;
  void Stop();

  eng::Vector3 scale{1, 1, 1};

 private:
  std::shared_ptr<const ScaleAnimation> asset_;
};

// Sets the scale to the asset's `scaleBase` and punches it by `scale` (vibrato
// 5, elasticity 0.3). Stop ends the punch and puts the scale back on `scaleBase`.
// The punch is kept for the next play on the same target, so a wobble at every
// payment allocates nothing; its owner kills the target's tweens when the
// target goes away.
class WobbleAnimationExecutor : public AnimationExecutor {
 public:
  WobbleAnimationExecutor(std::shared_ptr<const WobbleAnimation> asset, std::function<void()> onComplete);
  void Play(eng::GameObject* target) override;
  void Stop();

  eng::Vector3 scaleBase{1, 1, 1};

 private:
  std::shared_ptr<const WobbleAnimation> asset_;
};

}  // namespace qm
