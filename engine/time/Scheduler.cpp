/*
 * Runs delayed and repeating callbacks against two clocks. Scheduling stores a timer in a map by
 * id and normally pushes a small entry onto the heap of its clock; Update pops due entries from
 * both heaps by their moment in the frame, runs the callbacks and queues repeating timers again.
 * The map decides what is alive: cancelling only erases there, and a heap entry whose timer is
 * gone or has another due time is dropped on reaching the top. Timers due at once during a pass
 * wait in a deferred list until it ends.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/log/Log.h"

namespace eng {
namespace {

// Calls of one repeating timer within one Update before it skips the rest of
// its backlog (a period far shorter than a frame).
constexpr int kMaxBurst = 10000;
// Calls of all timers within one Update before the rest waits for the next one.
constexpr size_t kMaxCallsPerUpdate = 1000000;

int Index(TimeKind kind) { return kind == TimeKind::Game ? 0 : 1; }
TimeKind KindOf(int k) { return k == 0 ? TimeKind::Game : TimeKind::Real; }

// Inverts the comparison, since the standard heap functions keep the largest element in front: the
// earliest due time, then the lowest sequence number, comes out first.
struct Later {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

}  // namespace

double Scheduler::Now(TimeKind kind) const {
  if (firing_) {
    if (kind == currentKind_) return currentTime_;
    // The other clock at the same moment of the frame.
    const int k = Index(kind);
    // A game timer due at 10.05 in a frame from 10.0 to 10.1 has fraction 0.5; if the real frame
    // ran from 20.0 to 20.2, real time reads 20.1.
    double t = frameStart_[k] + currentFraction_ * frameDelta_[k];
    // The fraction is minus infinity when the firing clock stood still, and that times a zero
    // delta is NaN, which clamp would let through.
    if (!std::isfinite(t)) t = frameStart_[k];
    return std::clamp(t, frameStart_[k], frameNow_[k]);
  }
  return clock_ ? clock_->Now(kind) : 0.0;
}

double Scheduler::CurrentTime() const { return firing_ ? currentTime_ : Now(TimeKind::Game); }

TimerHandle Scheduler::After(double delay, Callback cb, TimeKind kind, const void* owner) {
  if (!cb) {
    Log::Error("SCHEDULER: a delayed call without a callback was refused");
    return {};
  }
  // A delay of minus infinity passes this test and becomes 0 below; NaN and plus infinity are
  // refused.
  if (!std::isfinite(delay) && !(delay < 0)) {
    Log::Error("SCHEDULER: a delayed call with a delay of " + std::to_string(delay) + " was refused");
    return {};
  }
  if (delay < 0) delay = 0;
  return Add(Now(kind) + delay, 0, false, false, std::move(cb), kind, owner);
}

TimerHandle Scheduler::Every(double period, Callback cb, TimeKind kind, const void* owner) {
  return Every(period, period > 0 ? period : 0.0, std::move(cb), kind, owner);
}

TimerHandle Scheduler::Every(double period, double firstDelay, Callback cb, TimeKind kind, const void* owner) {
  if (!cb) {
    Log::Error("SCHEDULER: a repeating timer without a callback was refused");
    return {};
  }
  if (!std::isfinite(period) || !std::isfinite(firstDelay)) {
    Log::Error("SCHEDULER: a repeating timer with a period of " + std::to_string(period) + " and a first delay of " +
               std::to_string(firstDelay) + " was refused");
    return {};
  }
  const bool everyUpdate = period <= 0;
  if (everyUpdate)
    Log::Error("SCHEDULER: a repeating timer with a period of " + std::to_string(period) +
               " fires once per frame");
  if (firstDelay < 0) firstDelay = 0;
  return Add(Now(kind) + firstDelay, everyUpdate ? 0.0 : period, true, everyUpdate, std::move(cb), kind, owner);
}

TimerHandle Scheduler::Add(double due, double period, bool repeating, bool everyUpdate, Callback cb, TimeKind kind,
                           const void* owner) {
  const uint64_t id = nextId_++;
  Timer t;
  t.cb = std::move(cb);
  t.origin = due;
  t.period = period;
  t.due = due;
  t.seq = nextSeq_++;
  t.kind = kind;
  t.owner = owner;
  t.repeating = repeating;
  t.everyUpdate = everyUpdate;
  Timer& stored = timers_[id] = std::move(t);
  // Inside a pass, a timer that is due at once waits for the next Update, so a
  // callback that schedules itself with no delay cannot spin forever.
  if (firing_ && due <= Now(kind))
    deferred_.push_back(id);
  else
    Push(id, stored);
  return TimerHandle{id};
}

void Scheduler::Push(uint64_t id, const Timer& t) {
  std::vector<Entry>& heap = heap_[Index(t.kind)];
  heap.push_back(Entry{t.due, t.seq, id});
  std::push_heap(heap.begin(), heap.end(), Later{});
}

// Leaves the found entry on its heap, because Update compares both clocks before it pops one; only
// stale entries are removed here.
bool Scheduler::PeekDue(int k, Entry& out) {
  std::vector<Entry>& heap = heap_[k];
  while (!heap.empty()) {
    const Entry& top = heap.front();
    auto it = timers_.find(top.id);
    if (it == timers_.end() || it->second.due != top.due || !it->second.cb) {
      std::pop_heap(heap.begin(), heap.end(), Later{});
      heap.pop_back();
      continue;
    }
    if (top.due > frameNow_[k]) return false;
    out = top;
    return true;
  }
  return false;
}

// Gives 0 for the frame's start and 1 for its end, which makes due times of the two clocks
// comparable. A clock that did not move yields minus infinity, so its due timers go ahead of a
// moving clock's.
double Scheduler::FrameFraction(int k, double due) const {
  if (!(frameDelta_[k] > 0)) return -std::numeric_limits<double>::infinity();
  return (due - frameStart_[k]) / frameDelta_[k];
}

void Scheduler::Update(const FrameClock& clock) {
  if (firing_) {
    Log::Error("SCHEDULER: Update called from inside a timer callback; ignored");
    return;
  }
  clock_ = &clock;
  ++pass_;
  for (int k = 0; k < 2; ++k) {
    frameNow_[k] = clock.Now(KindOf(k));
    frameDelta_[k] = std::max(0.0, clock.Delta(KindOf(k)));
    frameStart_[k] = frameNow_[k] - frameDelta_[k];
  }
  firing_ = true;
  size_t calls = 0;
  for (;;) {
    Entry game{}, real{};
    const bool hasGame = PeekDue(0, game);
    const bool hasReal = PeekDue(1, real);
    if (!hasGame && !hasReal) break;
    int k = hasGame ? 0 : 1;
    if (hasGame && hasReal) {
      const double fg = FrameFraction(0, game.due);
      const double fr = FrameFraction(1, real.due);
      k = (fg != fr ? fg < fr : game.seq < real.seq) ? 0 : 1;
    }
    const Entry entry = k == 0 ? game : real;
    // PeekDue left this entry in front. It must come off before the callback runs, as the callback
    // may push new entries onto the same heap.
    std::pop_heap(heap_[k].begin(), heap_[k].end(), Later{});
    heap_[k].pop_back();

    auto it = timers_.find(entry.id);
    Timer& t = it->second;
    const bool repeating = t.repeating;
    currentKind_ = KindOf(k);
    currentTime_ = t.everyUpdate ? frameNow_[k] : entry.due;
    currentFraction_ = FrameFraction(k, currentTime_);
    Callback cb;
    // The callback moves to a local so that it survives its timer being cancelled while it runs. A
    // one-shot timer leaves the map before the call, so it no longer counts as scheduled inside
    // it.
    cb.swap(t.cb);
    if (!repeating) {
      timers_.erase(it);
    } else {
      ++t.fired;
      if (t.burstPass != pass_) {
        t.burstPass = pass_;
        t.burst = 0;
      }
      ++t.burst;
    }

    try {
      cb();
    } catch (const std::exception& e) {
      Log::Error(std::string("SCHEDULER: a timer callback failed: ") + e.what());
    } catch (...) {
      Log::Error("SCHEDULER: a timer callback failed with an unknown exception");
    }

    if (repeating) {
      // Looked up again because the callback may have erased the timer, or added others and made
      // the map rehash, which invalidates iterators.
      auto again = timers_.find(entry.id);
      if (again != timers_.end()) {  // not cancelled by its own callback
        Timer& r = again->second;
        if (!r.cb) r.cb.swap(cb);
        if (r.everyUpdate) {
          // Pushed straight back, it would be due again in this same pass; deferring it gives one
          // call per Update.
          r.due = frameNow_[k];
          deferred_.push_back(entry.id);
        } else {
          if (r.burst >= kMaxBurst) {
            // Skip the backlog: next call at the first due time after this frame.
            const double behind = std::floor((frameNow_[k] - r.origin) / r.period) + 1;
            if (behind > static_cast<double>(r.fired)) r.fired = static_cast<int64_t>(behind);
            Log::Error("SCHEDULER: a repeating timer fell too far behind; its missed calls were skipped");
            r.burst = 0;
            r.burstPass = 0;
          }
          // Multiplying from the origin, instead of adding the period to the last due time, keeps
          // rounding errors from piling up over many calls.
          r.due = r.origin + r.period * static_cast<double>(r.fired);
          if (r.due > entry.due) {
            Push(entry.id, r);
          } else {  // a period too small to move the time on
            r.due = entry.due;
            deferred_.push_back(entry.id);
          }
        }
      }
    }
    if (++calls >= kMaxCallsPerUpdate) {
      Log::Error("SCHEDULER: too many timer calls in one frame; the rest wait for the next frame");
      break;
    }
  }
  firing_ = false;
  // A deferred timer may have been cancelled since it was queued, so each id is looked up again.
  for (uint64_t id : deferred_) {
    auto it = timers_.find(id);
    if (it != timers_.end()) Push(id, it->second);
  }
  deferred_.clear();
  MaybeCompact();
}

bool Scheduler::Cancel(TimerHandle handle) { return handle.id != 0 && timers_.erase(handle.id) > 0; }

int Scheduler::CancelAll(const void* owner) {
  if (!owner) return 0;
  int n = 0;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.owner == owner) {
      it = timers_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  // A rebuild during a pass would also push the timers waiting in deferred_, and Update would then
  // push them a second time.
  if (!firing_) MaybeCompact();
  return n;
}

void Scheduler::Clear() {
  timers_.clear();
  deferred_.clear();
  if (!firing_) {
    heap_[0].clear();
    heap_[1].clear();
  }
}

bool Scheduler::IsScheduled(TimerHandle handle) const { return handle.id != 0 && timers_.count(handle.id) > 0; }

double Scheduler::TimeLeft(TimerHandle handle) const {
  auto it = timers_.find(handle.id);
  if (handle.id == 0 || it == timers_.end()) return -1;
  return std::max(0.0, it->second.due - Now(it->second.kind));
}

// Entries of cancelled timers can sit deep in a heap for long, so both heaps are rebuilt from the
// map once they outgrow the live timers. With 10 timers the limit is 84 entries.
void Scheduler::MaybeCompact() {
  if (heap_[0].size() + heap_[1].size() <= 2 * timers_.size() + 64) return;
  heap_[0].clear();
  heap_[1].clear();
  for (const auto& [id, t] : timers_) Push(id, t);
}

}  // namespace eng
