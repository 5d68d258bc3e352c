#pragma once
// Inside of the tween engine (not for game code): the play head of one tween or
// sequence, the value tweens and the sequence time line. TweenManager owns the
// nodes; handles reach them by id.
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace eng {
class TweenManager;

namespace detail {

// Runs a callback so that it may replace or clear itself, and so that an
// exception is logged instead of unwinding through the tween engine.
void InvokeGuarded(std::function<void()>& fn);
// Logs a setter or getter that threw.
void LogAccessorFailure(const char* what);

class TweenNode {
 public:
  enum class Kind { Value, Sequence };

  explicit TweenNode(Kind kind) : nodeKind(kind) {}
  virtual ~TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  const Kind nodeKind;
  TweenManager* manager = nullptr;
  uint64_t id = 0;
  TweenNode* parent = nullptr;

  // Settings.
  double delay = 0;
  double duration = 0;
  int loops = 1;  // negative: endless
  LoopType loopType = LoopType::Restart;
  EaseType ease = EaseType::Linear;
  float easeP1 = kEaseDefault;
  float easeP2 = kEaseDefault;
  std::function<float(float)> customEase;
  TimeKind timeKind = TimeKind::Game;
  const void* target = nullptr;
  double timeScale = 1;
  bool autoKill = true;
  bool relative = false;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Play head: delay part, then loop index and position inside the loop.
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool paused = false;
  double delayPos = 0;
  int64_t loop = 0;
  double pos = 0;
  double played = 0;  // top level: seconds run, delay included
  double lastNow = std::numeric_limits<double>::quiet_NaN();
  int64_t inheritedIncrement = 0;  // loops added by enclosing incremental sequences
  size_t liveIndex = 0;  // top level: its place in the manager's list

  // Top level only: re-entrancy guards for calls made from the tween's own callbacks.
  int busy = 0;
  int silent = 0;
  bool completing = false;
  bool pendingComplete = false;
  bool pendingRestart = false;
  bool pendingKill = false;

  bool Endless() const { return loops < 0; }
  double LoopsLength() const;  // duration * loops (infinity when endless)
  double SpanLength() const { return delay + LoopsLength(); }
  double SpanTime() const;
  TweenNode* Root();
  const TweenNode* Root() const;
  // Killed itself or inside a killed sequence: must never touch its target again.
  bool Dead() const;
  float EaseAt(double f) const;

  // Moves the play head forward by dt seconds (+infinity: to the end of the last loop).
  void AdvanceBy(double dt);
  // Moves the play head to t seconds from the start of its span (used by sequences,
  // both ways).
  void GotoSpan(double t);
  // Back to the very start; the start values are shown again, no callbacks fire.
  void Rewind();
  // Plays to the end of the current loop and completes (Complete of an endless tween).
  void FinishCurrentLoop();
  // Marks the play head as started, captures start values and fires OnStart.
  void DoStart();
  // Calls a callback unless the tree is being moved silently; false when the
  // tween died meanwhile.
  bool Fire(TweenCallback& cb);

  virtual void Startup() = 0;
  // Applies the state of loop `loop` at `pos` seconds into it.
  virtual void RenderTo(int64_t loop, double pos) = 0;
  // A new loop begins at position 0 (after the previous one ended at its end).
  virtual void BeginLoop(int64_t /*loop*/) {}
  // Applies the start state (after the play head was put back to 0).
  virtual void RewindContent() = 0;
  virtual void SetInheritedIncrement(int64_t increment) { inheritedIncrement = increment; }
  // Calls fn for every node inside this one (not this one), depth first.
  virtual void ForEachDescendant(const std::function<void(TweenNode&)>& /*fn*/) {}

 private:
  void MoveBack(double t);
  void Finish();
};

// Arithmetic for the tweened value types.
inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) { return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t)}; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) {
  return {TweenLerp(a.x, b.x, t), TweenLerp(a.y, b.y, t), TweenLerp(a.z, b.z, t)};
}
inline Color TweenLerp(Color a, Color b, float t) {
  return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t), TweenLerp(a.a, b.a, t)};
}
inline float TweenAdd(float a, float b) { return a + b; }
inline Vector2 TweenAdd(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 TweenAdd(Vector3 a, Vector3 b) { return a + b; }
inline Color TweenAdd(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float TweenScale(float a, float s) { return a * s; }
inline Vector2 TweenScale(Vector2 a, float s) { return a * s; }
inline Vector3 TweenScale(Vector3 a, float s) { return a * s; }
inline Color TweenScale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline float TweenSub(float a, float b) { return a - b; }
inline Vector2 TweenSub(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 TweenSub(Vector3 a, Vector3 b) { return a - b; }
inline Color TweenSub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline bool TweenFinite(float a) { return std::isfinite(a); }
inline bool TweenFinite(Vector2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }
inline bool TweenFinite(Vector3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
inline bool TweenFinite(Color a) {
  return std::isfinite(a.r) && std::isfinite(a.g) && std::isfinite(a.b) && std::isfinite(a.a);
}
template <class T>
T TweenUp(float height);
template <>
inline Vector2 TweenUp<Vector2>(float height) { return {0, height}; }
template <>
inline Vector3 TweenUp<Vector3>(float height) { return {0, height, 0}; }

// A tween of one value of type T through a getter and a setter.
template <class T>
class ValueTween final : public TweenNode {
 public:
  enum class Mode { To, FromTo, Punch, Jump };

  ValueTween() : TweenNode(Kind::Value) {}

  Mode mode = Mode::To;
  std::function<T()> getter;
  std::function<void(T)> setter;
  T endValue{};   // To/FromTo/Jump: end (or offset when relative); Punch: punch vector
  T fromValue{};  // FromTo: start
  int vibrato = 10;
  float elasticity = 1;
  float jumpHeight = 0;
  int jumps = 1;
  T start{};
  T end{};

  void Startup() override {
    if (mode == Mode::FromTo) {
      start = fromValue;
    } else if (getter) {
      try {
        start = getter();
      } catch (const std::exception& e) {
        LogAccessorFailure(e.what());
        start = T{};
      } catch (...) {
        LogAccessorFailure("unknown exception");
        start = T{};
      }
      if (!TweenFinite(start)) {
        LogAccessorFailure("the getter gave a value that is not a finite number; 0 used");
        start = T{};
      }
    }
    if (mode == Mode::Punch) {
      end = start;
    } else if (relative && mode != Mode::FromTo) {
      end = TweenAdd(start, endValue);
    } else {
      end = endValue;
    }
  }

  void RenderTo(int64_t atLoop, double atPos) override {
    if (Dead() || !setter) return;
    double f = duration > 0 ? atPos / duration : 1.0;
    if (loopType == LoopType::Yoyo && (atLoop % 2) != 0) f = 1.0 - f;
    const int64_t increment = inheritedIncrement + (loopType == LoopType::Incremental ? atLoop : 0);
    T value = Evaluate(f, increment);
    try {
      setter(value);
    } catch (const std::exception& e) {
      LogAccessorFailure(e.what());
    } catch (...) {
      LogAccessorFailure("unknown exception");
    }
  }

  void RewindContent() override { RenderTo(0, 0); }

 private:
  T Evaluate(double f, int64_t increment) const {
    const float e = EaseAt(f);
    if (mode == Mode::Punch) {
      const float offset = PunchOffset(e, vibrato, elasticity);
      return offset == 0.0f ? start : TweenAdd(start, TweenScale(endValue, offset));
    }
    T from = start;
    T to = end;
    if (increment != 0) {
      const T shift = TweenScale(TweenSub(end, start), static_cast<float>(increment));
      from = TweenAdd(start, shift);
      to = TweenAdd(end, shift);
    }
    T value = e == 1.0f ? to : (e == 0.0f ? from : TweenLerp(from, to, e));
    if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
      if (mode == Mode::Jump) {
        const float arc = JumpArc(static_cast<float>(f), jumps);
        if (arc != 0.0f) value = TweenAdd(value, TweenUp<T>(jumpHeight * arc));
      }
    }
    return value;
  }
};

// A time line of child tweens and callbacks.
class SequenceNode final : public TweenNode {
 public:
  struct Item {
    double at = 0;
    uint64_t order = 0;
    std::unique_ptr<TweenNode> child;  // null for a callback
    TweenCallback callback;
  };

  SequenceNode() : TweenNode(Kind::Sequence) {}

  std::vector<Item> items;  // sorted by (at, order)
  uint64_t nextOrder = 0;
  double lastTweenAt = 0;
  double seqPos = 0;       // last rendered position on the time line
  bool atLoopStart = true;  // a fresh pass starts at 0: items at 0 are still due

  void AddItem(double at, std::unique_ptr<TweenNode> child, TweenCallback callback);

  void Startup() override;
  void RenderTo(int64_t atLoop, double atPos) override;
  void BeginLoop(int64_t atLoop) override;
  void RewindContent() override;
  void SetInheritedIncrement(int64_t increment) override;
  void ForEachDescendant(const std::function<void(TweenNode&)>& fn) override;

 private:
  void RenderLine(double to);
  void RewindChildren();
};

}  // namespace detail
}  // namespace eng
