#pragma once
// Sound samples made off the start-up path: recipes are queued as the game
// starts and a worker thread makes them one after the other while the first
// frames are drawn. One that is needed before the worker got to it is made at
// once by the caller (or waited for, if the worker is making it), so every
// recipe runs exactly once. Without a worker (a build without threads) each is
// made when it is first needed.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class DeferredSamples {
 public:
  using Samples = std::shared_ptr<const std::vector<float>>;
  using Recipe = std::function<std::vector<float>()>;

  explicit DeferredSamples(bool worker);
  // Waits for the recipe the worker is making, drops the rest.
  ~DeferredSamples();
  DeferredSamples(const DeferredSamples&) = delete;
  DeferredSamples& operator=(const DeferredSamples&) = delete;

  // Queues a recipe; its number counts up from 0.
  size_t Add(Recipe recipe);
  // The samples of recipe `i` (nullptr for an unknown or dropped one), made now when need be.
  Samples Get(size_t i);
  // Whether recipe `i` has been made.
  bool Ready(size_t i) const;
  // Forgets recipe `i` and its samples (a recipe not yet made is never made).
  void Drop(size_t i);

 private:
  enum class State { Waiting, Making, Done, Dropped };
  struct Entry {
    Recipe recipe;
    Samples samples;
    State state = State::Waiting;
  };
  void Work();
  Samples MakeLocked(Entry& e, std::unique_lock<std::mutex>& lock);

  bool useWorker_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Entry>> entries_;
  size_t next_ = 0;  // the first entry the worker has not looked at
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace eng
