/*
 * Takes each recipe from Waiting through Making to Done, or to Dropped, with either the worker or
 * a caller of Get doing the making. mutex_ guards the entries, next_ and stop_, and is released
 * while a recipe runs, so calls for other entries go on meanwhile. The end of a making and a drop
 * are announced on changed_, where the idle worker and waiting callers sleep.
 */
#include "engine/audio/DeferredSamples.h"

#include <system_error>

#include "engine/log/Log.h"

namespace eng {

DeferredSamples::DeferredSamples(bool worker) : useWorker_(worker) {}

DeferredSamples::~DeferredSamples() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

size_t DeferredSamples::Add(Recipe recipe) {
  size_t index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Entries sit behind pointers because MakeLocked holds a reference across its unlock, when
    // another Add may grow the vector.
    auto e = std::make_unique<Entry>();
    e->recipe = std::move(recipe);
    entries_.push_back(std::move(e));
    index = entries_.size() - 1;
  }
  if (useWorker_ && !worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error& err) {
      useWorker_ = false;  // every recipe is then made when it is first needed
      Log::Info(std::string("AUDIO: no worker thread for the sounds (") + err.what() + "); made when first played");
    }
  }
  changed_.notify_all();
  return index;
}

DeferredSamples::Samples DeferredSamples::MakeLocked(Entry& e, std::unique_lock<std::mutex>& lock) {
  // Set before unlocking, so that nobody else starts the same recipe.
  e.state = State::Making;
  Recipe recipe = std::move(e.recipe);
  lock.unlock();
  auto made = std::make_shared<const std::vector<float>>(recipe ? recipe() : std::vector<float>{});
  lock.lock();
  // A Drop during the making wins: the new samples are discarded and the caller gets nullptr.
  if (e.state == State::Making) {  // not dropped meanwhile
    e.samples = made;
    e.state = State::Done;
  }
  changed_.notify_all();
  return e.state == State::Done ? e.samples : nullptr;
}

void DeferredSamples::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stop_ || next_ < entries_.size(); });
    if (stop_) return;
    Entry& e = *entries_[next_++];
    // Get may have made this entry already, or Drop removed it; next_ has moved past it either
    // way.
    if (e.state == State::Waiting) MakeLocked(e, lock);
  }
}

DeferredSamples::Samples DeferredSamples::Get(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (i >= entries_.size()) return nullptr;
  Entry& e = *entries_[i];
  if (e.state == State::Waiting) return MakeLocked(e, lock);
  changed_.wait(lock, [&e] { return e.state != State::Making; });
  return e.state == State::Done ? e.samples : nullptr;
}

bool DeferredSamples::Ready(size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return i < entries_.size() && entries_[i]->state == State::Done;
}

void DeferredSamples::Drop(size_t i) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (i >= entries_.size()) return;
  Entry& e = *entries_[i];
  e.state = State::Dropped;
  e.recipe = nullptr;
  e.samples.reset();
  changed_.notify_all();
}

}  // namespace eng
