// Soak: the headless driver plays scripted games in a child process that is
// killed with SIGKILL at random moments, a hundred times on the same data folder.
// Before every commit of the preference store the child writes the game state it
// is about to commit (the driver's dump) into a small ring of slots. After each
// kill the database must pass SQLite's integrity check, and the game loaded again
// from it must show the state of the last commit: the last state written before the
// kill, or the one before it when that commit had not finished. Only what the store
// never holds is left out of the comparison: the clock, the elements' animation
// state and the dialog queue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSlotSize = 64 * 1024;
constexpr int kSlots = 3;

// Forwards everything to the real store and calls `beforeCommit` before each commit.
class CommitWatch final : public eng::IPreferenceStore {
 public:
  CommitWatch(eng::IPreferenceStore& inner, std::function<void()> beforeCommit)
      : inner_(inner), before_(std::move(beforeCommit)) {}
  bool HasKey(const std::string& k) const override { return inner_.HasKey(k); }
  std::optional<eng::PrefValue> Get(const std::string& k) const override { return inner_.Get(k); }
  void SetInt(const std::string& k, int64_t v) override { inner_.SetInt(k, v); }
  void SetString(const std::string& k, const std::string& v) override { inner_.SetString(k, v); }
  void DeleteKey(const std::string& k) override { inner_.DeleteKey(k); }
  void DeleteAll() override { inner_.DeleteAll(); }
  void EndFrame() override {
    before_();
    inner_.EndFrame();
  }
  void Flush() override {
    before_();
    inner_.Flush();
  }

 private:
  eng::IPreferenceStore& inner_;
  std::function<void()> before_;
};

// An endless script of play: taps, drags (moves, swaps, merges), drags off the field,
// waits for the profit tick, and now and then a restart or the app losing focus.
class PlayScript final : public std::streambuf {
 public:
  explicit PlayScript(uint32_t seed) : rng_(seed) {}

 protected:
  int_type underflow() override {
    line_ = NextLine();
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::string NextLine() {
    auto cell = [&] { return std::to_string(rng_() % 3) + " " + std::to_string(rng_() % 3); };
    uint32_t r = rng_() % 1000;
    if (r < 300) return "tap " + cell() + "\n";
    if (r < 600) return "drag " + cell() + " " + cell() + "\n";
    if (r < 640) return "drag-out " + cell() + "\n";
    if (r < 900) return "frames " + std::to_string(1 + rng_() % 8) + "\n";
    if (r < 990) return "wait 1\n";
    if (r < 995) return "focus lost\nfocus gained\n";
    return "restart\n";
  }
  std::mt19937 rng_;
  std::string line_;
};

nlohmann::json Normalise(nlohmann::json d) {
  d.erase("time");
  d.erase("dialogs");
  // The tutorial's place is not saved: a start on a saved field counts the first tutorial as done.
  d.erase("tutorial");
  d.erase("pointer");
  // Where things are drawn is the view's, not the save's.
  for (auto& row : d["field"])
    for (auto& cell : row) {
      cell.erase("screen");
      if (cell["element"].is_object()) {
        cell["element"].erase("state");
        cell["element"].erase("screen");
      }
    }
  return d;
}

// The child: plays until it is killed, writing each state about to be committed into
// the slot ring. Never returns.
[[noreturn]] void RunChild(const std::string& dataDir, const std::string& ringFile, uint32_t seed) {
  int out = ::open("/dev/null", O_WRONLY);
  if (out >= 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
  }
  int ring = ::open(ringFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (ring < 0) ::_exit(3);
  AppOptions options;
  options.headless = true;
  options.dataDir = dataDir;
  options.seed = seed;
  auto clock = std::make_shared<eng::ManualWallClock>(eng::SystemWallClock().Now().utcMicros, 0);
  auto makeApp = [&] {
    return std::make_unique<Application>(options, std::make_unique<eng::HeadlessBackend>(),
                                         std::make_unique<eng::SharedWallClock>(clock));
  };
  std::ostringstream sink;
  ScriptDriver driver(makeApp, clock, sink, sink);
  std::unique_ptr<CommitWatch> watch;
  uint64_t commits = 0;
  driver.onAppStarted = [&](Application& app) {
    eng::IPreferenceStore* real = app.store();
    eng::Engine* engine = &app.engine();
    watch = std::make_unique<CommitWatch>(*real, [engine, ring, &commits] {
      std::string json = ScriptDriver::Dump(*engine).dump();
      ++commits;
      std::string record = "F " + std::to_string(commits) + " " + std::to_string(json.size()) + "\n" + json +
                           "\nE " + std::to_string(commits) + "\n";
      if (record.size() <= kSlotSize)
        (void)!::pwrite(ring, record.data(), record.size(), off_t((commits % kSlots) * kSlotSize));
    });
    app.engine().prefs = watch.get();
  };
  PlayScript script(seed);
  std::istream in(&script);
  driver.Run(in);
  ::_exit(0);
}

struct Written {
  uint64_t commit = 0;
  nlohmann::json state;
};

// The valid records of the ring, oldest first.
std::vector<Written> ReadRing(const std::string& file) {
  std::vector<Written> out;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return out;
  std::string buf(kSlotSize, '\0');
  for (int slot = 0; slot < kSlots; ++slot) {
    if (std::fseek(f, long(slot * kSlotSize), SEEK_SET) != 0) break;
    size_t n = std::fread(buf.data(), 1, kSlotSize, f);
    std::string rec(buf.data(), n);
    unsigned long long commit = 0, len = 0;
    int used = 0;
    if (std::sscanf(rec.c_str(), "F %llu %llu\n%n", &commit, &len, &used) != 2 || used <= 0) continue;
    if (size_t(used) + len > rec.size()) continue;
    std::string json = rec.substr(size_t(used), size_t(len));
    std::string trailer = "\nE " + std::to_string(commit) + "\n";
    if (rec.compare(size_t(used) + len, trailer.size(), trailer) != 0) continue;
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) continue;
    out.push_back({commit, Normalise(j)});
  }
  std::fclose(f);
  std::sort(out.begin(), out.end(), [](const Written& a, const Written& b) { return a.commit < b.commit; });
  return out;
}

std::string IntegrityCheck(const fs::path& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return "cannot open";
  }
  std::string result;
  sqlite3_exec(
      h, "PRAGMA integrity_check",
      [](void* r, int, char** v, char**) {
        *static_cast<std::string*>(r) += v[0] ? v[0] : "";
        return 0;
      },
      &result, nullptr);
  sqlite3_close(h);
  return result;
}

// Loads the game from the data folder and returns its state, without any quitting work.
nlohmann::json Reload(const std::string& dataDir) {
  AppOptions options;
  options.headless = true;
  options.dataDir = dataDir;
  options.seed = 1;
  Application app(options, std::make_unique<eng::HeadlessBackend>(),
                  std::make_unique<eng::ManualWallClock>(eng::SystemWallClock().Now().utcMicros, 0));
  if (!app.Start()) return nullptr;
  nlohmann::json state = Normalise(ScriptDriver::Dump(app.engine()));
  app.Kill();
  return state;
}

TEST(KillSoakTest, SigkillsAtRandomMomentsNeverLoseACommittedFrame) {
  int kills = 100;
  if (const char* n = std::getenv("QM_SOAK_KILLS")) kills = std::max(1, std::atoi(n));
  fs::path root = fs::temp_directory_path() / ("quillmoor-soak-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string dataDir = (root / "data").string();
  const std::string ring = (root / "ring").string();
  {
    // Crates enough for the whole soak: element boxes of both kinds and standard chests.
    auto store = eng::SqlitePreferenceStore::Open(dataDir);
    ASSERT_TRUE(store);
    std::string queue = "[";
    for (int i = 0; i < 400; ++i) {
      if (i) queue += ",";
      if (i % 3 == 2)
        queue += R"({"type":2,"elementId":null,"freeGoldBox":false})";
      else
        queue += R"({"type":1,"elementId":{"type":)" + std::to_string(i % 2) + R"(,"index":0,"skin":0},"freeGoldBox":false})";
    }
    store->SetString("box_queue", queue + "]");
    store->Flush();
  }
  nlohmann::json previous = Reload(dataDir);
  ASSERT_FALSE(previous.is_null());

  std::mt19937 rng(20261223);
  int ran = 0, failed = 0, selfExited = 0, withoutCommit = 0;
  for (int i = 0; i < kills; ++i) {
    fs::remove(ring);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunChild(dataDir, ring, uint32_t(1000 + i));
    // One kill in four lands anywhere from the start (start-up, loading included); the
    // others land during play, whatever the machine's speed: some time after the first commit.
    if (rng() % 4 != 0) {
      auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      std::error_code ec;
      while (std::chrono::steady_clock::now() < give_up && !(fs::exists(ring, ec) && fs::file_size(ring, ec) > 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 120000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) ++selfExited;
    ++ran;

    std::string integrity = IntegrityCheck(fs::path(dataDir) / eng::SqlitePreferenceStore::kFileName);
    nlohmann::json reloaded = Reload(dataDir);
    auto written = ReadRing(ring);
    bool ok = integrity == "ok" && !reloaded.is_null();
    if (ok) {
      if (written.empty()) {
        ++withoutCommit;
        ok = reloaded == previous;  // killed before its first commit: nothing changed
      } else {
        const auto& last = written.back();
        bool matchesLast = reloaded == last.state;
        bool matchesBefore = written.size() >= 2 && written[written.size() - 2].commit + 1 == last.commit &&
                             reloaded == written[written.size() - 2].state;
        if (written.size() == 1 && !matchesLast) matchesBefore = reloaded == previous;
        ok = matchesLast || matchesBefore;
      }
    }
    if (!ok) {
      ++failed;
      ADD_FAILURE() << "kill " << i << ": integrity " << integrity << "\nreloaded " << reloaded.dump()
                    << "\nlast written " << (written.empty() ? std::string("none") : written.back().state.dump());
    }
    previous = reloaded;
  }
  std::printf("soak: %d kills ran, %d failed (%d ended before the kill, %d before their first commit)\n", ran,
              failed, selfExited, withoutCommit);
  EXPECT_EQ(ran, kills);
  EXPECT_EQ(failed, 0);
  EXPECT_LT(selfExited, kills / 10);
  fs::remove_all(root);
}

}  // namespace
}  // namespace qm
