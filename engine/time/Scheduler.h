#pragma once
// Delayed calls and endless repeating timers on game time or real time, fired
// on the main thread from Update, once per frame after the clocks advanced.
//
// Order: every timer that is due by the frame's time fires in that Update, in
// order of due time (ties: order of scheduling); a repeating timer due several
// times in one frame fires once per due time. Game and real timers interleave
// by the moment of the frame at which they fell due. Inside a callback,
// CurrentTime() is the due time of that firing, and a timer scheduled there
// counts from it (so a chain of delayed calls keeps exact times); one that is
// due at once waits for the next Update. Callbacks may schedule and cancel
// freely, themselves included. Game-time timers stand still while game time
// does (paused, time scale 0).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/time/Time.h"

namespace eng {

// Names one scheduled timer; stays safe (and inert) after the timer ended.
struct TimerHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TimerHandle&) const = default;
};

class Scheduler {
 public:
  using Callback = std::function<void()>;

  // Without a clock the scheduler learns it from the first Update; before that
  // "now" is 0 (the start of a fresh clock).
  Scheduler() = default;
  explicit Scheduler(const FrameClock& clock) : clock_(&clock) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls `cb` once, `delay` seconds of `kind` time from now (a negative delay
  // counts as 0: the next Update). Not a number: refused with a log line.
  TimerHandle After(double delay, Callback cb, TimeKind kind = TimeKind::Game, const void* owner = nullptr);
  // Calls `cb` every `period` seconds of `kind` time, first `period` from now,
  // until cancelled. A period of 0 or less fires once per Update (logged).
  TimerHandle Every(double period, Callback cb, TimeKind kind = TimeKind::Game, const void* owner = nullptr);
  // As above, with the first call `firstDelay` from now.
  TimerHandle Every(double period, double firstDelay, Callback cb, TimeKind kind = TimeKind::Game,
                    const void* owner = nullptr);

  // Cancels one timer; false when it was not scheduled (any more).
  bool Cancel(TimerHandle handle);
  // Cancels every timer of `owner` (a null owner matches nothing); returns how many.
  int CancelAll(const void* owner);
  void Clear();

  bool IsScheduled(TimerHandle handle) const;
  // Seconds until the timer's next call (0 when due; -1 when not scheduled).
  double TimeLeft(TimerHandle handle) const;
  size_t Count() const { return timers_.size(); }

  // Fires every timer that is due by the clock's current times.
  void Update(const FrameClock& clock);

  // During a callback: the due time of the firing and its kind. Otherwise the
  // current game time and TimeKind::Game.
  double CurrentTime() const;
  TimeKind CurrentKind() const { return firing_ ? currentKind_ : TimeKind::Game; }
  bool InCallback() const { return firing_; }
  // What "now" is for a timer scheduled at this moment.
  double Now(TimeKind kind) const;

 private:
  struct Timer {
    Callback cb;
    double origin = 0;     // first due time
    double period = 0;     // 0: one-shot
    int64_t fired = 0;     // calls made so far (repeating)
    double due = 0;
    uint64_t seq = 0;      // scheduling order, for ties
    TimeKind kind = TimeKind::Game;
    const void* owner = nullptr;
    bool repeating = false;
    bool everyUpdate = false;
    uint64_t burstPass = 0;  // Update pass of the last call, to stop runaway catch-up
    int burst = 0;
  };
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t id;
  };

  TimerHandle Add(double due, double period, bool repeating, bool everyUpdate, Callback cb, TimeKind kind,
                  const void* owner);
  void Push(uint64_t id, const Timer& t);
  bool PeekDue(int k, Entry& out);
  void MaybeCompact();
  double FrameFraction(int k, double due) const;

  std::unordered_map<uint64_t, Timer> timers_;
  std::vector<Entry> heap_[2];  // by kind (Game, Real); stale entries are skipped
  std::vector<uint64_t> deferred_;  // queued during a pass, due at once: next Update
  const FrameClock* clock_ = nullptr;
  uint64_t nextId_ = 1;
  uint64_t nextSeq_ = 1;
  uint64_t pass_ = 0;

  // The Update pass in progress.
  bool firing_ = false;
  double currentTime_ = 0;
  TimeKind currentKind_ = TimeKind::Game;
  double currentFraction_ = 0;
  double frameStart_[2] = {0, 0};
  double frameDelta_[2] = {0, 0};
  double frameNow_[2] = {0, 0};
};

}  // namespace eng
