// The preference store: the contract both stores keep, and how the SQLite
// store treats the file on disk (frame commits, types, schema, bad files,
// failed commits).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>

#include "tests/support/TempDir.h"
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/time/WallClock.h"

namespace fs = std::filesystem;
using eng::IPreferenceStore;
using eng::PrefValue;
using eng::SqlitePreferenceStore;
using ::testing::HasSubstr;

namespace {

using TempDir = qmtest::TempDir;

// Gives an empty string when the file is missing or cannot be opened. The bad-file test relies on
// this: for a case without a WAL, both the old and the moved "-wal" read as "" and compare equal.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content and creates the file if needed. The length comes from the string, so
// NUL bytes are written like any others.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// prefs.sqlite3.corrupt-yyyyMMddTHHmmss
bool IsCorruptName(const std::string& name) {
  const std::string head = "prefs.sqlite3.corrupt-";
  // The 15 characters after the head are 8 date digits, a 'T' and 6 time digits. The length must
  // match exactly, so a name with a further "-2" at its end is refused.
  if (name.size() != head.size() + 15 || name.compare(0, head.size(), head) != 0) return false;
  for (size_t i = 0; i < 15; ++i) {
    char c = name[head.size() + i];
    // Index 8 is the place of the 'T'; the other 14 must be digits. The cast matters because
    // isdigit is undefined for a negative char.
    if (i == 8 ? c != 'T' : !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A second, independent connection to the database file: what is really on disk.
class RawDb {
 public:
  // Creates the database if the path has none, which is how several cases build their files. No
  // busy timeout is set, so a statement that meets another connection's lock returns at once
  // instead of waiting.
  explicit RawDb(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
  }
  // Closing also rolls back a transaction that is still open, so a write lock cannot outlive the
  // object.
  ~RawDb() { sqlite3_close_v2(db_); }
  sqlite3* get() const { return db_; }

  // Runs each statement in the string in turn, stops at the first error and returns its code.
  // Reporting a failure is left to the caller.
  int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

  // Every row of `sql`, columns joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* s = nullptr;
    // SQL that cannot be compiled fails the test here and gives no rows, so a caller expecting an
    // empty table still sees the mistake.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        if (c) row += '|';
        // The text is asked for before its length, because this call may convert the value and the
        // byte count then refers to the converted text. A NULL column adds nothing, so it looks
        // the same as an empty string.
        const unsigned char* t = sqlite3_column_text(s, c);
        if (t) row.append(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, c)));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    return rows;
  }
  // Gives the first row only. The marker keeps "no such row" apart from a row whose value is
  // empty, which comes back as "".
  std::string One(const std::string& sql) {
    auto rows = Rows(sql);
    return rows.empty() ? std::string("<no row>") : rows.front();
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// The contract, for both stores. Reopen() is a no-op for the memory store and
// a close and open from disk for the SQLite store, so every case also shows
// that what was read before is what the disk gives back.

struct MemoryMaker {
  std::unique_ptr<IPreferenceStore> Make() { return std::make_unique<eng::MemoryPreferenceStore>(); }
  // Hands the same object back, so its address and its revision do not change. The revision test
  // looks at the address to tell the two kinds of store apart.
  std::unique_ptr<IPreferenceStore> Reopen(std::unique_ptr<IPreferenceStore> store) { return store; }
};

struct SqliteMaker {
  TempDir dir;
  std::unique_ptr<IPreferenceStore> Make() { return SqlitePreferenceStore::Open(dir.path()); }
  std::unique_ptr<IPreferenceStore> Reopen(std::unique_ptr<IPreferenceStore> store) {
    // The old store has to be gone before the next one opens, since a folder admits one store at a
    // time and a second Open would return null. Closing also commits what is still pending.
    store.reset();
    return Make();
  }
};

// Runs each contract case against one Maker. Test bodies reach the members through this-> because
// the base class depends on the template parameter.
template <typename Maker>
class PreferenceContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = maker.Make();
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the store
    // without checking it again.
    ASSERT_NE(store, nullptr);
  }
  // For the SQLite store this destroys the old object, so a reference taken before the call
  // dangles afterwards. That is why the cases switch from `s` to this->store once they have
  // reopened. A failed assertion here leaves only this method, not the calling test.
  void Reopen() {
    store = maker.Reopen(std::move(store));
    ASSERT_NE(store, nullptr);
  }
  // Declared before the store so that it is destroyed after it: the SQLite store still has its
  // folder when it closes and commits.
  Maker maker;
  std::unique_ptr<IPreferenceStore> store;
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(PreferenceContractTest, Makers);

TYPED_TEST(PreferenceContractTest, ReadsSeeWritesAtOnceAndAfterReopening) {
  auto& s = *this->store;
  EXPECT_FALSE(s.HasKey("coins"));
  EXPECT_EQ(s.Get("coins"), std::nullopt);
  // A missing key gives back the caller's fallback, here 7, while Get reports its absence as
  // nullopt.
  EXPECT_EQ(s.GetInt("coins", 7), 7);

  s.SetInt("coins", 120);
  // Text in the form of a number must come back character for character, not parsed and printed
  // again.
  s.SetString("coins_text", "1.5e+20");
  s.SetInt("coins", 121);  // a second write in the same frame wins
  EXPECT_TRUE(s.HasKey("coins"));
  EXPECT_EQ(s.Get("coins"), PrefValue(int64_t(121)));
  EXPECT_EQ(s.GetString("coins_text"), "1.5e+20");
  s.EndFrame();
  EXPECT_EQ(s.GetInt("coins"), 121);

  this->Reopen();
  EXPECT_EQ(this->store->GetInt("coins"), 121);
  EXPECT_EQ(this->store->GetString("coins_text"), "1.5e+20");
}

// Readers that ask every frame keep what they read while the revision stays:
// it must move with every change, stay on reads and never repeat, not even
// across stores (a reader cannot tell a restarted game's store from the old one).
TYPED_TEST(PreferenceContractTest, TheRevisionMovesWithEveryChangeAndIsNeverShared) {
  auto& s = *this->store;
  // Holds the revisions recorded so far. Each call of `changed` demands that the current one is
  // not among them and then adds it, so a return to any recorded value fails, not just a repeat of
  // the last one.
  std::vector<uint64_t> seen{s.Revision()};
  auto changed = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), s.Revision()), 0);
    seen.push_back(s.Revision());
  };
  s.SetInt("coins", 1);
  changed("a new key");
  s.SetString("coins", "2");
  changed("a new value and type");
  (void)s.Get("coins");
  (void)s.HasKey("coins");
  s.EndFrame();
  EXPECT_EQ(s.Revision(), seen.back()) << "reads and frame ends change nothing";
  s.DeleteKey("coins");
  changed("a deleted key");
  // Gives DeleteAll something to remove, as the key deleted just before was the only one. Without
  // it the next check would ask for a new revision from a store that had nothing to clear.
  s.SetInt("a", 1);
  s.DeleteAll();
  changed("everything deleted");
  // Zero is not a revision of a live store, so a reader that starts from 0 cannot mistake its
  // empty cache for a current one.
  EXPECT_NE(s.Revision(), 0u);
  const IPreferenceStore* before = this->store.get();
  this->Reopen();
  if (this->store.get() != before) {  // the SQLite store, opened again from its file
    // The reopened store holds different content under a new object, so its first revision must
    // miss the whole list, not only the last entry.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), this->store->Revision()), 0);
  }
}

TYPED_TEST(PreferenceContractTest, OverwritingChangesTheTypeAndTypedReadsFallBack) {
  auto& s = *this->store;
  s.SetInt("option_sound", 1);
  s.EndFrame();
  s.SetString("option_sound", "1");
  // The stored text "1" would parse as a number, yet the integer read returns its fallback -5:
  // typed reads do not convert. The other direction is checked below, where the integer 0 read as
  // text gives "d".
  EXPECT_EQ(s.GetInt("option_sound", -5), -5);
  EXPECT_EQ(s.GetString("option_sound", "d"), "1");
  s.EndFrame();
  this->Reopen();
  EXPECT_EQ(this->store->Get("option_sound"), PrefValue(std::string("1")));

  this->store->SetInt("option_sound", 0);
  EXPECT_EQ(this->store->GetString("option_sound", "d"), "d");
  EXPECT_EQ(this->store->GetInt("option_sound", -5), 0);
  this->store->EndFrame();
  this->Reopen();
  EXPECT_EQ(this->store->Get("option_sound"), PrefValue(int64_t(0)));
}

TYPED_TEST(PreferenceContractTest, DeleteKeyRemovesOnlyThatKey) {
  auto& s = *this->store;
  s.SetInt("chest_counter", 3);
  s.SetInt("coins", 10);
  s.EndFrame();
  s.DeleteKey("chest_counter");
  // Deleting a key that does not exist has no effect and must not disturb the other deletions of
  // this frame.
  s.DeleteKey("never_written");
  EXPECT_FALSE(s.HasKey("chest_counter"));
  EXPECT_EQ(s.Get("chest_counter"), std::nullopt);
  EXPECT_EQ(s.GetInt("chest_counter", 42), 42);
  // Written and deleted in one frame, and deleted then written again.
  s.SetString("temp", "x");
  s.DeleteKey("temp");
  // The order within a frame counts: delete followed by set must end with 11 on disk, while set
  // followed by delete, as for "temp", must leave no row.
  s.DeleteKey("coins");
  s.SetInt("coins", 11);
  s.EndFrame();
  this->Reopen();
  EXPECT_FALSE(this->store->HasKey("chest_counter"));
  EXPECT_FALSE(this->store->HasKey("temp"));
  EXPECT_EQ(this->store->GetInt("coins"), 11);
}

TYPED_TEST(PreferenceContractTest, DeleteAllThenWritesInTheSameFrame) {
  auto& s = *this->store;
  s.SetInt("a", 1);
  s.SetString("b", "two");
  s.EndFrame();
  // Written before DeleteAll in the same frame, so it must vanish although it was never committed.
  // "a" is written after it and must survive with 10, which shows that the clearing is applied
  // before the later writes and not after them.
  s.SetInt("c", 3);
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_FALSE(s.HasKey("c"));
  s.SetInt("a", 10);
  EXPECT_EQ(s.GetInt("a"), 10);
  s.EndFrame();
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("a"), 10);
  EXPECT_FALSE(this->store->HasKey("b"));
  EXPECT_FALSE(this->store->HasKey("c"));
}

TYPED_TEST(PreferenceContractTest, EdgeValuesRoundTrip) {
  // The string with a NUL passes its length, 3, because the constructor taking only a C string
  // would stop after "a". The two int64 limits catch a detour through a narrower type or a double.
  const std::vector<std::pair<std::string, PrefValue>> cases = {
      {"min", PrefValue(int64_t(INT64_MIN))},
      {"max", PrefValue(int64_t(INT64_MAX))},
      {"zero", PrefValue(int64_t(0))},
      {"empty", PrefValue(std::string())},
      {"digits", PrefValue(std::string("123"))},  // text that looks like a number stays text
      {"nul", PrefValue(std::string("a\0b", 3))},
      {"utf8", PrefValue(std::string("Kristall \xE2\x9C\xA8 \xC3\xBC"))},
      {"", PrefValue(int64_t(5))},  // the empty key is a key like any other
      {"json", PrefValue(std::string(R"({"level":3,"experience":12.5})"))},
  };
  for (const auto& [k, v] : cases) {
    if (std::holds_alternative<int64_t>(v)) this->store->SetInt(k, std::get<int64_t>(v));
    else this->store->SetString(k, std::get<std::string>(v));
  }
  this->store->EndFrame();
  this->Reopen();
  // Get compares type as well as value, so "123" coming back as the integer 123 would fail here.
  for (const auto& [k, v] : cases) EXPECT_EQ(this->store->Get(k), v) << "key '" << k << "'";
  EXPECT_EQ(this->store->GetInt("digits", -1), -1);
}

// ---------------------------------------------------------------------------
// The SQLite store and its file.

class SqliteStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir.path() / "prefs.sqlite3"; }
  // Passes the manual clock, so names built from the time are known in advance. Tests that hold
  // the result must reset it before opening again, as the folder takes one store at a time.
  std::unique_ptr<SqlitePreferenceStore> Open() { return SqlitePreferenceStore::Open(dir.path(), &clock); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  // The value is in microseconds: the first term is midnight in seconds, and 3723 s = 1 h + 2 min
  // + 3 s. It stands still unless a test advances it, so moved files get the stamp
  // 20270101T010203. Stores hold its address and are locals of the test bodies, so they are gone
  // before it is.
  eng::ManualWallClock clock{1798761600LL * 1000000 + 3723LL * 1000000};  // 2027-01-01 01:02:03 UTC
};

TEST_F(SqliteStoreTest, CreatesTheFolderTheSchemaAndTheWalJournal) {
  // Two levels are missing, so creating only the last folder would not be enough.
  fs::path nested = dir.path() / "a" / "b";
  auto store = SqlitePreferenceStore::Open(nested);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(fs::exists(nested / "prefs.sqlite3"));
  EXPECT_EQ(store->FilePath(), nested / "prefs.sqlite3");

  RawDb raw(nested / "prefs.sqlite3");
  // SQLite keeps the text of the CREATE TABLE statement, so this pins the schema down to its
  // spacing. A changed kSchema has to be changed here too.
  EXPECT_EQ(raw.Rows("SELECT type, name, sql FROM sqlite_schema WHERE type = 'table'"),
            std::vector<std::string>{"table|preferences|CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
                                     "value ANY NOT NULL) STRICT"});
  // WAL mode is recorded in the database file itself, which is why a separate connection can see
  // it.
  EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, NothingReachesTheDiskBeforeTheFrameEnds) {
  auto store = Open();
  ASSERT_NE(store, nullptr);
  // Stays open for the whole test. As another connection it sees committed data only, so an empty
  // result while two writes are pending shows that they are still in memory.
  RawDb raw(File());
  const std::string all = "SELECT key, typeof(value), value FROM preferences ORDER BY key";

  store->SetInt("coins", 5);
  store->SetString("experience", R"({"level":2})");
  EXPECT_EQ(store->PendingWrites(), 2u);
  EXPECT_TRUE(raw.Rows(all).empty());
  store->EndFrame();
  EXPECT_EQ(store->PendingWrites(), 0u);
  EXPECT_EQ(raw.Rows(all), (std::vector<std::string>{"coins|integer|5", R"(experience|text|{"level":2})"}));

  // The next frame changes one key, deletes the other, and turns a number into text.
  store->SetString("coins", "6");
  store->DeleteKey("experience");
  store->SetInt("Life", 40);
  EXPECT_EQ(raw.Rows(all), (std::vector<std::string>{"coins|integer|5", R"(experience|text|{"level":2})"}));
  store->EndFrame();
  // Keys sort by byte value, which puts the capital 'L' of "Life" before the small 'c' of "coins".
  EXPECT_EQ(raw.Rows(all), (std::vector<std::string>{"Life|integer|40", "coins|text|6"}));

  // Flush commits at once, without waiting for the frame's end.
  store->SetInt("Life", 41);
  store->Flush();
  EXPECT_EQ(raw.One("SELECT value FROM preferences WHERE key = 'Life'"), "41");

  store->DeleteAll();
  // Both rows, "coins" and "Life", are still on disk: DeleteAll waits for the frame's end like any
  // other write.
  EXPECT_EQ(raw.Rows(all).size(), 2u);
  store->EndFrame();
  EXPECT_TRUE(raw.Rows(all).empty());
}

TEST_F(SqliteStoreTest, RewritingTheSameValueLeavesNothingPending) {
  auto store = Open();
  store->SetInt("coins", 5);
  store->EndFrame();
  store->SetInt("coins", 5);
  // The write is compared with what is already saved, so the same integer 5 costs no commit. The
  // text "5" below differs in type, which is enough to make it pending.
  EXPECT_EQ(store->PendingWrites(), 0u);
  store->SetString("coins", "5");
  EXPECT_EQ(store->PendingWrites(), 1u);
}

TEST_F(SqliteStoreTest, ClosingCommitsWhatIsPending) {
  auto store = Open();
  store->SetInt("coins", 9);
  store->SetString("name", "moor");
  // Destroying the store is the only commit here, since no frame has ended.
  store.reset();
  RawDb raw(File());
  EXPECT_EQ(raw.Rows("SELECT key, value FROM preferences ORDER BY key"),
            (std::vector<std::string>{"coins|9", "name|moor"}));
}

TEST_F(SqliteStoreTest, AbandonKeepsOnlyCommittedFrames) {
  auto store = Open();
  store->SetInt("frame", 1);
  store->SetString("tag", "one");
  store->EndFrame();
  store->SetInt("frame", 2);
  store->DeleteKey("tag");
  // Drops the pending 2 and the pending deletion of "tag". The later SetInt, EndFrame and
  // destruction must not write either, so the reopened store finds the last committed frame: 1 and
  // "one".
  store->Abandon();
  EXPECT_FALSE(store->IsOpen());
  EXPECT_FALSE(store->HasKey("frame"));
  store->SetInt("frame", 3);  // an abandoned store takes no writes
  store->EndFrame();
  store.reset();

  auto again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetInt("frame"), 1);
  EXPECT_EQ(again->GetString("tag"), "one");
}

TEST_F(SqliteStoreTest, AFailedCommitKeepsTheWritesAndRetriesEveryFrame) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->EndFrame();

  RawDb blocker(File());
  // Takes the single write lock that WAL mode allows. Readers go on working, so the store can
  // still be opened and read while each of its commits fails.
  ASSERT_EQ(blocker.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock, as a stuck disk would
  eng::LogCapture log;
  store->SetInt("coins", 2);
  store->SetString("name", "moor");
  store->EndFrame();
  // Each EndFrame with pending writes counts as one attempt: one here, then two more below, making
  // 3.
  EXPECT_EQ(store->FailedCommits(), 1);
  store->SetInt("Life", 3);
  store->EndFrame();
  store->EndFrame();
  EXPECT_EQ(store->FailedCommits(), 3);
  // Three failures give one log line. A store that retries every frame would otherwise flood the
  // log for as long as the file stays locked.
  EXPECT_EQ(log.Count("PREFERENCES: "), 1) << log.Text();
  EXPECT_THAT(log.Text(), HasSubstr("could not save"));
  EXPECT_EQ(store->GetInt("coins"), 2);
  // One entry per key: "coins" and "name" from the first failed frame and "Life" from the next.
  // Reads already return the unsaved 2, while the disk still has coins=1.
  EXPECT_EQ(store->PendingWrites(), 3u);
  EXPECT_EQ(blocker.One("SELECT group_concat(key || '=' || value) FROM preferences"), "coins=1");

  ASSERT_EQ(blocker.Exec("ROLLBACK"), SQLITE_OK);
  store->EndFrame();
  // A successful commit sets the count back to zero, so it tells of failures in a row and not of a
  // total.
  EXPECT_EQ(store->FailedCommits(), 0);
  EXPECT_EQ(store->PendingWrites(), 0u);
  EXPECT_THAT(log.Text(), HasSubstr("saved again after 3 failed attempts"));
  EXPECT_EQ(blocker.Rows("SELECT key, value FROM preferences ORDER BY key"),
            (std::vector<std::string>{"Life|3", "coins|2", "name|moor"}));
}

TEST_F(SqliteStoreTest, TheCommitTallyCountsOnlyFramesThatReachedTheDisk) {
  auto store = Open();
  auto tally = std::make_shared<SqlitePreferenceStore::CommitTally>();
  // The tally is shared, so the test can read it while the store adds to it. Passing null later
  // detaches it, and the commit that follows leaves it at 2.
  store->TallyCommitsInto(tally);
  store->EndFrame();  // nothing written: nothing to commit
  store->SetInt("coins", 1);
  // Two writes of one key in a frame still make a single commit.
  store->SetInt("coins", 1);
  store->EndFrame();
  store->SetInt("coins", 1);  // the same value again: nothing pending
  store->EndFrame();
  EXPECT_EQ(tally->commits, 1);

  RawDb blocker(File());
  ASSERT_EQ(blocker.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  eng::LogCapture log;
  store->SetInt("coins", 2);
  store->EndFrame();  // fails: not counted
  EXPECT_EQ(tally->commits, 1);
  ASSERT_EQ(blocker.Exec("ROLLBACK"), SQLITE_OK);
  store->EndFrame();
  // The value that failed before is committed now. Of the two attempts only this one is counted,
  // which takes the tally from 1 to 2.
  EXPECT_EQ(tally->commits, 2);
  EXPECT_GT(tally->seconds, 0);

  store->TallyCommitsInto(nullptr);
  store->SetInt("coins", 3);
  store->EndFrame();
  EXPECT_EQ(tally->commits, 2);
}

TEST_F(SqliteStoreTest, AValueOfAnotherTypeReadsAsAbsentAndCanBeReplaced) {
  {
    // Opening and closing the store first creates the table that the raw INSERT needs.
    auto store = Open();
    store->SetInt("keep", 1);
  }
  {
    RawDb raw(File());
    // The ANY column of a STRICT table accepts each type and does not convert it, so 1.0 stays a
    // real instead of becoming the integer 1. That gives three values a preference cannot hold,
    // and one log line for each.
    ASSERT_EQ(raw.Exec("INSERT INTO preferences VALUES ('real', 2.5), ('blob', x'00ff'), ('gone', 1.0)"), SQLITE_OK);
  }
  eng::LogCapture log;
  auto store = Open();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(log.Count("PREFERENCES: "), 3) << log.Text();
  EXPECT_FALSE(store->HasKey("real"));
  EXPECT_EQ(store->GetInt("real", -1), -1);
  EXPECT_EQ(store->GetInt("keep"), 1);
  store->SetInt("real", 3);
  // The key reads as absent, yet deleting it must still remove its row from disk. A store that
  // skipped keys it does not know would leave the row there.
  store->DeleteKey("gone");
  store->EndFrame();
  RawDb raw(File());
  // The row nobody touched, "blob", keeps its foreign value: loading does not throw away what it
  // cannot read.
  EXPECT_EQ(raw.Rows("SELECT key, typeof(value) FROM preferences ORDER BY key"),
            (std::vector<std::string>{"blob|blob", "keep|integer", "real|integer"}));
}

// ---------------------------------------------------------------------------
// Files that are not a usable preference database.

// A database with our schema and enough rows to fill several pages.
void MakeGoodDatabase(const fs::path& file, int rows) {
  RawDb raw(file);
  // Keeps the data in the one main file, so ReadBytes sees the whole database and the cases that
  // damage it work on real content. It also gives the usable-file test a database that is not in
  // WAL mode.
  raw.Exec("PRAGMA journal_mode=DELETE");
  raw.Exec(SqlitePreferenceStore::kSchema);
  raw.Exec("BEGIN");
  for (int i = 0; i < rows; ++i)
    raw.Exec("INSERT INTO preferences VALUES ('key" + std::to_string(i) + "', '" + std::string(100, 'v') + "')");
  raw.Exec("COMMIT");
}

// A database of another schema whose rows are still in its WAL, as a killed
// program leaves it.
void MakeOtherSchemaInWal(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; CREATE TABLE preferences (key TEXT, value INTEGER);"
               "INSERT INTO preferences VALUES ('old', 1);",
               nullptr, nullptr, nullptr);
  // Without this the last connection to close would copy the WAL into the main file and delete it,
  // and there would be no side files left to test.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

// The name serves as the test's name as well, and the test body compares it to decide whether rows
// should have been recovered, so renaming a case can change what is expected of it.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  const char* reason;               // in the error line
  std::vector<std::string> sides;   // side files that must move along with it
};

// Found by GoogleTest through argument lookup. Without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsMovedAsideWithItsSideFilesAndAFreshStoreOpens) {
  const BadFileCase& c = GetParam();
  c.make(File());
  // Read before the store opens, because opening moves this file away and puts a fresh one in its
  // place.
  const std::string oldBytes = ReadBytes(File());
  for (const auto& s : c.sides) ASSERT_TRUE(fs::exists(File().string() + s)) << "the case must leave " << s;
  const std::string oldWal = ReadBytes(File().string() + "-wal");

  eng::LogCapture log;
  auto store = Open();
  ASSERT_NE(store, nullptr);

  const fs::path moved = dir.path() / "prefs.sqlite3.corrupt-20270101T010203";
  EXPECT_TRUE(IsCorruptName(moved.filename().string()));
  ASSERT_TRUE(fs::exists(moved)) << log.Text();
  // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
  EXPECT_TRUE(ReadBytes(moved) == oldBytes) << "the moved file lost its old bytes";
  // The WAL holds player data too and keeps its bytes; the -shm index is only a cache.
  EXPECT_TRUE(ReadBytes(moved.string() + "-wal") == oldWal) << "the moved WAL lost its old bytes";
  // The fresh store writes a WAL of its own; the old one never stays beside it.
  for (const auto& s : c.sides) EXPECT_TRUE(fs::exists(moved.string() + s)) << s;
  if (!oldWal.empty() && fs::exists(File().string() + "-wal")) {
    EXPECT_FALSE(ReadBytes(File().string() + "-wal") == oldWal) << "the old WAL was left beside the fresh store";
  }

  EXPECT_EQ(log.Count("moved it aside"), 1) << log.Text();
  // Searching backwards from position 0 can match only at the start, so this asks whether the log
  // begins with the prefix.
  EXPECT_EQ(log.Text().rfind("PREFERENCES: ", 0), 0u) << log.Text();
  // The trailing space matters: the moved file's path starts with the same characters, so without
  // it that path alone would satisfy the check.
  EXPECT_THAT(log.Text(), HasSubstr(File().string() + " "));
  EXPECT_THAT(log.Text(), HasSubstr(moved.string()));
  EXPECT_THAT(log.Text(), HasSubstr(c.reason));

  // A damaged file gives up the rows it still has; another schema's rows are not ours.
  EXPECT_EQ(store->HasKey("key1"), std::string(c.name) == "failing_quick_check");
  EXPECT_FALSE(store->HasKey("old"));
  EXPECT_FALSE(store->RecoveryNote().empty());
  store->SetInt("coins", 77);
  store->EndFrame();
  // Closing and opening again shows that the replacement is a usable database of its own, and that
  // a second start leaves the file moved aside where it is.
  store.reset();
  auto again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetInt("coins"), 77);
  EXPECT_TRUE(fs::exists(moved));
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, BadFileTest,
    ::testing::Values(
        BadFileCase{"garbage",
                    [](const fs::path& f) { WriteBytes(f, std::string(3000, 'Q') + "not a database"); },
                    "not a database",
                    {}},
        BadFileCase{"failing_quick_check",
                    [](const fs::path& f) {
                      // 400 rows of 100 characters come to more than 40,000 bytes, above the 8
                      // pages of 4096 (32,768 bytes) asserted below. The overwritten range, bytes
                      // 20480 to 24575, therefore lies well inside the data, while the first page
                      // with the header and schema stays whole. The file still opens, and only a
                      // check of its pages finds the damage.
                      MakeGoodDatabase(f, 400);
                      std::string bytes = ReadBytes(f);
                      ASSERT_GT(bytes.size(), 8u * 4096);
                      // Scribble over a b-tree page in the middle of the file.
                      for (size_t i = 5 * 4096; i < 6 * 4096; ++i) bytes[i] = char(0xA5 ^ (i * 7));
                      WriteBytes(f, bytes);
                    },
                    "quick check",
                    {}},
        BadFileCase{"other_schema_with_wal",
                    MakeOtherSchemaInWal,
                    "another schema",
                    {"-wal", "-shm"}},
        BadFileCase{"view_named_preferences",
                    [](const fs::path& f) {
                      RawDb raw(f);
                      // Offers the same name and the same columns as our table, so a test query
                      // would succeed. Only a look at what kind of object it is tells them apart.
                      raw.Exec("CREATE VIEW preferences AS SELECT 'k' AS key, 1 AS value");
                    },
                    "another schema",
                    {}},
        BadFileCase{"wrong_column_type",
                    [](const fs::path& f) {
                      RawDb raw(f);
                      // Differs from our schema in a single word, INTEGER in place of ANY, so a
                      // check of table and column names alone would accept it.
                      raw.Exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                               "STRICT");
                    },
                    "another schema",
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AMovedAsideFileKeepsItsWalAndStaysReadable) {
  MakeOtherSchemaInWal(File());
  eng::LogCapture log;
  auto store = Open();
  ASSERT_NE(store, nullptr);
  // The moved pair is still the player's old database, rows and all.
  RawDb raw(dir.path() / "prefs.sqlite3.corrupt-20270101T010203");
  // SQLite looks for a WAL under the database's own name plus "-wal". The row can be found only if
  // the side file was renamed to match the moved database.
  EXPECT_EQ(raw.One("SELECT key || '=' || value FROM preferences"), "old=1");
}

TEST_F(SqliteStoreTest, ASecondBadFileInTheSameSecondGetsItsOwnName) {
  WriteBytes(File(), std::string(2000, 'x'));
  // The store is a temporary, destroyed at the end of this statement. That frees the folder before
  // the next bad file is written and opened.
  ASSERT_NE(Open(), nullptr);
  WriteBytes(File(), std::string(2000, 'y'));
  {
    eng::LogCapture log;
    ASSERT_NE(Open(), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("prefs.sqlite3.corrupt-20270101T010203-2"));
  }
  // Both contents are compared, since a second move onto the same name would have destroyed the
  // first file. The clock does not advance, so the stamps are equal and the second gets "-2".
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.sqlite3.corrupt-20270101T010203"), std::string(2000, 'x'));
  EXPECT_EQ(ReadBytes(dir.path() / "prefs.sqlite3.corrupt-20270101T010203-2"), std::string(2000, 'y'));
}

TEST_F(SqliteStoreTest, UsableFilesAreKept) {
  // `make` prepares the file in an emptied folder, and `check` runs on the store opened from it.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<void(SqlitePreferenceStore&)> check;
  };
  const std::vector<Case> cases = {
      {"rollback journal with our rows",
       [&] { MakeGoodDatabase(File(), 3); },
       [](SqlitePreferenceStore& s) { EXPECT_EQ(s.GetString("key2"), std::string(100, 'v')); }},
      {"an extra table beside ours",
       [&] {
         MakeGoodDatabase(File(), 1);
         RawDb(File()).Exec("CREATE TABLE notes (t TEXT)");
       },
       [](SqlitePreferenceStore& s) { EXPECT_TRUE(s.HasKey("key0")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    c.make();
    eng::LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    // A file that is kept must cause no log line at all, which rules out a quiet recovery as well.
    EXPECT_EQ(log.Text(), "");
    c.check(*store);
    // MakeGoodDatabase left the file in DELETE mode, so opening has switched it to WAL without
    // touching its rows.
    EXPECT_EQ(RawDb(File()).One("PRAGMA journal_mode"), "wal");
    // The file list is taken after closing, because the last connection to close removes "-wal"
    // and "-shm". What stays is the database, the backup made on closing and the lock file.
    store.reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{"prefs.sqlite3", "prefs.sqlite3.backup-1", "prefs.sqlite3.lock"}));
  }
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeGivesNoStoreAndOneErrorLine) {
  // A plain file where a parent folder is needed makes creating "sub" impossible. The last check
  // shows that the obstacle is left as it was.
  WriteBytes(dir.path() / "file", "x");
  eng::LogCapture log;
  EXPECT_EQ(SqlitePreferenceStore::Open(dir.path() / "file" / "sub"), nullptr);
  EXPECT_EQ(log.Count("PREFERENCES: "), 1) << log.Text();
  EXPECT_EQ(ReadBytes(dir.path() / "file"), "x");
}

}  // namespace

// ---------------------------------------------------------------------------
// Save health: why a commit failed, the file going away under the game, and one
// store per data folder.

TEST_F(SqliteStoreTest, ABusyFileFailsTheCommitAtOnceSaysWhyAndTheNextFrameSaves) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->EndFrame();
  EXPECT_TRUE(store->Health().ok);

  RawDb blocker(File());
  ASSERT_EQ(blocker.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  eng::LogCapture log;
  store->SetInt("coins", 2);
  store->EndFrame();
  EXPECT_FALSE(store->Health().ok);
  // The reason is compared as a whole, so its wording is part of what callers get. Once a commit
  // succeeds it must go back to an empty string.
  EXPECT_EQ(store->Health().reason, "another program is using the save");
  ASSERT_EQ(blocker.Exec("ROLLBACK"), SQLITE_OK);
  store->EndFrame();
  EXPECT_TRUE(store->Health().ok);
  EXPECT_EQ(store->Health().reason, "");
  EXPECT_EQ(blocker.One("SELECT value FROM preferences WHERE key = 'coins'"), "2");
}

TEST_F(SqliteStoreTest, AFileDeletedOrReplacedWhileRunningIsWrittenAgainWhole) {
  for (const char* what : {"deleted", "replaced"}) {
    SCOPED_TRACE(what);
    // A folder for each round, so files kept aside in one cannot be mistaken for those of the
    // other.
    TempDir here;
    auto store = SqlitePreferenceStore::Open(here.path(), &clock);
    ASSERT_TRUE(store);
    store->SetInt("coins", 5);
    store->SetString("field_rows", "3,3,3,");
    store->EndFrame();
    const fs::path file = here.path() / "prefs.sqlite3";
    // The empty suffix stands for the database itself. The store still has the files open, so it
    // can notice the loss only by comparing the path with what it holds.
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(file.string() + side);
    if (std::string(what) == "replaced") {
      // Puts an unrelated database at the same path, with a row that must survive the store taking
      // its place back.
      RawDb other(file);
      ASSERT_EQ(other.Exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me')"), SQLITE_OK);
    }
    eng::LogCapture log;
    store->SetInt("Life", 7);
    // Only "Life" is new in this frame, yet all three keys are expected below. Writing just the
    // pending key to the new file would lose the two saved earlier.
    store->EndFrame();
    EXPECT_TRUE(store->Health().ok);
    EXPECT_THAT(log.Text(), HasSubstr(std::string(what) == "deleted" ? "was deleted while the game ran"
                                                                      : "was replaced by another file while"));
    {
      RawDb check(file);
      EXPECT_EQ(check.Rows("SELECT key, value FROM preferences ORDER BY key"),
                (std::vector<std::string>{"Life|7", "coins|5", "field_rows|3,3,3,"}));
    }
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(here.path()))
      if (e.path().filename().string().rfind("prefs.sqlite3.replaced-", 0) == 0) {
        keptAside = true;
        EXPECT_EQ(RawDb(e.path()).One("SELECT t FROM notes"), "keep me");
      }
    // The foreign file is kept under a "replaced-" name in the one round that had such a file.
    // After a plain deletion there is nothing to keep.
    EXPECT_EQ(keptAside, std::string(what) == "replaced");
    store.reset();
    auto again = SqlitePreferenceStore::Open(here.path(), &clock);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("coins"), 5);
    EXPECT_EQ(again->GetInt("Life"), 7);
  }
}

TEST_F(SqliteStoreTest, OneStorePerDataFolder) {
  auto first = Open();
  ASSERT_TRUE(first);
  std::string failure;
  eng::LogCapture log;
  EXPECT_EQ(SqlitePreferenceStore::Open(dir.path(), &clock, &failure), nullptr);
  EXPECT_THAT(failure, HasSubstr("already running on this progress"));
  // Closing the first store gives the folder free again, so the refusal lasts only as long as that
  // store lives.
  first.reset();
  EXPECT_NE(SqlitePreferenceStore::Open(dir.path(), &clock), nullptr);
}

// ---------------------------------------------------------------------------
// Backups and salvage.

// Scribbles over the table's pages of a database made by the store, as a bad
// sector would; the schema page survives.
void DamageTablePages(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 2u * 4096);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0x5A ^ (i * 13));
  WriteBytes(file, bytes);
}

TEST_F(SqliteStoreTest, ADamagedFileIsRestoredFromTheNewestSoundBackup) {
  {
    auto store = Open();
    // 50 values of 200 characters are about 10,000 bytes, which takes the table past the two pages
    // that DamageTablePages asks for.
    for (int i = 0; i < 50; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    store->SetInt("coins", 1);
    store->EndFrame();
    // Saves coins = 1. The backup made on closing holds 2 and becomes ".backup-1", pushing this
    // one to ".backup-2".
    ASSERT_TRUE(store->Backup());  // the older generation
    store->SetInt("coins", 2);
    store->EndFrame();
  }  // closing makes the newest
  ASSERT_TRUE(fs::exists(File().string() + ".backup-1"));
  ASSERT_TRUE(fs::exists(File().string() + ".backup-2"));
  DamageTablePages(File());
  clock.Advance(12 * 60);
  eng::LogCapture log;
  auto store = Open();
  ASSERT_TRUE(store);
  // The older backup would have given 1, so the 2 shows that the newest was chosen.
  EXPECT_EQ(store->GetInt("coins"), 2);
  EXPECT_EQ(store->GetString("key49").size(), 200u);
  EXPECT_THAT(store->RecoveryNote(), HasSubstr("restored from"));
  EXPECT_THAT(log.Text(), HasSubstr("moved it aside"));

  // The newest backup damaged too: the older one serves.
  store.reset();
  DamageTablePages(File());
  DamageTablePages(File().string() + ".backup-1");
  store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("coins"), 2);  // the closing above backed up again, then rotated
  EXPECT_THAT(store->RecoveryNote(), HasSubstr("restored from"));
}

TEST_F(SqliteStoreTest, WithoutABackupEveryReadableRowIsSalvagedAndAnEmptyFileIsNoFreshStart) {
  MakeGoodDatabase(File(), 400);
  {
    // The copy is taken before the raw connection opens. That connection only looks up a page
    // number, and it is closed at the end of the block, before the store opens the file.
    std::string bytes = ReadBytes(File());
    // The key index's pages go; the table itself still reads.
    RawDb raw(File());
    // The TEXT primary key has an automatic index of its own, the only one in this database. Its
    // root page is asked for because its place depends on how SQLite laid out the file.
    const std::string root = raw.One("SELECT rootpage FROM sqlite_schema WHERE type = 'index'");
    ASSERT_FALSE(root.empty());
    const size_t page = size_t(std::stoi(root));
    // Pages are numbered from 1, so page p starts at (p - 1) * 4096: page 3, for example, covers
    // bytes 8192 to 12287.
    for (size_t i = (page - 1) * 4096; i < page * 4096; ++i) bytes[i] = char(0xA5 ^ (i * 7));
    WriteBytes(File(), bytes);
  }
  eng::LogCapture log;
  auto store = Open();
  ASSERT_TRUE(store);
  // The first and the last row inserted, so a salvage that stopped partway would show. The note's
  // count of 400 covers the rows between.
  EXPECT_EQ(store->GetString("key0"), std::string(100, 'v'));
  EXPECT_EQ(store->GetString("key399"), std::string(100, 'v'));
  EXPECT_THAT(store->RecoveryNote(), HasSubstr("400 saved values were recovered"));
  store.reset();
  EXPECT_EQ(Open()->GetString("key200"), std::string(100, 'v'));  // written to the new file at once

  // A zero-length file is moved aside and told, not taken for a new game.
  TempDir other;
  // SQLite itself takes a zero-length file for a new, empty database and opens it without
  // complaint, so the store has to look at the size on its own.
  WriteBytes(other.path() / "prefs.sqlite3", "");
  auto empty = SqlitePreferenceStore::Open(other.path(), &clock);
  ASSERT_TRUE(empty);
  EXPECT_THAT(empty->RecoveryNote(), HasSubstr("new game starts"));
  EXPECT_THAT(log.Text(), HasSubstr("is empty (0 bytes)"));
}
