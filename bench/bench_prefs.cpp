// The preference store's write path against bare SQLite: 10 000 writes through
// the store with a frame end (one commit) every 100 writes, against the same
// 10 000 upserts in one raw transaction. Both sides use a database in their own
// temporary folder on the same file system, the same schema, key set, write
// order and values, WAL with synchronous=NORMAL, and a statement prepared once.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/TempDir.h"
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/raw_prefs_db.h"
#include "engine/prefs/SqlitePreferenceStore.h"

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

void BM_StoreWrites(benchmark::State& state) {
  TempDir dir;
  auto store = eng::SqlitePreferenceStore::Open(dir.path());
  if (!store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  const Workload& w = Work();
  auto pass = [&](int64_t round) {
    for (int i = 0; i < kWrites; ++i) {
      if (Workload::IsInt(i)) store->SetInt(w.Key(i), Workload::IntValue(round, i));
      else store->SetString(w.Key(i), Workload::TextValue(round, i));
      if ((i + 1) % kWritesPerFrame == 0) store->EndFrame();
    }
  };
  pass(0);  // every key exists before timing, as on the raw side
  int64_t round = 1;
  for (auto _ : state) pass(round++);
  if (store->PendingWrites() != 0 || store->FailedCommits() != 0) state.SkipWithError("commits failed");
  state.counters["writes"] = benchmark::Counter(double(kWrites), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RawSqliteUpserts(benchmark::State& state) {
  TempDir dir;
  qmbench::RawPrefsDb db(dir.path() / "prefs.sqlite3");
  const Workload& w = Work();
  auto pass = [&](int64_t round) {
    db.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kWrites; ++i) {
      if (Workload::IsInt(i)) db.Put(w.Key(i), Workload::IntValue(round, i));
      else db.Put(w.Key(i), Workload::TextValue(round, i));
    }
    db.Exec("COMMIT");
  };
  pass(0);
  int64_t round = 1;
  for (auto _ : state) pass(round++);
  state.counters["writes"] = benchmark::Counter(double(kWrites), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_StoreWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteUpserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qmbench::RunAndReport(
      argc, argv,
      {{"preference store, 10000 writes with a commit every 100, vs one raw SQLite transaction", "BM_StoreWrites",
        "BM_RawSqliteUpserts", "<=", 1.5}},
      [](qmbench::CollectingReporter& r) {
        auto it = r.cpuNs.find("BM_StoreWrites");
        // Times are kept in the benchmarks' unit, milliseconds here.
        if (it != r.cpuNs.end())
          qmbench::PrintFigure("preference write with its share of a frame commit", it->second * 1e6 / kWrites, "ns");
      });
}
