#pragma once
// Handles to tweens and sequences made by a TweenManager. A handle is a small
// value (manager + id) that goes inert when its tween ends, so keeping one after
// the tween finished or was killed is safe. Setters chain:
//   tm.To(get, set, 1.0f, 0.2f).SetEase(EaseType::OutBack).SetDelay(0.1f).OnComplete(done);
// Handles must not outlive their manager.
#include <cstdint>
#include <functional>

#include "engine/time/Time.h"
#include "engine/tween/Ease.h"

namespace eng {

class TweenManager;
class Tween;
namespace detail {
class TweenNode;
}

// How a tween with several loops plays them: from the start each time, back and
// forth, or each loop continuing from where the previous one ended.
enum class LoopType { Restart, Yoyo, Incremental };

using TweenCallback = std::function<void()>;

// Settings and controls shared by tweens and sequences. `Self` is the handle type
// the setters return, so chains keep their type.
template <class Self>
class TweenControls {
 public:
  // --- Settings. Timing settings (delay, loops, time kind, time scale) only take
  // effect before the tween has started and are refused (with a log line) on a
  // tween inside a sequence, whose place in the sequence they would change.
  Self SetEase(EaseType ease, float p1 = kEaseDefault, float p2 = kEaseDefault) const;
  // A custom curve from progress [0, 1] to eased progress (0 -> 0, 1 -> 1 expected).
  Self SetEase(std::function<float(float)> curve) const;
  // Seconds to wait before the first loop (not repeated by loops).
  Self SetDelay(float seconds) const;
  // Number of loops; any negative number loops without end, 0 counts as 1.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // Game time (scaled, frozen while paused) or real time. Game is the default.
  Self SetUpdate(TimeKind kind) const;
  // Key for TweenManager::Kill/Complete/Pause/Play by target.
  Self SetTarget(const void* target) const;
  // For value tweens: the end value is an offset from the start value.
  Self SetRelative(bool relative = true) const;
  // With false, a finished tween stays alive (complete, not playing) until killed,
  // so it can be restarted. True by default.
  Self SetAutoKill(bool autoKill) const;
  // Speed factor on the tween's clock (negative counts as 0).
  Self SetTimeScale(float scale) const;

  // --- Callbacks (one of each; setting again replaces).
  Self OnStart(TweenCallback cb) const;         // once, when the delay is over
  Self OnUpdate(TweenCallback cb) const;        // after every step that applied a value
  Self OnStepComplete(TweenCallback cb) const;  // at the end of every loop
  Self OnComplete(TweenCallback cb) const;      // once, when the last loop ended or on Complete
  Self OnKill(TweenCallback cb) const;          // once, when the tween dies (after OnComplete)

  // --- Controls. From inside the tween's own callbacks Complete and Restart take
  // effect as soon as the callback returns; Kill takes effect at once. On a tween
  // inside a sequence, Kill silences it (the rest of the sequence plays on) and
  // the other controls are refused with a log line (the sequence drives it).
  void Kill(bool complete = false) const;
  // Jumps to the end (the end of the current loop for an endless tween), fires
  // OnComplete once, then dies unless auto-kill is off.
  void Complete() const;
  void Pause() const;
  void Play() const;
  // Back to the very start (delay included), start values re-applied, playing.
  void Restart() const;

  bool IsActive() const;    // alive (not killed, not finished-and-removed)
  bool IsPlaying() const;   // active, not paused, not complete
  bool IsComplete() const;  // has reached its end (only seen with auto-kill off)
  // Seconds the tween has run, its delay included (for a tween inside a sequence:
  // its position in its own time line).
  double Elapsed() const;
  // Length of one loop, or of all loops (infinity when endless); delay excluded.
  double Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  const void* Target() const;

  explicit operator bool() const { return IsActive(); }
  uint64_t Id() const { return id_; }
  TweenManager* Manager() const { return manager_; }

 protected:
  TweenControls() = default;
  TweenControls(TweenManager* manager, uint64_t id) : manager_(manager), id_(id) {}
  detail::TweenNode* Node() const;
  Self Me() const { return static_cast<const Self&>(*this); }

  TweenManager* manager_ = nullptr;
  uint64_t id_ = 0;
};

// A value tween (or an empty wait).
class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;

 private:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* manager, uint64_t id) : TweenControls(manager, id) {}
};

// A time line of tweens and callbacks. Items can only be added before the
// sequence starts playing (the first Update after its creation starts it), and
// only tweens that have not started yet and are in no other sequence can join;
// a refused item is logged. An endless tween joins as a single loop. Tweens
// inside a sequence run on the sequence's clock (its SetUpdate and time scale);
// their own delays and loops stay part of their place on the time line.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;

  // Adds `tween` at the end of the time line.
  Sequence Append(const Tween& tween) const;
  Sequence Append(const Sequence& sequence) const { return Append(Tween(sequence)); }
  // Adds `tween` at the start time of the tween added last (Append, Join or Insert;
  // 0 when there is none), so the two play together.
  Sequence Join(const Tween& tween) const;
  Sequence Join(const Sequence& sequence) const { return Join(Tween(sequence)); }
  // Adds `tween` at `seconds` from the start of the time line.
  Sequence Insert(float seconds, const Tween& tween) const;
  Sequence Insert(float seconds, const Sequence& sequence) const { return Insert(seconds, Tween(sequence)); }
  // Lengthens the time line by `seconds` of nothing.
  Sequence AppendInterval(float seconds) const;
  // Calls `cb` when the play reaches the end of the time line as it is now.
  Sequence AppendCallback(TweenCallback cb) const;
  // Calls `cb` when the play reaches `seconds`.
  Sequence InsertCallback(float seconds, TweenCallback cb) const;

  operator Tween() const { return Tween(manager_, id_); }

 private:
  friend class TweenManager;
  Sequence(TweenManager* manager, uint64_t id) : TweenControls(manager, id) {}
  Sequence AddTween(int mode, double at, const Tween& tween) const;
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace eng
