#pragma once
// The player's preferences on disk: one SQLite database, prefs.sqlite3, in the
// data folder. Every value is held in memory (loaded at open), so reads never
// touch the disk; the writes of one frame reach the disk together in one
// transaction at EndFrame(), and Flush() commits at once.
//
// Durability: the journal is WAL with `PRAGMA synchronous=NORMAL`. A commit is
// written to the WAL file before EndFrame() returns, so a crash or a kill of
// the process never loses a committed frame nor leaves half a frame; only a
// power loss or an operating-system crash may lose the last frames committed
// since the previous Flush(). Flush() therefore also checkpoints the WAL, which
// syncs it to the device, so quitting or going to the background is durable
// even against a power loss.
//
// A file that is not a usable preference database (not SQLite, fails its quick
// check, or holds another schema) is moved aside as
// prefs.sqlite3.corrupt-<UTC yyyyMMddTHHmmss> (its -wal/-shm files with it) and
// a fresh store is opened: the player's old data is never deleted.
//
// Backups: the whole database is copied with SQLite's online backup into
// prefs.sqlite3.backup-1 (the older copy becoming prefs.sqlite3.backup-2) at
// most every BACKUP_INTERVAL_SECONDS of play and when the store closes. A
// damaged, emptied or foreign file is moved aside as above and the newest
// backup that passes PRAGMA integrity_check takes its place; without one, every
// row that can still be read from the damaged file is kept. RecoveryNote() then
// says what happened in the player's words.
//
// One store per data folder: an advisory lock on prefs.sqlite3.lock is held for
// the store's whole life, and a second Open() on the folder fails. Commits never
// wait for another program's lock: a busy file fails the commit at once and the
// next frame end tries again. Before every commit the store checks that the file
// is still the one it opened; when it was deleted or replaced, the whole
// progress held in memory is written to a new file at once (a replacement is
// kept as prefs.sqlite3.replaced-<stamp>). A file that could only be read at
// opening (its mode, its owner) fails every commit as read-only, and the store
// opens it again for writing as soon as it can be written.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class IWallClock;

class SqlitePreferenceStore final : public IPreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  static constexpr const char* kSchema =
      "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";

  // Opens (creating the folder and the database when missing) the store in
  // `dataDir`. `clock` stamps the name of a moved-aside bad file (the system
  // clock when null). Returns null, with an error line and `failure` set to the
  // reason in the player's words, when the folder or the database cannot be
  // opened at all, or another store holds the folder.
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& dataDir,
                                                     const IWallClock* clock = nullptr,
                                                     std::string* failure = nullptr);

  // The default data folder: $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor.
  static std::filesystem::path DefaultDataDir();

  // Commits what is pending, then closes.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(const std::string& key) const override;
  std::optional<PrefValue> Get(const std::string& key) const override;
  void SetInt(const std::string& key, int64_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

  // Commits the frame's writes in one transaction. A failed commit logs one
  // error line (until a commit succeeds again), keeps the writes pending and
  // is tried again at the next frame end.
  void EndFrame() override;
  // Commits at once and checkpoints the WAL (durable against power loss).
  void Flush() override;
  // Healthy while the last commit succeeded; otherwise the reason in plain words.
  SaveHealth Health() const override;
  uint64_t Revision() const override { return revision_; }

  static constexpr double BACKUP_INTERVAL_SECONDS = 180;
  // Copies the database into the newest backup now (false, logged, when impossible).
  bool Backup();
  // 0 stops the backups at frame ends (they are still made at closing).
  void SetBackupInterval(double seconds) { backupInterval_ = seconds; }
  // What the player should be told about the file found at opening ("your progress
  // was restored from 12 minutes ago"); empty when it was sound.
  const std::string& RecoveryNote() const { return recoveryNote_; }

  // Stops as a killed process would: the writes not yet committed are dropped
  // and the database is closed without committing or checkpointing. The store
  // is empty and inert afterwards (writes are ignored); open it again to go on.
  void Abandon();

  bool IsOpen() const { return db_ != nullptr; }
  // Keys changed since the last successful commit (a pending delete-all counts as one).
  size_t PendingWrites() const { return dirty_.size() + (deleteAll_ ? 1 : 0); }
  // Commits that failed in a row since the last successful one.
  int FailedCommits() const { return failedCommits_; }
  const std::filesystem::path& FilePath() const { return file_; }

  // How many frame commits reached the disk and the wall time they took: for
  // the benchmarks, which tell the game's own cost from the database's.
  struct CommitTally {
    long commits = 0;
    double seconds = 0;
    long rows = 0;      // keys written or deleted by those commits
    double bytes = 0;   // the keys' and values' sizes
    std::vector<int> rowsOf;        // rows of each commit, in order
    std::vector<double> secondsOf;  // wall time of each commit, in order
  };
  // From now on every successful commit adds to `tally` (nullptr stops it).
  void TallyCommitsInto(std::shared_ptr<CommitTally> tally) { tally_ = std::move(tally); }

 private:
  // A value held in memory; `value` is empty for a deletion not yet committed.
  struct Slot {
    std::optional<PrefValue> value;
    bool dirty = false;
  };
  using Cache = std::unordered_map<std::string, Slot>;

  SqlitePreferenceStore(std::filesystem::path file, sqlite3* db);
  bool Prepare();
  // True when the file on disk is still the one opened; otherwise makes a new one
  // and marks every value for the next commit (false when that is impossible).
  bool EnsureOwnFile();
  bool RecordFailure(const std::string& reason, const std::string& detail);
  // Opened while the file could only be read: once it can be written again, opens
  // it anew (read-write) so that the progress held in memory reaches it.
  void ReopenIfWritable();
  void Put(const std::string& key, PrefValue value);
  bool Commit();
  void Checkpoint();
  void Close(bool keepWal);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAllStmt_ = nullptr;

  Cache cache_;
  std::vector<Cache::value_type*> dirty_;  // entries of cache_ (stable across rehash)
  bool deleteAll_ = false;
  int failedCommits_ = 0;
  std::string failureReason_;
  const IWallClock* clock_ = nullptr;
  int lockFd_ = -1;
  std::optional<std::pair<uint64_t, uint64_t>> fileId_;  // device and inode of the open file
  bool lost_ = false;
  uint64_t revision_ = NextPrefRevision();
  bool readOnly_ = false;        // the connection can only read the file
  double lastReopenTry_ = -1e9;  // steady seconds of the last try to open it for writing
  std::string recoveryNote_;
  double backupInterval_ = BACKUP_INTERVAL_SECONDS;
  double lastBackup_ = -1;  // steady seconds of the last backup; -1 before the first commit
  static double SteadySeconds();  // the file went and no new one could be made yet: values live in memory
  std::shared_ptr<CommitTally> tally_;
};

}  // namespace eng
