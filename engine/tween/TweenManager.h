#pragma once
// The engine's tween engine: one per engine, updated once per frame after the
// clocks advanced. It animates values through getter/setter functions (floats,
// 2-D and 3-D vectors, colours), with eases, delays, loops, sequences, punches
// and jumps, on game time or real time, and kills or completes tweens by target.
//
// Timing: a tween's clock starts when it is made; the first Update after that
// starts it (after its delay) and captures its start value through the getter.
// Tweens made inside tween callbacks during Update start with the next Update.
// A killed tween never calls its setter or callbacks again (OnKill is the last).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace eng {

namespace detail {
class TweenNode;
class SequenceNode;
}  // namespace detail

class TweenManager {
 public:
  using FloatGetter = std::function<float()>;
  using FloatSetter = std::function<void(float)>;
  using Vector2Getter = std::function<Vector2()>;
  using Vector2Setter = std::function<void(Vector2)>;
  using Vector3Getter = std::function<Vector3()>;
  using Vector3Setter = std::function<void(Vector3)>;
  using ColorGetter = std::function<Color()>;
  using ColorSetter = std::function<void(Color)>;

  // Without a clock the manager learns it from the first Update; a tween made
  // before that runs its first step with that frame's delta.
  TweenManager();
  explicit TweenManager(const FrameClock& clock);
  ~TweenManager();  // drops every tween without calling anything
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween by its clock's time since its last step.
  void Update(const FrameClock& clock);

  // --- Value tweens. Default ease: DefaultEase() (OutQuad unless changed).
  // To: from the value the getter gives at the start to `end`.
  Tween To(FloatGetter get, FloatSetter set, float end, float duration);
  Tween To(Vector2Getter get, Vector2Setter set, Vector2 end, float duration);
  Tween To(Vector3Getter get, Vector3Setter set, Vector3 end, float duration);
  Tween To(ColorGetter get, ColorSetter set, Color end, float duration);
  // By: from the start value to start + `amount` (a relative To).
  Tween By(FloatGetter get, FloatSetter set, float amount, float duration);
  Tween By(Vector2Getter get, Vector2Setter set, Vector2 amount, float duration);
  Tween By(Vector3Getter get, Vector3Setter set, Vector3 amount, float duration);
  Tween By(ColorGetter get, ColorSetter set, Color amount, float duration);
  // FromTo: from `from` to `to`, no getter needed (`from` is applied when it starts).
  Tween FromTo(FloatSetter set, float from, float to, float duration);
  Tween FromTo(Vector2Setter set, Vector2 from, Vector2 to, float duration);
  Tween FromTo(Vector3Setter set, Vector3 from, Vector3 to, float duration);
  Tween FromTo(ColorSetter set, Color from, Color to, float duration);

  // Punch: the value shakes around its start value, first towards start + `punch`,
  // `vibrato` swings in all, each swing back past the start reaching `elasticity`
  // (0..1) of the one before, and ends exactly on the start value. Ease: Linear.
  Tween Punch(FloatGetter get, FloatSetter set, float punch, float duration, int vibrato = 10,
              float elasticity = 1.0f);
  Tween Punch(Vector2Getter get, Vector2Setter set, Vector2 punch, float duration, int vibrato = 10,
              float elasticity = 1.0f);
  Tween Punch(Vector3Getter get, Vector3Setter set, Vector3 punch, float duration, int vibrato = 10,
              float elasticity = 1.0f);

  // Jump: moves to `end` (an offset with SetRelative) while hopping `jumps` times,
  // each hop a parabola `height` high along +y (a negative height hops along -y);
  // ends exactly on `end`. The ease shapes the travel, not the hops. Ease: Linear.
  Tween Jump(Vector2Getter get, Vector2Setter set, Vector2 end, float height, int jumps, float duration);
  Tween Jump(Vector3Getter get, Vector3Setter set, Vector3 end, float height, int jumps, float duration);

  // An empty tween of `seconds`: for OnComplete, or as a gap in a sequence.
  Tween Wait(float seconds);

  // A new, empty sequence (ease Linear over the whole time line).
  Sequence NewSequence();

  // --- By target (a null target matches nothing). Each returns how many tweens it hit.
  // Kills the tweens with this target; with `complete`, each jumps to its end and
  // fires OnComplete first. A tween with this target inside a sequence of another
  // target is silenced (killed inside the sequence, never completed), so the
  // target is not touched any more while the sequence goes on.
  int Kill(const void* target, bool complete = false);
  // Completes the top-level tweens with this target.
  int Complete(const void* target);
  int Pause(const void* target);
  int Play(const void* target);
  // Whether a live tween (top level or inside a sequence) has this target.
  bool IsTweening(const void* target) const;
  int KillAll(bool complete = false);
  // Drops every tween without calling anything (not even OnKill): for shutting
  // down after the objects the callbacks refer to are gone.
  void Clear();

  // Number of live top-level tweens and sequences.
  size_t ActiveCount() const;

  void SetDefaultEase(EaseType ease) { defaultEase_ = ease; }
  EaseType DefaultEase() const { return defaultEase_; }

 private:
  template <class S>
  friend class TweenControls;
  friend class Sequence;

  struct Slot {
    detail::TweenNode* node = nullptr;
    uint32_t generation = 1;
  };

  detail::TweenNode* Find(uint64_t id) const;
  uint64_t Register(std::unique_ptr<detail::TweenNode> node);
  template <class T, class Getter, class Setter>
  Tween MakeValue(int mode, Getter get, Setter set, T end, T from, float duration, bool relative);
  template <class T, class Getter, class Setter>
  Tween MakePunch(Getter get, Setter set, T punch, float duration, int vibrato, float elasticity);
  template <class T, class Getter, class Setter>
  Tween MakeJump(Getter get, Setter set, T end, float height, int jumps, float duration);

  double NowFor(TimeKind kind) const;
  // Operations on a top-level node, safe to call from the node's own callbacks.
  void KillRoot(detail::TweenNode* node, bool complete);
  void CompleteRoot(detail::TweenNode* node);
  void RestartRoot(detail::TweenNode* node);
  void DoComplete(detail::TweenNode* node);
  void Settle(detail::TweenNode* node);
  void MarkKilled(detail::TweenNode* node);
  bool AddToSequence(detail::SequenceNode* seq, const Tween& child, int mode, double at);
  void Compact();
  // A resting top-level tween (paused or complete) may move again: the next
  // Update looks at it.
  void Wake(detail::TweenNode* node);
  void ReleaseSlot(uint64_t id);
  void ReleaseTree(detail::TweenNode* node);

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<detail::TweenNode>> live_;  // top level, in order of making
  // Beside each live_ entry: 1 once Update found it resting (paused or
  // complete, its clock reset), so later Updates pass it by without touching
  // it, until something that can make it move again wakes it.
  std::vector<uint8_t> resting_;
  const FrameClock* clock_ = nullptr;
  int depth_ = 0;  // > 0 while tween code (and so possibly a callback) runs
  bool dirty_ = false;
  EaseType defaultEase_ = EaseType::OutQuad;
};

}  // namespace eng
