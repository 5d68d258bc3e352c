/*
 * Runs tweens and sequences from creation to removal and implements the handles that control them.
 * The manager owns the top-level nodes in `live_`, and a handle holds only an id that `Find` turns
 * back into a node on every call, so a stale handle finds nothing. Once per frame `Update` turns
 * clock time into a step for each moving node, then `Settle` carries out the requests its
 * callbacks queued. Two counters make calls from callbacks workable: `depth_` keeps `Compact` from
 * freeing or shifting nodes while tween code runs, and a node's `busy` turns Complete and Restart
 * into pending flags. Killing therefore only marks a node, and its memory goes at a later
 * `Compact`. Adding a tween to a sequence moves its ownership out of `live_` into the sequence.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/Log.h"
#include "engine/tween/TweenNode.h"

namespace eng {

using detail::SequenceNode;
using detail::TweenNode;
using detail::ValueTween;

namespace {

// Step given to AdvanceBy to run a tween with a finite number of loops through to its end.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kAppend = 0;
constexpr int kJoin = 1;
constexpr int kInsert = 2;

// Negative input becomes 0 silently, while NaN and infinity are logged first. Durations and times
// are added up later, so one non-finite value would spoil every sum it entered.
double Seconds(float value, const char* what) {
  if (!std::isfinite(value)) {
    Log::Error(std::string("TWEEN: ") + what + " is not a finite number of seconds; 0 used");
    return 0;
  }
  return value < 0 ? 0 : static_cast<double>(value);
}

void Refuse(const char* what, const char* why) { Log::Error(std::string("TWEEN: ") + what + " refused: " + why); }

// Timing may only change on a live top-level tween that has not started yet.
bool CanChangeTiming(TweenNode* n, const char* what) {
  // A dead or unknown tween is ignored without a log line, since keeping a handle past the end is
  // allowed use.
  if (!n || n->Dead()) return false;
  if (n->parent) {
    Refuse(what, "the tween is inside a sequence");
    return false;
  }
  // `started` alone is not enough: a tween still waiting out its delay has already gathered
  // `played` time, and changing its delay or loops then would shift a time line in motion.
  if (n->started || n->played > 0 || n->delayPos > 0) {
    Refuse(what, "the tween has already started");
    return false;
  }
  return true;
}

// Weaker than CanChangeTiming: a running tween passes, and only one inside a sequence is refused.
bool IsTopLevel(TweenNode* n, const char* what) {
  if (!n || n->Dead()) return false;
  if (n->parent) {
    Refuse(what, "the tween is inside a sequence, which drives it");
    return false;
  }
  return true;
}

template <class T>
T FiniteOr(T value, const char* what) {
  if (detail::TweenFinite(value)) return value;
  Log::Error(std::string("TWEEN: ") + what + " is not a finite number; 0 used");
  return T{};
}

}  // namespace

// --- Manager -----------------------------------------------------------------

TweenManager::TweenManager() = default;
// Keeps the address, not a copy, so the clock must stay alive until an Update replaces it. With a
// clock known this early, tweens made before the first Update get a real `lastNow`.
TweenManager::TweenManager(const FrameClock& clock) : clock_(&clock) {}
TweenManager::~TweenManager() = default;

// The low 32 bits of an id are the slot index and the high 32 bits the slot's generation. Id
// 0x0000000200000005 means slot 5, generation 2; once that slot is released its generation is 3,
// so the old id yields nullptr even if another tween lives there. Id 0 belongs to default-made
// handles.
TweenNode* TweenManager::Find(uint64_t id) const {
  const uint64_t index = id & 0xffffffffu;
  const uint32_t generation = static_cast<uint32_t>(id >> 32);
  if (id == 0 || index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.generation == generation ? slot.node : nullptr;
}

// Takes ownership and gives the node its id. `live_` and `resting_` are parallel arrays, so both
// must grow together, and `liveIndex` must name the node's place in them.
uint64_t TweenManager::Register(std::unique_ptr<TweenNode> node) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  Slot& slot = slots_[index];
  slot.node = node.get();
  const uint64_t id = (static_cast<uint64_t>(slot.generation) << 32) | index;
  node->id = id;
  node->manager = this;
  // NaN while no clock is known; the first Update then uses the frame's delta instead of a
  // difference.
  node->lastNow = NowFor(node->timeKind);
  node->liveIndex = live_.size();
  live_.push_back(std::move(node));
  resting_.push_back(0);
  return id;
}

void TweenManager::ReleaseSlot(uint64_t id) {
  const uint64_t index = id & 0xffffffffu;
  if (index >= slots_.size()) return;
  Slot& slot = slots_[index];
  slot.node = nullptr;
  // The new generation makes every handle to the old tween inert. On overflow 0 is skipped,
  // because generation 0 with slot 0 would form id 0, the empty handle.
  if (++slot.generation == 0) slot.generation = 1;
  freeSlots_.push_back(static_cast<uint32_t>(index));
}

// Tweens inside a sequence were registered on their own before they joined and still hold slots.
// They are destroyed with the root, so their ids must be retired too, or Find would return
// dangling pointers.
void TweenManager::ReleaseTree(TweenNode* node) {
  ReleaseSlot(node->id);
  node->ForEachDescendant([this](TweenNode& n) { ReleaseSlot(n.id); });
}

double TweenManager::NowFor(TimeKind kind) const {
  return clock_ ? clock_->Now(kind) : std::numeric_limits<double>::quiet_NaN();
}

// Removes killed nodes and the empty places left by tweens that joined a sequence, keeping the
// order of the rest. With [A, empty, B killed, C] the result is [A, C], and C's `liveIndex`
// changes from 3 to 1. It waits while `depth_` is above 0, because loops further up the stack hold
// indices and raw node pointers.
void TweenManager::Compact() {
  if (!dirty_ || depth_ > 0) return;
  dirty_ = false;
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    std::unique_ptr<TweenNode>& p = live_[r];
    if (!p) continue;
    if (p->killed) {
      // Must come before the reset, as it walks the tree that the reset destroys.
      ReleaseTree(p.get());
      p.reset();
      continue;
    }
    if (w != r) {
      live_[w] = std::move(p);
      resting_[w] = resting_[r];
      live_[w]->liveIndex = w;
    }
    ++w;
  }
  live_.resize(w);
  resting_.resize(w);
}

// Clears the flag that makes Update skip a node. A tween in a sequence keeps an outdated
// `liveIndex` that may now belong to another node, hence the checks on the parent and on the
// pointer itself.
void TweenManager::Wake(TweenNode* node) {
  if (node->parent || node->liveIndex >= live_.size() || live_[node->liveIndex].get() != node) return;
  resting_[node->liveIndex] = 0;
}

void TweenManager::Update(const FrameClock& clock) {
  // A nested Update would step nodes that are in the middle of a step, so it is refused from any
  // callback that runs while `depth_` is raised.
  if (depth_ > 0) {
    Log::Error("TWEEN: Update called from inside tween code; ignored");
    return;
  }
  // Remembered so that tweens made or switched to another time kind after this call can read the
  // current time.
  clock_ = &clock;
  Compact();
  ++depth_;
  const size_t count = live_.size();  // tweens made during this Update wait for the next one
  for (size_t i = 0; i < count; ++i) {
    if (resting_[i]) continue;
    // Callbacks may add tweens and make `live_` reallocate. The node itself does not move, so this
    // pointer stays good, while `live_[i]` has to be read anew each round.
    TweenNode* t = live_[i].get();
    if (!t || t->killed) continue;
    if (t->paused || t->complete) {
      // Resting (a kept tween played to its end, or paused): when it moves again
      // it starts from that frame's delta, as if it had been followed all along.
      t->lastNow = std::numeric_limits<double>::quiet_NaN();
      resting_[i] = 1;
      continue;
    }
    const double now = clock.Now(t->timeKind);
    // With `lastNow` 2.0, a clock at 2.5 and a time scale of 2, the step is 0.5 * 2 = 1.0 second.
    double dt = std::isnan(t->lastNow) ? clock.Delta(t->timeKind) : now - t->lastNow;
    t->lastNow = now;
    // Written as a negated test so that NaN ends up as 0 as well as a clock that ran backwards.
    if (!(dt > 0)) dt = 0;
    dt *= t->timeScale;
    // A frozen clock moves nothing; only a tween without delay that has not
    // started yet starts on a frame of no time.
    if (!(dt > 0) && (t->started || t->delay > 0)) continue;
    // Counts delay time too, which is why a value above 0 marks a tween as begun even before its
    // delay is over.
    t->played += dt;
    // While `busy` is above 0, Complete and Restart on this tween from its own callbacks only set
    // pending flags; running them here would re-enter AdvanceBy halfway through a step. Settle
    // acts on the flags once the count is down again.
    ++t->busy;
    t->AdvanceBy(dt);
    --t->busy;
    Settle(t);
  }
  --depth_;
  Compact();
}

// Sets the flag before calling OnKill, so a Kill made inside that callback returns at the first
// line and OnKill runs once. The node stays allocated until Compact, which lets callers further up
// the stack still read `killed`.
void TweenManager::MarkKilled(TweenNode* node) {
  if (node->killed) return;
  node->killed = true;
  dirty_ = true;
  detail::InvokeGuarded(node->onKill);
}

// Runs the tween to its end, firing callbacks on the way. An endless tween has no end to advance
// to, so it finishes just its current loop.
void TweenManager::DoComplete(TweenNode* t) {
  if (t->killed || t->complete) return;
  ++depth_;
  ++t->busy;
  t->completing = true;
  if (t->Endless())
    t->FinishCurrentLoop();
  else
    t->AdvanceBy(kInfinity);
  t->completing = false;
  --t->busy;
  --depth_;
}

// Carries out what callbacks asked for while the tween was busy: restart first, then complete,
// then kill. Each restart or complete can run callbacks that queue more, so the flags are checked
// again, for at most 8 rounds, which stops a tween that keeps asking from hanging the frame.
void TweenManager::Settle(TweenNode* t) {
  for (int guard = 0; guard < 8 && !t->killed; ++guard) {
    if (t->pendingRestart) {
      t->pendingRestart = false;
      ++t->busy;
      t->Rewind();
      t->played = 0;
      t->paused = false;
      --t->busy;
      Wake(t);
      continue;
    }
    if (t->pendingComplete) {
      t->pendingComplete = false;
      DoComplete(t);
      continue;
    }
    // Handled last: Kill(true) from a callback sets both the complete and the kill flag, and
    // OnComplete has to run before OnKill.
    if (t->pendingKill) {
      t->pendingKill = false;
      MarkKilled(t);
    }
    break;
  }
  // A finished tween with auto-kill off passes through here alive, and the next Update puts it to
  // rest.
  if (!t->killed && t->complete && t->autoKill) MarkKilled(t);
}

void TweenManager::CompleteRoot(TweenNode* t) {
  if (t->killed) return;
  if (t->busy > 0) {
    t->pendingComplete = true;
    return;
  }
  ++depth_;
  DoComplete(t);
  Settle(t);
  --depth_;
}

// A plain kill takes effect at once even on a busy tween, because it only marks the node. With
// `complete` on a busy tween both steps are queued, to keep their order.
void TweenManager::KillRoot(TweenNode* t, bool complete) {
  if (t->killed) return;
  if (complete) {
    if (t->busy > 0) {
      t->pendingComplete = true;
      t->pendingKill = true;
      return;
    }
    ++depth_;
    DoComplete(t);
    Settle(t);
    --depth_;
  }
  // Does nothing if Settle already killed the tween through auto-kill; needed for one that has
  // auto-kill off.
  MarkKilled(t);
}

// Does at once what Settle does for a pending restart; keep the two in step. Wake is needed
// because a paused or finished tween may be resting, and Update would go on skipping it.
void TweenManager::RestartRoot(TweenNode* t) {
  if (t->killed) return;
  if (t->busy > 0) {
    t->pendingRestart = true;
    return;
  }
  ++depth_;
  ++t->busy;
  t->Rewind();
  t->played = 0;
  t->paused = false;
  --t->busy;
  Wake(t);
  Settle(t);
  --depth_;
}

// Shared builder for To, By and FromTo. Bad input is logged and replaced rather than refused, so
// the caller gets a live handle and its OnComplete can still fire. `mode` is a plain int because
// the Mode enum is nested in ValueTween and so differs for each T.
template <class T, class Getter, class Setter>
Tween TweenManager::MakeValue(int mode, Getter get, Setter set, T end, T from, float duration, bool relative) {
  auto node = std::make_unique<ValueTween<T>>();
  using Mode = typename ValueTween<T>::Mode;
  node->mode = static_cast<Mode>(mode);
  node->duration = Seconds(duration, "a tween's duration");
  node->ease = defaultEase_;
  node->relative = relative;
  node->endValue = FiniteOr(end, "a tween's end value");
  node->fromValue = FiniteOr(from, "a tween's start value");
  // Replacing a bad end value with 0 would send the object to the origin. An offset of 0 keeps it
  // in place instead: a value starting at 5 ends at 5 + 0 = 5.
  if (node->mode == Mode::To && !detail::TweenFinite(end)) {
    node->relative = true;  // hold the start value
    node->endValue = T{};
  }
  if (!set) Log::Error("TWEEN: a tween without a setter only keeps time");
  if (!get && node->mode != Mode::FromTo) {
    Log::Error("TWEEN: a tween without a getter holds its end value");
    get = [value = node->endValue] { return value; };
    node->relative = false;
  }
  node->getter = std::move(get);
  node->setter = std::move(set);
  return Tween(this, Register(std::move(node)));
}

// Uses linear ease rather than the manager's default. At least one vibration is kept, and
// elasticity is held to [0, 1]: 1.5 becomes 1, and so does NaN.
template <class T, class Getter, class Setter>
Tween TweenManager::MakePunch(Getter get, Setter set, T punch, float duration, int vibrato, float elasticity) {
  auto node = std::make_unique<ValueTween<T>>();
  node->mode = ValueTween<T>::Mode::Punch;
  node->duration = Seconds(duration, "a punch's duration");
  node->ease = EaseType::Linear;
  node->endValue = FiniteOr(punch, "a punch vector");
  node->vibrato = std::max(1, vibrato);
  node->elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
  if (!set) Log::Error("TWEEN: a punch without a setter only keeps time");
  if (!get) Log::Error("TWEEN: a punch without a getter shakes around 0");
  node->getter = std::move(get);
  node->setter = std::move(set);
  return Tween(this, Register(std::move(node)));
}

template <class T, class Getter, class Setter>
Tween TweenManager::MakeJump(Getter get, Setter set, T end, float height, int jumps, float duration) {
  auto node = std::make_unique<ValueTween<T>>();
  node->mode = ValueTween<T>::Mode::Jump;
  node->duration = Seconds(duration, "a jump's duration");
  node->ease = EaseType::Linear;
  node->endValue = FiniteOr(end, "a jump's end point");
  // A negative height is kept as given; only a non-finite one becomes 0.
  node->jumpHeight = std::isfinite(height) ? height : 0.0f;
  node->jumps = std::max(1, jumps);
  if (!set) Log::Error("TWEEN: a jump without a setter only keeps time");
  if (!get) Log::Error("TWEEN: a jump without a getter starts at 0");
  node->getter = std::move(get);
  node->setter = std::move(set);
  return Tween(this, Register(std::move(node)));
}

// Mode numbers of ValueTween<T>::Mode.
constexpr int kModeTo = 0;
// MakeValue casts these numbers to the enum without a check, so they must change together with its
// enumerators.
constexpr int kModeFromTo = 1;

Tween TweenManager::To(FloatGetter get, FloatSetter set, float end, float duration) {
  return MakeValue<float>(kModeTo, std::move(get), std::move(set), end, 0.0f, duration, false);
}
Tween TweenManager::To(Vector2Getter get, Vector2Setter set, Vector2 end, float duration) {
  return MakeValue<Vector2>(kModeTo, std::move(get), std::move(set), end, Vector2{}, duration, false);
}
Tween TweenManager::To(Vector3Getter get, Vector3Setter set, Vector3 end, float duration) {
  return MakeValue<Vector3>(kModeTo, std::move(get), std::move(set), end, Vector3{}, duration, false);
}
Tween TweenManager::To(ColorGetter get, ColorSetter set, Color end, float duration) {
  return MakeValue<Color>(kModeTo, std::move(get), std::move(set), end, Color{}, duration, false);
}
// By is To with `relative` set: the end value is an amount added to the start. SetRelative(false)
// before the start turns it into a plain To.
Tween TweenManager::By(FloatGetter get, FloatSetter set, float amount, float duration) {
  return MakeValue<float>(kModeTo, std::move(get), std::move(set), amount, 0.0f, duration, true);
}
Tween TweenManager::By(Vector2Getter get, Vector2Setter set, Vector2 amount, float duration) {
  return MakeValue<Vector2>(kModeTo, std::move(get), std::move(set), amount, Vector2{}, duration, true);
}
Tween TweenManager::By(Vector3Getter get, Vector3Setter set, Vector3 amount, float duration) {
  return MakeValue<Vector3>(kModeTo, std::move(get), std::move(set), amount, Vector3{}, duration, true);
}
Tween TweenManager::By(ColorGetter get, ColorSetter set, Color amount, float duration) {
  return MakeValue<Color>(kModeTo, std::move(get), std::move(set), amount, Color{}, duration, true);
}
// MakeValue takes the end value before the start value, so `to` and `from` are passed in swapped
// order here and in the overloads below. The empty getter is expected in this mode and not logged.
Tween TweenManager::FromTo(FloatSetter set, float from, float to, float duration) {
  return MakeValue<float>(kModeFromTo, FloatGetter{}, std::move(set), to, from, duration, false);
}
Tween TweenManager::FromTo(Vector2Setter set, Vector2 from, Vector2 to, float duration) {
  return MakeValue<Vector2>(kModeFromTo, Vector2Getter{}, std::move(set), to, from, duration, false);
}
Tween TweenManager::FromTo(Vector3Setter set, Vector3 from, Vector3 to, float duration) {
  return MakeValue<Vector3>(kModeFromTo, Vector3Getter{}, std::move(set), to, from, duration, false);
}
Tween TweenManager::FromTo(ColorSetter set, Color from, Color to, float duration) {
  return MakeValue<Color>(kModeFromTo, ColorGetter{}, std::move(set), to, from, duration, false);
}

Tween TweenManager::Punch(FloatGetter get, FloatSetter set, float punch, float duration, int vibrato,
                          float elasticity) {
  return MakePunch<float>(std::move(get), std::move(set), punch, duration, vibrato, elasticity);
}
Tween TweenManager::Punch(Vector2Getter get, Vector2Setter set, Vector2 punch, float duration, int vibrato,
                          float elasticity) {
  return MakePunch<Vector2>(std::move(get), std::move(set), punch, duration, vibrato, elasticity);
}
Tween TweenManager::Punch(Vector3Getter get, Vector3Setter set, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
  return MakePunch<Vector3>(std::move(get), std::move(set), punch, duration, vibrato, elasticity);
}

Tween TweenManager::Jump(Vector2Getter get, Vector2Setter set, Vector2 end, float height, int jumps,
                         float duration) {
  return MakeJump<Vector2>(std::move(get), std::move(set), end, height, jumps, duration);
}
Tween TweenManager::Jump(Vector3Getter get, Vector3Setter set, Vector3 end, float height, int jumps,
                         float duration) {
  return MakeJump<Vector3>(std::move(get), std::move(set), end, height, jumps, duration);
}

// Built by hand instead of through MakeValue, which would log the missing setter as an error.
Tween TweenManager::Wait(float seconds) {
  auto node = std::make_unique<ValueTween<float>>();
  node->mode = ValueTween<float>::Mode::FromTo;
  node->duration = Seconds(seconds, "a wait");
  return Tween(this, Register(std::move(node)));
}

Sequence TweenManager::NewSequence() {
  auto node = std::make_unique<SequenceNode>();
  // Linear, whatever the default ease is, so that the time line runs at an even pace unless the
  // user sets an ease on the sequence.
  node->ease = EaseType::Linear;
  return Sequence(this, Register(std::move(node)));
}

// Checks both sides first and changes nothing until all checks have passed, so a refused tween
// goes on as a top-level one.
bool TweenManager::AddToSequence(SequenceNode* seq, const Tween& tween, int mode, double at) {
  static const char* const kWhat = "adding to a sequence";
  if (!seq || seq->Dead()) return false;
  if (seq->parent) {
    Refuse(kWhat, "the sequence is inside another sequence");
    return false;
  }
  if (seq->started || seq->played > 0 || seq->delayPos > 0) {
    Refuse(kWhat, "the sequence is already playing");
    return false;
  }
  // The manager is compared before the lookup because ids are unique only within one manager; a
  // foreign id could match an unrelated tween here.
  TweenNode* child = tween.Manager() == this ? Find(tween.Id()) : nullptr;
  if (!child || child->Dead()) {
    Refuse(kWhat, "the tween is not alive in this tween engine");
    return false;
  }
  // Longer cycles cannot form either: if the child already held this sequence, the sequence would
  // have a parent and be refused above.
  if (child == seq) {
    Refuse(kWhat, "a sequence cannot contain itself");
    return false;
  }
  if (child->parent) {
    Refuse(kWhat, "the tween is already in a sequence");
    return false;
  }
  if (child->started || child->played > 0 || child->delayPos > 0) {
    Refuse(kWhat, "the tween has already started");
    return false;
  }
  // Searches from the back, where newly made tweens sit.
  auto owner = std::find_if(live_.rbegin(), live_.rend(), [child](const auto& p) { return p.get() == child; });
  if (owner == live_.rend()) return false;
  // An endless child would give the time line no end, and whatever is appended after it could
  // never play.
  if (child->Endless()) {
    Log::Error("TWEEN: an endless tween joins a sequence as a single loop");
    child->loops = 1;
  }
  // Append is the default case. With a duration of 3 and the last tween at 1, Append places the
  // child at 3, Join at 1, and Insert at -2 or at NaN places it at 0.
  double where = seq->duration;
  if (mode == kJoin) where = seq->lastTweenAt;
  if (mode == kInsert) where = std::isfinite(at) && at > 0 ? at : 0;
  seq->lastTweenAt = where;
  child->parent = seq;
  // Play is refused on a tween inside a sequence, so one that joined while paused could never be
  // resumed.
  child->paused = false;
  // Moving the owner out leaves a null entry in `live_`, which is why the loops over it test for
  // null. The child's slot is untouched, so handles to it keep working.
  seq->AddItem(where, std::move(*owner), {});
  dirty_ = true;
  return true;
}

// Returns the number of tweens hit. A matching top-level tween counts once and its descendants are
// not searched, as they end with it; otherwise matches inside a sequence are silenced one by one.
// Tweens that callbacks add during the call are left alone.
int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;
  int hits = 0;
  ++depth_;
  std::vector<TweenNode*> nested;
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenNode* t = live_[i].get();
    if (!t || t->killed) continue;
    if (t->target == target) {
      KillRoot(t, complete);
      ++hits;
      continue;
    }
    // Matches are collected first because MarkKilled runs OnKill, which should not happen in the
    // middle of the tree walk. That callback may kill other matches, hence the second Dead test
    // below.
    nested.clear();
    t->ForEachDescendant([&](TweenNode& n) {
      if (n.target == target && !n.Dead()) nested.push_back(&n);
    });
    for (TweenNode* n : nested) {
      if (n->Dead()) continue;
      MarkKilled(n);
      ++hits;
    }
  }
  --depth_;
  return hits;
}

// Looks at top-level tweens only, since a tween inside a sequence cannot be completed apart from
// it. A busy tween counts as a hit although its completion is still queued.
int TweenManager::Complete(const void* target) {
  if (!target) return 0;
  int hits = 0;
  ++depth_;
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenNode* t = live_[i].get();
    if (!t || t->killed || t->complete || t->target != target) continue;
    CompleteRoot(t);
    ++hits;
  }
  --depth_;
  return hits;
}

// Runs no callbacks, so `depth_` need not be raised. Update notices the pause on its next pass and
// marks the tween as resting.
int TweenManager::Pause(const void* target) {
  if (!target) return 0;
  int hits = 0;
  for (auto& p : live_) {
    if (!p || p->killed || p->target != target) continue;
    p->paused = true;
    ++hits;
  }
  return hits;
}

int TweenManager::Play(const void* target) {
  if (!target) return 0;
  int hits = 0;
  for (auto& p : live_) {
    if (!p || p->killed || p->target != target) continue;
    p->paused = false;
    Wake(p.get());
    ++hits;
  }
  return hits;
}

// A paused tween still counts, and so does an unfinished one inside a sequence. A finished tween
// kept by auto-kill off does not.
bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (const auto& p : live_) {
    if (!p || p->killed) continue;
    if (p->target == target && !p->complete) return true;
    bool found = false;
    p->ForEachDescendant([&](TweenNode& n) {
      if (n.target == target && !n.Dead() && !n.complete) found = true;
    });
    if (found) return true;
  }
  return false;
}

int TweenManager::KillAll(bool complete) {
  int hits = 0;
  ++depth_;
  const size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenNode* t = live_[i].get();
    if (!t || t->killed) continue;
    KillRoot(t, complete);
    ++hits;
  }
  --depth_;
  return hits;
}

// Sets the flag directly instead of using MarkKilled, so OnKill is not called for any tween.
void TweenManager::Clear() {
  for (auto& p : live_) {
    if (!p) continue;
    p->killed = true;
    dirty_ = true;
  }
  Compact();  // deferred to the next Update when called from tween code
}

// Counts top-level tweens, paused and finished-but-kept ones included; a sequence counts as one.
size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (const auto& p : live_)
    if (p && !p->killed) ++n;
  return n;
}

// --- Handles -----------------------------------------------------------------

template <class Self>
TweenNode* TweenControls<Self>::Node() const {
  return manager_ ? manager_->Find(id_) : nullptr;
}

template <class Self>
Self TweenControls<Self>::SetEase(EaseType ease, float p1, float p2) const {
  if (TweenNode* n = Node(); n && !n->Dead()) {
    n->ease = ease;
    n->easeP1 = p1;
    n->easeP2 = p2;
    // Drops a curve set earlier, so the last SetEase call wins whichever overload it was.
    n->customEase = nullptr;
  }
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetEase(std::function<float(float)> curve) const {
  if (TweenNode* n = Node(); n && !n->Dead()) n->customEase = std::move(curve);
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
  TweenNode* n = Node();
  if (CanChangeTiming(n, "SetDelay")) n->delay = Seconds(seconds, "a delay");
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
  TweenNode* n = Node();
  if (CanChangeTiming(n, "SetLoops")) {
    // Stores any negative count as -1, so -5 becomes -1, 0 becomes 1 and 3 stays 3.
    n->loops = loops < 0 ? -1 : std::max(1, loops);
    n->loopType = type;
  }
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(TimeKind kind) const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "SetUpdate")) {
    n->timeKind = kind;
    // The two kinds of time can be far apart. With game time at 10 and real time at 100, keeping
    // the old `lastNow` would make the next step 90 seconds.
    n->lastNow = manager_->NowFor(kind);
    manager_->Wake(n);  // its clock was set: the next Update sees it as it is
  }
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const void* target) const {
  if (TweenNode* n = Node(); n && !n->Dead()) n->target = target;
  return Me();
}

// Allowed inside a sequence, since it changes the values and not the tween's place in time. It is
// too late once the tween has started.
template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
  TweenNode* n = Node();
  if (!n || n->Dead()) return Me();
  if (n->started) {
    Refuse("SetRelative", "the tween has already started");
  } else {
    n->relative = relative;
  }
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetAutoKill(bool autoKill) const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "SetAutoKill")) n->autoKill = autoKill;
  return Me();
}

template <class Self>
Self TweenControls<Self>::SetTimeScale(float scale) const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "SetTimeScale")) {
    if (std::isnan(scale)) Log::Error("TWEEN: a time scale is not a number; 0 used");
    // NaN fails the comparison and lands on 0 together with negative scales. At 0 the tween stands
    // still without being paused.
    n->timeScale = scale > 0 ? static_cast<double>(scale) : 0.0;
  }
  return Me();
}

// Defines one setter per callback. Setting again replaces the old callback, and on a dead tween
// the new one is dropped without being called.
#define QM_TWEEN_CALLBACK_SETTER(Name, field)                      \
  template <class Self>                                            \
  Self TweenControls<Self>::Name(TweenCallback cb) const {         \
    if (TweenNode* n = Node(); n && !n->Dead()) n->field = std::move(cb); \
    return Me();                                                   \
  }
QM_TWEEN_CALLBACK_SETTER(OnStart, onStart)
QM_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
QM_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
QM_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
QM_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef QM_TWEEN_CALLBACK_SETTER

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
  TweenNode* n = Node();
  if (!n || n->Dead()) return;
  if (n->parent) {
    // The sequence goes on owning the node, which keeps its place on the time line and is freed
    // with the whole tree.
    manager_->MarkKilled(n);  // silenced inside its sequence
    return;
  }
  // Without this, a Clear called from OnComplete or OnKill would free the node while KillRoot is
  // still using it.
  ++manager_->depth_;
  manager_->KillRoot(n, complete);
  --manager_->depth_;
}

template <class Self>
void TweenControls<Self>::Complete() const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "Complete")) manager_->CompleteRoot(n);
}

template <class Self>
void TweenControls<Self>::Pause() const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "Pause")) n->paused = true;
}

template <class Self>
void TweenControls<Self>::Play() const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "Play")) {
    n->paused = false;
    manager_->Wake(n);
  }
}

template <class Self>
void TweenControls<Self>::Restart() const {
  TweenNode* n = Node();
  if (IsTopLevel(n, "Restart")) manager_->RestartRoot(n);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  TweenNode* n = Node();
  return n && !n->Dead();
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  TweenNode* n = Node();
  if (!n || n->Dead() || n->complete) return false;
  // Pausing applies to the outermost sequence only, so a nested tween takes its paused state from
  // the root.
  const TweenNode* root = n->Root();
  return !root->paused && !root->complete;
}

template <class Self>
bool TweenControls<Self>::IsComplete() const {
  TweenNode* n = Node();
  return n && n->complete;
}

template <class Self>
double TweenControls<Self>::Elapsed() const {
  TweenNode* n = Node();
  if (!n) return 0;
  return n->parent ? n->SpanTime() : n->played;
}

template <class Self>
double TweenControls<Self>::Duration(bool includeLoops) const {
  TweenNode* n = Node();
  if (!n) return 0;
  return includeLoops ? n->LoopsLength() : n->duration;
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
  TweenNode* n = Node();
  if (!n) return 0;
  // `loop` counts from 0, so during play it equals the number of loops already done. An endless
  // tween completed in its third loop has `loop` 2 and reports 3.
  if (n->complete) return static_cast<int>(n->Endless() ? n->loop + 1 : n->loops);
  return static_cast<int>(n->loop);
}

template <class Self>
const void* TweenControls<Self>::Target() const {
  TweenNode* n = Node();
  return n ? n->target : nullptr;
}

// The member definitions are visible only in this source file, so both handle types are
// instantiated here for everyone else. Keep these two lines below all the definitions: a member
// defined later would not be included.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// --- Sequence handle ---------------------------------------------------------

Sequence Sequence::AddTween(int mode, double at, const Tween& tween) const {
  // The kind test guards the cast to SequenceNode. The handle is returned even when the item was
  // refused, so a chain carries on with the next call.
  TweenNode* n = Node();
  if (n && n->nodeKind == TweenNode::Kind::Sequence)
    manager_->AddToSequence(static_cast<SequenceNode*>(n), tween, mode, at);
  return *this;
}

Sequence Sequence::Append(const Tween& tween) const { return AddTween(kAppend, 0, tween); }
Sequence Sequence::Join(const Tween& tween) const { return AddTween(kJoin, 0, tween); }
Sequence Sequence::Insert(float seconds, const Tween& tween) const { return AddTween(kInsert, seconds, tween); }

namespace {
// Returns the node only while items may still be added, otherwise nullptr, which makes the calling
// method skip its change.
SequenceNode* OpenSequence(TweenNode* n, const char* what) {
  if (!n || n->Dead() || n->nodeKind != TweenNode::Kind::Sequence) return nullptr;
  if (n->parent) {
    Refuse(what, "the sequence is inside another sequence");
    return nullptr;
  }
  if (n->started || n->played > 0 || n->delayPos > 0) {
    Refuse(what, "the sequence is already playing");
    return nullptr;
  }
  return static_cast<SequenceNode*>(n);
}
}  // namespace

// Moves only the end, not `lastTweenAt`. After a 1 second tween at 0 and an interval of 0.5,
// Append starts at 1.5 but Join still starts at 0.
Sequence Sequence::AppendInterval(float seconds) const {
  if (SequenceNode* s = OpenSequence(Node(), "AppendInterval")) s->duration += Seconds(seconds, "an interval");
  return *this;
}

// The time is fixed when this is called, so tweens appended later do not push the callback back.
Sequence Sequence::AppendCallback(TweenCallback cb) const {
  if (SequenceNode* s = OpenSequence(Node(), "AppendCallback")) s->AddItem(s->duration, nullptr, std::move(cb));
  return *this;
}

Sequence Sequence::InsertCallback(float seconds, TweenCallback cb) const {
  if (SequenceNode* s = OpenSequence(Node(), "InsertCallback"))
    s->AddItem(Seconds(seconds, "a callback time"), nullptr, std::move(cb));
  return *this;
}

}  // namespace eng
