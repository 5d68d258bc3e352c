/*
 * Moves the play heads of tweens and sequences through delay, loops and position, and turns each
 * move into rendered values and callbacks. AdvanceBy goes forward; GotoSpan takes an absolute time
 * and picks AdvanceBy or MoveBack. A sequence drives its children through GotoSpan: its RenderTo
 * eases its own position into a point on the time line, and RenderLine sends the children reached
 * so far to their matching times. A callback may kill the node or its root, so steps that go on
 * after Fire check for that first. The root's silent counter mutes the callbacks of the whole
 * tree.
 */
#include "engine/tween/TweenNode.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace eng::detail {
namespace {

// More loops than this in one step (a tiny loop length, or a Complete of a tween
// with a huge loop count) are skipped over instead of played one by one.
constexpr int kMaxLoopsPerStep = 1000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// The slot is empty while its callback runs, so a nested call for the same slot does nothing. fn
// is used again afterwards, so the node that holds it must outlive the call.
void InvokeGuarded(std::function<void()>& fn) {
  if (!fn) return;
  // Run a local copy-free handle on the callable so that the callback may replace
  // or clear its own slot while it runs.
  std::function<void()> running;
  running.swap(fn);
  try {
    running();
  } catch (const std::exception& e) {
    Log::Error(std::string("TWEEN: a callback failed: ") + e.what());
  } catch (...) {
    Log::Error("TWEEN: a callback failed with an unknown exception");
  }
  if (!fn) fn.swap(running);
}

void LogAccessorFailure(const char* what) { Log::Error(std::string("TWEEN: a value accessor failed: ") + what); }

double TweenNode::LoopsLength() const {
  if (Endless()) return kInfinity;
  return duration * static_cast<double>(loops);
}

double TweenNode::SpanTime() const { return delayPos + static_cast<double>(loop) * duration + pos; }

TweenNode* TweenNode::Root() {
  TweenNode* n = this;
  while (n->parent) n = n->parent;
  return n;
}

const TweenNode* TweenNode::Root() const {
  const TweenNode* n = this;
  while (n->parent) n = n->parent;
  return n;
}

bool TweenNode::Dead() const {
  for (const TweenNode* n = this; n; n = n->parent)
    if (n->killed) return true;
  return false;
}

float TweenNode::EaseAt(double f) const {
  const float t = static_cast<float>(f);
  if (!customEase) return Ease(ease, t, easeP1, easeP2);
  try {
    const float e = customEase(std::clamp(t, 0.0f, 1.0f));
    return std::isfinite(e) ? e : t;
  } catch (...) {
    Log::Error("TWEEN: a custom ease failed; linear used");
    return t;
  }
}

bool TweenNode::Fire(TweenCallback& cb) {
  if (cb && Root()->silent == 0) InvokeGuarded(cb);
  return !Dead();
}

void TweenNode::DoStart() {
  started = true;
  if (Endless() && duration <= 0) Log::Error("TWEEN: an endless tween of no length plays once");
  Startup();
  Fire(onStart);
}

void TweenNode::Finish() {
  complete = true;
  Fire(onComplete);
}

void TweenNode::AdvanceBy(double dt) {
  if (complete || Dead()) return;
  // Written as a negation so that NaN also becomes 0.
  if (!(dt >= 0)) dt = 0;
  if (delayPos < delay) {
    const double room = delay - delayPos;
    if (dt < room) {
      delayPos += dt;
      return;
    }
    // Time beyond the delay is played in the same step: with 0.1 of delay left, a dt of 0.25 still
    // moves the tween by 0.15.
    dt -= room;
    delayPos = delay;
  }
  if (!started) {
    DoStart();
    if (Dead()) return;
  }
  const bool toEnd = std::isinf(dt);
  if (toEnd && Endless()) {
    FinishCurrentLoop();
    return;
  }
  // A top-level tween asked (from its own callback) to complete, restart or die
  // stops at the end of the loop it is in; the manager then does what was asked.
  auto stopRequested = [this] {
    return parent == nullptr && !completing && (pendingComplete || pendingRestart || pendingKill);
  };

  if (duration <= 0) {
    const int64_t total = Endless() ? 1 : loops;
    int guard = 0;
    for (;;) {
      pos = 0;
      RenderTo(loop, 0);
      if (!Fire(onUpdate) || !Fire(onStepComplete)) return;
      if (loop + 1 >= total) {
        Finish();
        return;
      }
      if (stopRequested()) return;
      ++loop;
      // With 5000 loops, loops 0 to 999 are played and the next one is 4999, so the last loop
      // still renders and finishes.
      if (++guard >= kMaxLoopsPerStep) loop = total - 1;
      BeginLoop(loop);
      if (Dead()) return;
    }
  }

  int guard = 0;
  for (;;) {
    const double room = duration - pos;
    // Reaching the end exactly counts as ending the loop. With a duration of 1, pos 0.8 and a dt
    // of 0.5, the loop is rendered at 1, its callbacks fire and 0.3 goes into the next loop.
    if (dt < room) {
      pos += dt;
      RenderTo(loop, pos);
      Fire(onUpdate);
      return;
    }
    dt -= room;
    pos = duration;
    RenderTo(loop, pos);
    if (!Fire(onUpdate) || !Fire(onStepComplete)) return;
    if (!Endless() && loop + 1 >= loops) {
      Finish();
      return;
    }
    if (stopRequested()) return;
    ++loop;
    pos = 0;
    if (++guard >= kMaxLoopsPerStep && dt >= duration) {
      // The cap of 4.0e18 keeps the cast within int64_t. An endless tween with an infinite dt has
      // already returned, so the maximal skip is cut to the loops left, which lands on the last
      // loop and lets it play.
      int64_t skip = toEnd ? std::numeric_limits<int64_t>::max()
                           : static_cast<int64_t>(std::min(std::floor(dt / duration), 4.0e18));
      if (!Endless()) skip = std::min<int64_t>(skip, loops - 1 - loop);
      if (skip > 0) {
        loop += skip;
        if (!toEnd) dt -= static_cast<double>(skip) * duration;
      }
    }
    BeginLoop(loop);
    if (Dead()) return;
  }
}

void TweenNode::FinishCurrentLoop() {
  if (complete || Dead()) return;
  if (delayPos < delay) delayPos = delay;
  if (!started) {
    DoStart();
    if (Dead()) return;
  }
  const double end = std::max(duration, 0.0);
  if (pos < end || duration <= 0) {
    pos = end;
    RenderTo(loop, pos);
    if (!Fire(onUpdate)) return;
  }
  Finish();
}

void TweenNode::GotoSpan(double t) {
  if (Dead()) return;
  if (!(t > 0)) t = 0;
  if (t >= SpanLength()) {
    // Infinity rather than the remaining time, so that rounding cannot leave the tween just short
    // of its end.
    if (!complete) AdvanceBy(kInfinity);
    return;
  }
  const double cur = SpanTime();
  if (t > cur) {
    AdvanceBy(t - cur);
  } else if (t == cur) {
    // A child without delay is already at time 0 when the sequence reaches its start; this starts
    // it and shows its start state.
    if (!started && delayPos >= delay) AdvanceBy(0);
  } else {
    MoveBack(t);
  }
}

void TweenNode::MoveBack(double t) {
  if (!started) {
    delayPos = std::min(delayPos, t);
    return;
  }
  // started stays true, so moving back neither captures the start value again nor fires onStart a
  // second time. Clearing complete lets the tween finish again on the way forward.
  complete = false;
  const double p = t - delay;
  int64_t toLoop = 0;
  double toPos = 0;
  if (p <= 0) {
    delayPos = t;  // back inside the delay: the start state shows
  } else {
    delayPos = delay;
    if (duration > 0) {
      // With a delay of 1 and a duration of 2, t = 4.5 gives p = 3.5, which is loop 1 at 1.5.
      toLoop = static_cast<int64_t>(std::floor(p / duration));
      toPos = std::max(0.0, p - static_cast<double>(toLoop) * duration);
      if (!Endless() && toLoop >= loops) {
        toLoop = loops - 1;
        toPos = duration;
      }
    }
  }
  if (toLoop != loop && nodeKind == Kind::Sequence) {
    // Across a loop boundary a sequence is rebuilt from its start without callbacks.
    TweenNode* root = Root();
    ++root->silent;
    Rewind();
    AdvanceBy(t);
    --root->silent;
    return;
  }
  loop = toLoop;
  pos = toPos;
  RenderTo(loop, pos);
  Fire(onUpdate);
}

void TweenNode::Rewind() {
  delayPos = 0;
  complete = false;
  if (!started) return;
  loop = 0;
  pos = 0;
  RewindContent();
}

// --- Sequences -------------------------------------------------------------

void SequenceNode::AddItem(double at, std::unique_ptr<TweenNode> child, TweenCallback callback) {
  const double end = at + (child ? child->SpanLength() : 0.0);
  Item item{at, nextOrder++, std::move(child), std::move(callback)};
  // upper_bound puts an item after those with the same time, so equal times run in the order they
  // were added.
  auto where = std::upper_bound(items.begin(), items.end(), at,
                                [](double value, const Item& it) { return value < it.at; });
  items.insert(where, std::move(item));
  duration = std::max(duration, end);
}

// Children are not started here; each captures its start value when its own play begins, so it
// sees what earlier children left behind.
void SequenceNode::Startup() {
  seqPos = 0;
  atLoopStart = true;
  SetInheritedIncrement(inheritedIncrement);
}

void SequenceNode::RenderTo(int64_t atLoop, double atPos) {
  if (Dead()) return;
  double to = 0;
  if (duration > 0) {
    double f = std::clamp(atPos / duration, 0.0, 1.0);
    if (loopType == LoopType::Yoyo && (atLoop % 2) != 0) f = 1.0 - f;
    // An ease that overshoots is held inside the time line. With a duration of 4 and a Linear
    // ease, pos 1 in an odd Yoyo loop gives f = 0.75 and moves the line to 3.
    const double e = std::clamp(static_cast<double>(EaseAt(f)), 0.0, 1.0);
    to = e >= 1.0 ? duration : e * duration;
  }
  RenderLine(to);
}

// Moves the time line from seqPos to `to`. The move is cut at every item
// boundary on the way (a child's start or end, a callback), so that starts,
// completions and callbacks happen in time-line order even when one frame
// passes several of them.
void SequenceNode::RenderLine(double to) {
  double cursor = seqPos;
  if (to > cursor || (to == cursor && atLoopStart)) {
    bool fresh = atLoopStart;
    atLoopStart = false;
    for (;;) {
      double stop = to;
      if (fresh) {
        stop = cursor;  // first the items at the very start
      } else {
        for (const Item& it : items) {
          if (it.at > cursor && it.at < stop) stop = it.at;
          if (it.child) {
            const double end = it.at + it.child->SpanLength();
            if (end > cursor && end < stop) stop = end;
          }
        }
      }
      for (Item& it : items) {
        if (it.at > stop) break;
        if (!it.child) {
          // The lower bound is open except on a fresh pass, so a callback at a stop already
          // reached does not fire twice.
          if (it.at > cursor || (fresh && it.at == cursor)) {
            seqPos = it.at;
            if (!Fire(it.callback)) return;
          }
          continue;
        }
        TweenNode& child = *it.child;
        if (child.Dead() || (child.complete && it.at + child.SpanLength() <= cursor)) continue;
        child.GotoSpan(stop - it.at);
        if (Dead()) return;
      }
      fresh = false;
      seqPos = cursor = stop;
      if (stop >= to) return;
    }
  }
  if (to < cursor) {
    for (;;) {
      double stop = to;
      for (const Item& it : items) {
        if (it.at < cursor && it.at > stop) stop = it.at;
        if (it.child) {
          const double end = it.at + it.child->SpanLength();
          if (end < cursor && end > stop) stop = end;
        }
      }
      // Last item first, so that where two children write the same value, the earlier one writes
      // last and its state shows.
      for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        if (!it.child) {
          // In a Yoyo sequence of length 2, a callback at 2 fires once at the turn, while one at 1
          // fires on the way out and again on the way back.
          if (it.at >= stop && it.at < cursor) {
            seqPos = it.at;
            if (!Fire(it.callback)) return;
          }
          continue;
        }
        TweenNode& child = *it.child;
        if (child.Dead() || (!child.started && child.delayPos <= 0)) continue;
        child.GotoSpan(std::max(0.0, stop - it.at));
        if (Dead()) return;
      }
      seqPos = cursor = stop;
      if (stop <= to) return;
    }
  }
}

void SequenceNode::RewindChildren() {
  for (size_t i = items.size(); i-- > 0;) {
    TweenNode* child = items[i].child.get();
    if (child && !child->Dead() && (child->started || child->delayPos > 0)) child->Rewind();
  }
  seqPos = 0;
  // Makes callbacks at 0 due again; seqPos alone would leave them behind the open lower bound in
  // RenderLine.
  atLoopStart = true;
}

void SequenceNode::BeginLoop(int64_t /*atLoop*/) {
  if (loopType == LoopType::Yoyo) return;  // the play head turns round and runs back
  // Must come before the rewind, which renders the children's start state with the new increment.
  SetInheritedIncrement(inheritedIncrement);
  RewindChildren();
}

void SequenceNode::RewindContent() {
  SetInheritedIncrement(inheritedIncrement);
  RewindChildren();
}

void SequenceNode::SetInheritedIncrement(int64_t increment) {
  inheritedIncrement = increment;
  // In loop 2 of an Incremental sequence, a child tweening from 0 to 5 runs from 10 to 15. Nested
  // sequences add their loops up.
  const int64_t own = loopType == LoopType::Incremental ? loop : 0;
  for (Item& it : items)
    if (it.child) it.child->SetInheritedIncrement(increment + own);
}

void SequenceNode::ForEachDescendant(const std::function<void(TweenNode&)>& fn) {
  for (Item& it : items) {
    if (!it.child) continue;
    fn(*it.child);
    it.child->ForEachDescendant(fn);
  }
}

}  // namespace eng::detail
