// Kill safety of the SQLite preference store: a child process writes frames as
// fast as it can and is killed with SIGKILL at random moments; after every
// kill the file must be sound and hold every frame the child reported as
// committed, whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "tests/support/TempDir.h"
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using eng::SqlitePreferenceStore;

namespace {

constexpr int64_t kSlots = 64;

std::string QueueText(int64_t frame) {
  // A value whose length changes from frame to frame, so pages split and merge.
  std::string text = "[";
  for (int64_t i = 0; i <= frame % 40; ++i) text += std::to_string(frame) + ",";
  return text + "]";
}

// The keys one frame writes. Every key is a function of the frame number, so a
// snapshot shows at once whether all keys come from one frame.
void WriteFrame(SqlitePreferenceStore& store, int64_t frame) {
  store.SetInt("frame", frame);
  store.SetString("frame_text", "frame " + std::to_string(frame));
  store.SetString("box_queue", QueueText(frame));
  if (frame % 2) store.SetInt("odd", frame);
  else store.DeleteKey("odd");
  if (frame % 2) store.SetString("flip", std::to_string(frame));
  else store.SetInt("flip", frame);
  store.SetInt("slot_" + std::to_string(frame % kSlots), frame);
}

// Runs in the forked child: opens its own connection and writes frames until
// it is killed, reporting each committed frame number through `fd`.
[[noreturn]] void RunChild(const fs::path& dir, int fd) {
  auto store = SqlitePreferenceStore::Open(dir);
  if (!store) _exit(3);
  int64_t frame = store->GetInt("frame");
  for (;;) {
    ++frame;
    WriteFrame(*store, frame);
    store->EndFrame();
    if (store->FailedCommits() != 0 || store->PendingWrites() != 0) _exit(4);
    if (frame % 16 == 0) store->Flush();  // checkpoints, as quitting or backgrounding does
    if (write(fd, &frame, sizeof frame) != sizeof frame) _exit(5);
  }
}

struct Row {
  std::string type;
  std::string value;
};

// Reads the file with a raw connection that leaves the WAL as the kill left
// it, so the next child recovers it. Returns the integrity verdict.
std::string ReadFile(const fs::path& file, std::map<std::string, Row>& rows) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM preferences", -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            Row{reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(s, 2))};
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  return verdict;
}

// Checks that `rows` is exactly the state after frame `n` (0: nothing written yet).
void ExpectWholeFrame(const std::map<std::string, Row>& rows, int64_t n) {
  if (n == 0) {
    EXPECT_TRUE(rows.empty());
    return;
  }
  auto expect = [&](const std::string& key, const char* type, const std::string& value) {
    auto it = rows.find(key);
    if (it == rows.end()) {
      ADD_FAILURE() << "frame " << n << ": " << key << " missing";
      return;
    }
    EXPECT_EQ(it->second.type, type) << "frame " << n << ": " << key;
    EXPECT_EQ(it->second.value, value) << "frame " << n << ": " << key;
  };
  const std::string ns = std::to_string(n);
  expect("frame_text", "text", "frame " + ns);
  expect("box_queue", "text", QueueText(n));
  if (n % 2) expect("odd", "integer", ns);
  else EXPECT_EQ(rows.count("odd"), 0u) << "frame " << n << ": odd should be deleted";
  expect("flip", n % 2 ? "text" : "integer", ns);
  // Every slot holds the last frame that wrote it.
  size_t slots = 0;
  for (int64_t i = 0; i < kSlots; ++i) {
    int64_t last = n - ((n - i) % kSlots + kSlots) % kSlots;
    if (last < 1) continue;
    expect("slot_" + std::to_string(i), "integer", std::to_string(last));
    ++slots;
  }
  EXPECT_EQ(rows.size(), 4 + (n % 2 ? 1u : 0u) + slots) << "frame " << n << ": unexpected keys";
}

using TempDir = qmtest::TempDir;

TEST(PrefsKillTest, RandomKillsNeverLoseACommittedFrameNorSplitOne) {
  TempDir dir;
  const fs::path file = dir.path() / SqlitePreferenceStore::kFileName;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  constexpr int kRounds = 30;
  int64_t lastReported = 0;
  int kills = 0;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunChild(dir.path(), fds[1]);
    }
    close(fds[1]);

    // Most kills land while frames are being written; every fifth one lands at
    // any moment of start-up (opening, checking, recovering the WAL).
    if (round % 5 != 4) {
      pollfd p{fds[0], POLLIN, 0};
      EXPECT_EQ(poll(&p, 1, 10000), 1) << "round " << round << ": the child committed no frame";
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(rng)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
    }
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
    else ADD_FAILURE() << "round " << round << ": the child stopped by itself, status " << status;

    int64_t reported = 0;
    while (read(fds[0], &reported, sizeof reported) == sizeof reported) {
      EXPECT_EQ(reported, lastReported + 1) << "round " << round << ": frames must follow on from the file";
      lastReported = reported;
    }
    close(fds[0]);

    std::map<std::string, Row> rows;
    ASSERT_EQ(ReadFile(file, rows), "ok") << "round " << round;
    int64_t stored = rows.count("frame") ? std::stoll(rows["frame"].value) : 0;
    // The kill may land after a commit and before its report: one frame more is fine.
    EXPECT_TRUE(stored == lastReported || stored == lastReported + 1)
        << "round " << round << ": file holds frame " << stored << ", last reported " << lastReported;
    ExpectWholeFrame(rows, stored);
    lastReported = stored;
  }

  EXPECT_GE(kills, 20);
  EXPECT_GT(lastReported, 100) << "too few frames written to show much";
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
        << "a sound file was moved aside: " << e.path();

  // The store itself reads the last frame back whole.
  auto store = SqlitePreferenceStore::Open(dir.path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("frame"), lastReported);
  EXPECT_EQ(store->GetString("box_queue"), QueueText(lastReported));
}

}  // namespace
