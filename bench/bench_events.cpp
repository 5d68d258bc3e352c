// The event bus against plain calls: TriggerEvent with 10 listeners versus 10
// direct std::function calls doing the same work.
#include <functional>
#include <vector>

#include "bench/bench_util.h"
#include "game/core/EventManager.h"

namespace {

struct Counter {
  long n = 0;
  void Hit() { ++n; }
};

void BM_DirectCalls(benchmark::State& state) {
  std::vector<Counter> counters(10);
  std::vector<std::function<void()>> fns;
  // Each call captures its counter by reference, so the vector must not grow after this loop.
  for (auto& c : counters) fns.push_back([&c] { c.Hit(); });
  for (auto _ : state) {
    for (auto& f : fns) f();
    // Makes the compiler treat the counters as observed, so the increments are not optimised away.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectCalls);

void BM_TriggerEvent(benchmark::State& state) {
  std::vector<Counter> counters(10);
  qm::EventManager bus;
  for (auto& c : counters) bus.StartListening(qm::GameEvent_MERGE, &c, &Counter::Hit);
  // LEVEL_UP is not triggered here, so each pass still makes ten hits, the same work as the direct
  // calls.
  bus.StartListening(qm::GameEvent_LEVEL_UP, &counters[0], &Counter::Hit);  // other events around
  for (auto _ : state) {
    bus.TriggerEvent(qm::GameEvent_MERGE);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TriggerEvent);

}  // namespace

int main(int argc, char** argv) {
  // The ratio divides the first benchmark's time by the second's: 50 ns against 20 ns gives 2.5,
  // within the goal of 3.
  return qmbench::RunAndReport(argc, argv,
                               {{"TriggerEvent with 10 listeners / 10 direct std::function calls", "BM_TriggerEvent",
                                 "BM_DirectCalls", "<=", 3.0}});
}
