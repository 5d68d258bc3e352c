// The preference store's write path against bare SQLite: 10 000 writes through
// the store with a frame end (one commit) every 100 writes, against the same
// 10 000 upserts in one raw transaction. Both sides use a database in their own
// temporary folder on the same file system, the same schema, key set, write
// order and values, WAL with synchronous=NORMAL, and a statement prepared once.
// The two sides run in alternating rounds of one loop, and the ratio is the
// median of the rounds' ratios, so a shared machine's load weighs on both.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/raw_prefs_db.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWrites = 10000;
constexpr int kWritesPerFrame = 100;
// 200 keys in a fixed shuffled order: each frame of 100 writes touches 100
// different keys, so the store cannot fold two writes of one frame into one
// upsert and both sides do the very same upserts.
constexpr int kKeys = 200;

using TempDir = qmtest::TempDir;

struct Workload {
  std::vector<std::string> keys;  // in write order, kKeys long
  Workload() {
    for (int i = 0; i < kKeys; ++i) keys.push_back("pref_" + std::to_string(i));
    std::mt19937 rng(20270101);
    std::shuffle(keys.begin(), keys.end(), rng);
  }
  const std::string& Key(int i) const { return keys[size_t(i % kKeys)]; }
  // Even writes are integers, odd ones text shaped like the saved JSON values.
  static bool IsInt(int i) { return i % 2 == 0; }
  static int64_t IntValue(int64_t round, int i) { return round * kWrites + i; }
  static std::string TextValue(int64_t round, int i) {
    return R"({"level":)" + std::to_string(round) + R"(,"experience":)" + std::to_string(i) +
           R"(,"TemporaryMultiplierEndTime":638712345678901234})";
  }
};

const Workload& Work() {
  static const Workload w;
  return w;
}

// Thread CPU time and wall time of one call of `f`.
struct Spent {
  double cpu = 0, wall = 0;
};
template <class F>
Spent Measure(F&& f) {
  timespec c0{}, c1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
  auto w0 = std::chrono::steady_clock::now();
  f();
  auto w1 = std::chrono::steady_clock::now();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
  return {double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) * 1e-9,
          std::chrono::duration<double>(w1 - w0).count()};
}

// Both sides in one loop, a pass of each per iteration and the order swapped
// every iteration, so a change of the machine's load falls on both alike.
struct Sides {
  std::vector<double> storeCpu, rawCpu, storeWall, rawWall;
};
Sides g_sides;

void BM_StoreAgainstRawInterleaved(benchmark::State& state) {
  TempDir storeDir, rawDir;
  auto store = eng::SqlitePreferenceStore::Open(storeDir.path());
  if (!store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  qmbench::RawPrefsDb db(rawDir.path() / "prefs.sqlite3");
  const Workload& w = Work();
  auto storePass = [&](int64_t round) {
    for (int i = 0; i < kWrites; ++i) {
      if (Workload::IsInt(i)) store->SetInt(w.Key(i), Workload::IntValue(round, i));
      else store->SetString(w.Key(i), Workload::TextValue(round, i));
      if ((i + 1) % kWritesPerFrame == 0) store->EndFrame();
    }
  };
  auto rawPass = [&](int64_t round) {
    db.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kWrites; ++i) {
      if (Workload::IsInt(i)) db.Put(w.Key(i), Workload::IntValue(round, i));
      else db.Put(w.Key(i), Workload::TextValue(round, i));
    }
    db.Exec("COMMIT");
  };
  storePass(0);  // every key exists before timing on both sides
  rawPass(0);
  g_sides = {};
  int64_t round = 1;
  for (auto _ : state) {
    const bool storeFirst = round % 2 == 1;
    Spent a, b;
    if (storeFirst) {
      a = Measure([&] { storePass(round); });
      b = Measure([&] { rawPass(round); });
    } else {
      b = Measure([&] { rawPass(round); });
      a = Measure([&] { storePass(round); });
    }
    g_sides.storeCpu.push_back(a.cpu);
    g_sides.storeWall.push_back(a.wall);
    g_sides.rawCpu.push_back(b.cpu);
    g_sides.rawWall.push_back(b.wall);
    ++round;
  }
  if (store->PendingWrites() != 0 || store->FailedCommits() != 0) state.SkipWithError("commits failed");
  state.counters["writes"] = benchmark::Counter(double(2 * kWrites), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_StoreAgainstRawInterleaved)->Unit(benchmark::kMillisecond)->MinTime(0.5);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
}

// The median over the iterations of the store's time against the raw side's time of the same iteration.
double MedianRatio(const std::vector<double>& num, const std::vector<double>& den) {
  std::vector<double> r;
  for (size_t i = 0; i < num.size() && i < den.size(); ++i)
    if (den[i] > 0) r.push_back(num[i] / den[i]);
  return Median(r);
}

}  // namespace

int main(int argc, char** argv) {
  return qmbench::RunAndReport(argc, argv, {}, [](qmbench::CollectingReporter&) {
    const Sides& s = g_sides;
    if (s.storeCpu.empty()) {
      std::printf("ratio: preference store against raw SQLite = n/a (benchmark missing)\n");
      return;
    }
    qmbench::PrintFigure("preferences: interleaved rounds of each side", double(s.storeCpu.size()), "rounds");
    qmbench::PrintFigure("preferences: store, 10000 writes with a commit every 100 (median CPU)",
                         Median(s.storeCpu) * 1e3, "ms");
    qmbench::PrintFigure("preferences: raw SQLite, the same 10000 upserts in one transaction (median CPU)",
                         Median(s.rawCpu) * 1e3, "ms");
    qmbench::PrintFigure("preferences: store write with its share of a frame commit (median CPU)",
                         Median(s.storeCpu) * 1e9 / kWrites, "ns");
    qmbench::PrintFigure("preferences: store against raw SQLite, wall time (median of the rounds)",
                         MedianRatio(s.storeWall, s.rawWall), "x");
    qmbench::PrintRatio(
        "preference store, 10000 writes with a commit every 100, vs one raw SQLite transaction (CPU, interleaved)",
        MedianRatio(s.storeCpu, s.rawCpu), "<=", 1.5);
  });
}
