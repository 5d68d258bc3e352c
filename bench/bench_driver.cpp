// One hour of game time in the headless driver on a 6 x 6 field: crates drop from
// the queue, taps open them, drags move and merge elements, the profit tick pays
// and every change is saved to the SQLite preference store. The figure is the
// simulated seconds per wall-clock second (goal: at least 10 000 on one core); the
// reference in the same run is the same hour with an empty field and no input, so
// the ratio shows what play itself costs. The same play on a 20 x 20 field is
// reported too, and what one element standing on the field costs per game hour:
// an idle hour on a field full of elements against the same field empty.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "bench/bench_util.h"
#include "bench/raw_prefs_db.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

constexpr double kHour = 3600;

// What stands on the saved field at the start of the hour.
enum class Content { Empty, Crates, Elements };

// A saved side x side field after the tutorial: empty, with the crates of an
// hour in the queue (about what the chest button drops in an hour), or with an
// element of the cell's kind on every cell but the gold tile.
void SeedSave(const fs::path& dir, int side, Content content) {
  fs::remove_all(dir);
  auto store = eng::SqlitePreferenceStore::Open(dir);
  std::string rows, types;
  for (int y = 0; y < side; ++y) {
    rows += std::to_string(side) + ",";
    for (int x = 0; x < side; ++x) types += std::to_string(x == 0 && y == 0 ? 2 : (x + y) % 2) + ",";
  }
  store->SetString("field_rows", rows);
  store->SetString("field_types", types);
  store->SetInt("tutorial_complete", 1);
  if (content == Content::Elements) {
    std::string list = "[";
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        if (x == 0 && y == 0) continue;
        if (list.size() > 1) list += ",";
        list += R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"id":{"type":)" +
                std::to_string((x + y) % 2) + R"(,"index":0,"skin":0},"box":0})";
      }
    store->SetString("elements_v2", list + "]");
    store->SetInt("save_sersion", 2);
  }
  if (content == Content::Crates) {
    std::string queue = "[";
    for (int i = 0; i < 300; ++i) {
      if (i) queue += ",";
      queue += R"({"type":1,"elementId":{"type":)" + std::to_string(i % 2) + R"(,"index":0,"skin":0},"freeGoldBox":false})";
    }
    store->SetString("box_queue", queue + "]");
  }
  store->Flush();
}

// An hour of play: every round a few frames, taps on two cells (opening crates,
// marking elements) and one drag (a move, a swap or a merge).
std::string PlayScript(bool play, int side) {
  std::mt19937 rng(42);
  std::ostringstream s;
  const long frames = long(kHour * 60);
  long done = 0;
  auto cell = [&] { return std::to_string(rng() % side) + " " + std::to_string(rng() % side); };
  while (done < frames) {
    if (!play) {
      s << "frames " << frames << "\n";
      break;
    }
    s << "frames 20\ntap " << cell() << "\ntap " << cell() << "\ndrag " << cell() << " " << cell() << "\n";
    done += 20 + 2 + 2 + 4;
  }
  s << "dump\n";
  return s.str();
}

struct Run {
  double simulated = 0;
  double wall = 0;
  eng::SqlitePreferenceStore::CommitTally commits;  // the frame commits and their wall time
  int maxIndex = 0;
  size_t queueLeft = 0;
};

// `play`: the rounds of taps and drags (else the hour passes without input).
Run PlayHour(bool play, int side, Content content) {
  fs::path dir = fs::temp_directory_path() / ("quillmoor-bench-driver-" + std::to_string(getpid()));
  SeedSave(dir, side, content);
  qm::AppOptions options;
  options.headless = true;
  options.dataDir = dir.string();
  options.seed = 5;
  auto clock = std::make_shared<eng::ManualWallClock>();
  auto makeApp = [&] {
    return std::make_unique<qm::Application>(options, std::make_unique<eng::HeadlessBackend>(),
                                             std::make_unique<eng::SharedWallClock>(clock));
  };
  std::ostringstream out, err;
  qm::ScriptDriver driver(makeApp, clock, out, err);
  auto tally = std::make_shared<eng::SqlitePreferenceStore::CommitTally>();
  driver.onAppStarted = [tally](qm::Application& app) {
    if (app.store()) app.store()->TallyCommitsInto(tally);
  };
  std::istringstream script(PlayScript(play, side));
  auto start = std::chrono::steady_clock::now();
  driver.Run(script);
  Run r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.commits = *tally;
  auto dump = nlohmann::json::parse(out.str(), nullptr, false);
  if (!dump.is_discarded()) {
    r.simulated = dump.value("time", 0.0);
    r.maxIndex = std::max(dump["maxUnlocked"].value("Inanimate", -1), dump["maxUnlocked"].value("Life", -1));
    r.queueLeft = dump["queue"].size();
  }
  fs::remove_all(dir);
  return r;
}

Run g_play, g_idle, g_play20, g_full6, g_full20, g_empty20;

double Speed(const Run& r) { return r.wall > 0 ? r.simulated / r.wall : 0; }

void BM_DriverHourOfPlay(benchmark::State& state) {
  for (auto _ : state) g_play = PlayHour(true, 6, Content::Crates);
  state.counters["sim_s_per_wall_s"] = Speed(g_play);
}
BENCHMARK(BM_DriverHourOfPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DriverHourIdle(benchmark::State& state) {
  for (auto _ : state) g_idle = PlayHour(false, 6, Content::Empty);
  state.counters["sim_s_per_wall_s"] = Speed(g_idle);
}
BENCHMARK(BM_DriverHourIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DriverHourOfPlay20(benchmark::State& state) {
  for (auto _ : state) g_play20 = PlayHour(true, 20, Content::Crates);
  state.counters["sim_s_per_wall_s"] = Speed(g_play20);
}
BENCHMARK(BM_DriverHourOfPlay20)->Iterations(1)->Unit(benchmark::kMillisecond);

// A field full of elements and the same field empty, each an idle hour, in
// alternating order so that a change of the machine's load falls on both.
void BM_DriverHourFullAndEmpty(benchmark::State& state) {
  for (auto _ : state) {
    g_full6 = PlayHour(false, 6, Content::Elements);
    g_empty20 = PlayHour(false, 20, Content::Empty);
    g_full20 = PlayHour(false, 20, Content::Elements);
  }
}
BENCHMARK(BM_DriverHourFullAndEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);

// Wall milliseconds one standing element adds to a game hour.
double PerElementMs(const Run& full, const Run& empty, int side) {
  const int elements = side * side - 1;
  if (full.simulated <= 0 || empty.simulated <= 0) return 0;
  const double fullPerHour = full.wall * kHour / full.simulated, emptyPerHour = empty.wall * kHour / empty.simulated;
  return (fullPerHour - emptyPerHour) * 1000 / elements;
}

// The floor under the frame commits: raw SQLite in the same journal and sync
// modes, committing as many transactions as the hour of play did, each with as
// many rows as the store's commit of the same place held and as many bytes a
// row as they held on average.
double MedianMicros(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  return seconds[seconds.size() / 2] * 1e6;
}

double RawCommitSeconds(const eng::SqlitePreferenceStore::CommitTally& tally) {
  fs::path dir = fs::temp_directory_path() / "quillmoor-bench-driver-raw";
  fs::remove_all(dir);
  fs::create_directories(dir);
  double seconds = 0;
  const long commits = long(tally.rowsOf.size());
  const size_t bytesPerRow = tally.rows > 0 ? size_t(std::max(1.0, tally.bytes / double(tally.rows))) : 16;
  try {
    qmbench::RawPrefsDb db(dir / "prefs.sqlite3");
    std::string value(bytesPerRow, 'v');
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < commits; ++i) {
      db.Exec("BEGIN IMMEDIATE");
      for (long r = 0; r < tally.rowsOf[size_t(i)]; ++r) {
        value[size_t(i + r) % value.size()] = char('a' + (i + r) % 26);
        db.Put("key_" + std::to_string(r), value);
      }
      db.Exec("COMMIT");
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "raw SQLite reference failed: %s\n", e.what());
    seconds = 0;
  }
  fs::remove_all(dir);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  return qmbench::RunAndReport(argc, argv, {}, [](qmbench::CollectingReporter&) {
    double speed = Speed(g_play);
    double idle = Speed(g_idle);
    qmbench::PrintFigure("driver: game time played", g_play.simulated, "s");
    qmbench::PrintFigure("driver: highest element made", g_play.maxIndex, "index");
    qmbench::PrintFigure("driver: crates still queued", double(g_play.queueLeft), "crates");
    qmbench::PrintFigure("driver: idle hour", idle, "simulated s per wall s");
    // Headless play commits at a real-time pace (1/60 s): how much of the hour
    // the commits still take, and how fast the game runs apart from them.
    const double commitShare = g_play.wall > 0 ? g_play.commits.seconds / g_play.wall : 0;
    const double gameOnly = g_play.wall > g_play.commits.seconds ? g_play.simulated / (g_play.wall - g_play.commits.seconds) : 0;
    qmbench::PrintFigure("driver: frame commits in the hour of play", double(g_play.commits.commits), "commits");
    qmbench::PrintFigure("driver: wall time share of the frame commits", commitShare * 100, "%");
    qmbench::PrintFigure("driver: the game apart from the commits", gameOnly, "simulated s per wall s");
    const double raw = RawCommitSeconds(g_play.commits);
    qmbench::PrintFigure("driver: raw SQLite, as many commits as the hour of play", raw * 1000, "ms");
    qmbench::PrintFigure("driver: the frame commits of the hour of play", g_play.commits.seconds * 1000, "ms");
    // The store commits between busy frames, the raw loop back to back with warm
    // caches: a floor to read against, not a like-for-like ratio with a goal.
    qmbench::PrintFigure("driver: the store's frame commits against raw SQLite committing back to back",
                         raw > 0 ? g_play.commits.seconds / raw : 0, "x");
    qmbench::PrintFigure("driver: one frame commit of the hour of play (median)", MedianMicros(g_play.commits.secondsOf), "us");
    qmbench::PrintRatio("driver: simulated seconds per wall second, 6 x 6 field in play", speed, ">=", 10000);
    qmbench::PrintRatio("driver: cost of play against the idle field", idle > 0 && speed > 0 ? idle / speed : 0,
                        "<=", 3);
    qmbench::PrintFigure("driver: 20 x 20 field in play", Speed(g_play20), "simulated s per wall s");
    qmbench::PrintFigure("driver: idle hour, 6 x 6 field full of elements", Speed(g_full6), "simulated s per wall s");
    qmbench::PrintFigure("driver: idle hour, 20 x 20 field full of elements", Speed(g_full20), "simulated s per wall s");
    qmbench::PrintFigure("driver: idle hour, 20 x 20 field empty", Speed(g_empty20), "simulated s per wall s");
    qmbench::PrintFigure("driver: cost of one element per game hour (20 x 20, full against empty)",
                         PerElementMs(g_full20, g_empty20, 20), "ms");
    qmbench::PrintFigure("driver: cost of one element per game hour (6 x 6, full against empty)",
                         PerElementMs(g_full6, g_idle, 6), "ms");
  });
}
