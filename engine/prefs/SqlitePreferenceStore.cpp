#include "engine/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/time/WallClock.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr const char* kPrefix = "PREFERENCES: ";
// How long opening waits for another program's lock on the file. Commits do not
// wait at all: one that finds the file busy counts as failed and is tried again at
// a later frame end, so a lock never holds up a frame.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr const char* kLockSuffix = ".lock";
// Side files SQLite keeps beside a database; a moved-aside database takes them along.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

enum class Verdict {
  Ok,      // usable; values loaded
  Bad,     // not a usable preference database: move it aside
  Failed,  // could not be opened or read for another reason (permissions, I/O, locks)
};

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Verdict VerdictOf(int rc) { return IsCorruption(rc) ? Verdict::Bad : Verdict::Failed; }

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Folds a multi-line message onto one log line.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (size_t pos; (pos = text.find('\n')) != std::string::npos;) text.replace(pos, 1, " / ");
  return text;
}

std::string UtcStamp(const IWallClock* clock) {
  SystemWallClock system;
  const IWallClock& c = clock ? *clock : static_cast<const IWallClock&>(system);
  int64_t micros = c.Now().utcMicros;
  int64_t seconds = micros / 1000000;
  if (micros % 1000000 < 0) --seconds;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
  return buf;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A statement that finalizes itself.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  int PrepareRc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  int Step() { return sqlite3_step(stmt_); }
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Checks that `db` is a sound SQLite database whose "preferences" table, when
// present, has our schema; creates the table when absent.
Verdict CheckDatabase(sqlite3* db, std::string& reason) {
  {
    Stmt check(db, "PRAGMA quick_check");
    int rc = check.PrepareRc();
    if (rc == SQLITE_OK) rc = check.Step();
    if (rc != SQLITE_ROW) {
      reason = "cannot be read: " + ErrorText(db, rc);
      return VerdictOf(rc);
    }
    std::string first = check.Text(0);
    if (first != "ok") {
      reason = "fails its quick check: " + OneLine(first);
      return Verdict::Bad;
    }
  }

  bool haveTable = false;
  {
    Stmt table(db,
               "SELECT type, ncol, strict FROM pragma_table_list "
               "WHERE schema = 'main' AND name = 'preferences'");
    int rc = table.PrepareRc();
    if (rc == SQLITE_OK) rc = table.Step();
    if (rc == SQLITE_ROW) {
      haveTable = true;
      if (table.Text(0) != "table" || sqlite3_column_int(table.get(), 1) != 2 ||
          sqlite3_column_int(table.get(), 2) != 1) {
        reason = "has another schema: 'preferences' is a " + table.Text(0) + " of " +
                 std::to_string(sqlite3_column_int(table.get(), 1)) + " columns" +
                 (sqlite3_column_int(table.get(), 2) ? "" : ", not strict");
        return Verdict::Bad;
      }
    } else if (rc != SQLITE_DONE) {
      reason = "cannot read its schema: " + ErrorText(db, rc);
      return VerdictOf(rc);
    }
  }

  if (haveTable) {
    struct Column {
      const char* name;
      const char* type;
      int pk;
    };
    const Column expected[] = {{"key", "TEXT", 1}, {"value", "ANY", 0}};
    Stmt cols(db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('preferences') ORDER BY cid");
    int rc = cols.PrepareRc();
    for (const Column& want : expected) {
      if (rc == SQLITE_OK || rc == SQLITE_ROW) rc = cols.Step();
      if (rc != SQLITE_ROW) {
        reason = "cannot read its schema: " + ErrorText(db, rc);
        return VerdictOf(rc);
      }
      if (cols.Text(0) != want.name || cols.Text(1) != want.type || sqlite3_column_int(cols.get(), 2) != 1 ||
          sqlite3_column_int(cols.get(), 3) != want.pk) {
        reason = "has another schema: column " + Quoted(cols.Text(0)) + " " + cols.Text(1) + " where " +
                 Quoted(want.name) + " " + want.type + " NOT NULL was expected";
        return Verdict::Bad;
      }
    }
    return Verdict::Ok;
  }

  // IF NOT EXISTS: a table another start created since the check above is taken as it is.
  const std::string create = std::string("CREATE TABLE IF NOT EXISTS") +
                             (SqlitePreferenceStore::kSchema + std::strlen("CREATE TABLE"));
  int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reason = "cannot create the preferences table: " + ErrorText(db, rc);
    return VerdictOf(rc);
  }
  return Verdict::Ok;
}

// Reads every preference into `values`. Rows of another type than integer or
// text (which the game never writes) are kept on disk but are not readable:
// they become an undirtied empty slot so that a delete still reaches them.
template <typename Cache>
Verdict LoadValues(sqlite3* db, Cache& values, std::string& reason) {
  Stmt rows(db, "SELECT key, value FROM preferences");
  int rc = rows.PrepareRc();
  if (rc != SQLITE_OK) {
    reason = "cannot read the preferences: " + ErrorText(db, rc);
    return VerdictOf(rc);
  }
  while ((rc = rows.Step()) == SQLITE_ROW) {
    std::string key = rows.Text(0);
    auto& slot = values[key];
    switch (sqlite3_column_type(rows.get(), 1)) {
      case SQLITE_INTEGER:
        slot.value.emplace(std::in_place_type<int64_t>, sqlite3_column_int64(rows.get(), 1));
        break;
      case SQLITE_TEXT:
        slot.value.emplace(std::in_place_type<std::string>, rows.Text(1));
        break;
      default:
        Log::Error(std::string(kPrefix) + "the value of " + Quoted(key) +
                   " is neither an integer nor text; it reads as absent");
        slot.value.reset();
        break;
    }
  }
  if (rc != SQLITE_DONE) {
    values.clear();
    reason = "cannot read the preferences: " + ErrorText(db, rc);
    return VerdictOf(rc);
  }
  return Verdict::Ok;
}

// Opens `file` and checks it. On Ok, `*out` is the open connection in WAL mode.
template <typename Cache>
Verdict OpenChecked(const fs::path& file, sqlite3** out, Cache& values, std::string& reason) {
  *out = nullptr;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    reason = "cannot be opened: " + ErrorText(db, rc);
    sqlite3_close_v2(db);
    return VerdictOf(rc);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
  // While the file is under suspicion, closing must not checkpoint a WAL into
  // it: a file moved aside keeps the bytes it had.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // A new file goes to the WAL journal before its table is made, so that making
  // it is one WAL append instead of two rollback-journal commits (the table,
  // then the switch), each with its four syncs. Nothing is synced until the
  // table stands: a new file holds no progress, and one cut short by a power
  // cut is either an empty database (the table is made again) or a 0-byte file
  // (moved aside like any damaged one). A file that already holds pages is
  // checked first and switched after, since the switch writes its header.
  // Should either pragma fail here, the usual order below reports it.
  bool empty = false;
  {
    Stmt pages(db, "PRAGMA page_count");  // finished before the switch: an open read would block it
    empty = pages.PrepareRc() == SQLITE_OK && pages.Step() == SQLITE_ROW && sqlite3_column_int64(pages.get(), 0) == 0;
  }
  if (empty) {
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  }

  Verdict v = CheckDatabase(db, reason);
  if (v == Verdict::Ok) v = LoadValues(db, values, reason);
  if (v != Verdict::Ok) {
    sqlite3_close_v2(db);
    return v;
  }

  {
    Stmt wal(db, "PRAGMA journal_mode=WAL");
    rc = wal.PrepareRc();
    if (rc == SQLITE_OK) rc = wal.Step();
    if (rc != SQLITE_ROW) {
      reason = "cannot switch to the WAL journal: " + ErrorText(db, rc);
      sqlite3_close_v2(db);
      return VerdictOf(rc);
    }
    std::string mode = wal.Text(0);
    if (mode != "wal")
      Log::Error(std::string(kPrefix) + "the WAL journal is not available here (journal mode " + mode +
                 "); frames are still committed whole");
  }
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reason = "cannot set the sync mode: " + ErrorText(db, rc);
    sqlite3_close_v2(db);
    return Verdict::Failed;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  *out = db;
  return Verdict::Ok;
}

// Renames `file` (and its side files) to prefs.sqlite3.corrupt-<stamp>, adding
// "-2", "-3", ... when that name is taken. Never deletes anything.
bool MoveAside(const fs::path& file, const std::string& stamp, fs::path& target, std::string& error,
               const char* tag = ".corrupt-") {
  const std::string base = file.string() + tag + stamp;
  auto taken = [](const std::string& name) {
    if (Exists(name)) return true;
    for (const char* s : kSideSuffixes)
      if (Exists(name + s)) return true;
    return false;
  };
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  target = name;

  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot move " + file.string() + " to " + target.string() + ": " + ec.message();
    return false;
  }
  for (const char* s : kSideSuffixes) {
    fs::path side = file.string() + s;
    if (!Exists(side)) continue;
    fs::rename(side, target.string() + s, ec);
    if (ec) {
      // A stale WAL beside a fresh database would be replayed into it: stop.
      error = "moved " + file.string() + " to " + target.string() + " but cannot move " + side.string() + ": " +
              ec.message();
      return false;
    }
  }
  return true;
}

// The two generations of backups beside the file, newest first.
constexpr const char* kBackupSuffixes[] = {".backup-1", ".backup-2"};

// Copies the whole database `src` into a new file `target` with SQLite's online backup.
bool BackupInto(sqlite3* src, const fs::path& target, std::string& error) {
  sqlite3* dst = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
      rc = sqlite3_errcode(dst);
    } else {
      rc = sqlite3_backup_step(b, -1);
      int finished = sqlite3_backup_finish(b);
      rc = rc == SQLITE_DONE ? finished : rc;
    }
  }
  if (rc != SQLITE_OK) error = ErrorText(dst, rc);
  sqlite3_close_v2(dst);
  return rc == SQLITE_OK;
}

// A backup that opens, passes the integrity check and holds our table.
bool SoundBackup(const fs::path& file, sqlite3** out) {
  *out = nullptr;
  if (!Exists(file)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return false;
  }
  bool ok = false;
  {
    Stmt check(db, "PRAGMA integrity_check");
    ok = check.PrepareRc() == SQLITE_OK && check.Step() == SQLITE_ROW && check.Text(0) == "ok";
  }
  if (ok) {
    Stmt count(db, "SELECT count(*) FROM preferences");
    ok = count.PrepareRc() == SQLITE_OK && count.Step() == SQLITE_ROW;
  }
  if (!ok) {
    sqlite3_close_v2(db);
    return false;
  }
  *out = db;
  return true;
}

// Every row of the damaged file `file` that can still be read: a scan in table
// order and one through the key index the other way round, past the first fault.
std::vector<std::pair<std::string, PrefValue>> SalvageRows(const fs::path& file) {
  std::vector<std::pair<std::string, PrefValue>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rows;
  }
  std::unordered_map<std::string, bool> seen;
  for (const char* sql : {"SELECT key, value FROM preferences",
                          "SELECT key, value FROM preferences INDEXED BY sqlite_autoindex_preferences_1 "
                          "ORDER BY key DESC"}) {
    Stmt scan(db, sql);
    if (scan.PrepareRc() != SQLITE_OK) continue;
    while (scan.Step() == SQLITE_ROW) {
      std::string key = scan.Text(0);
      if (!seen.emplace(key, true).second) continue;
      switch (sqlite3_column_type(scan.get(), 1)) {
        case SQLITE_INTEGER: rows.emplace_back(key, PrefValue(int64_t(sqlite3_column_int64(scan.get(), 1)))); break;
        case SQLITE_TEXT: rows.emplace_back(key, PrefValue(scan.Text(1))); break;
        default: break;
      }
    }
  }
  sqlite3_close_v2(db);
  return rows;
}

// Seconds since the Unix epoch when `file` was last written; nothing when unknown.
std::optional<int64_t> ModifiedAt(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return int64_t(st.st_mtime);
}

// Why a commit failed, in the player's words.
std::string PlainReason(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY: return "the save file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the save";
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "the save file is damaged";
    default: return "the save file cannot be written";
  }
}

// The identity of a file on its device; nothing when it is not there.
std::optional<std::pair<uint64_t, uint64_t>> FileIdentity(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(uint64_t(st.st_dev), uint64_t(st.st_ino));
}

}  // namespace

std::filesystem::path SqlitePreferenceStore::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return fs::path(xdg) / "quillmoor";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "quillmoor";
  return fs::path("quillmoor-data");
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& dataDir, const IWallClock* clock,
                                                                   std::string* failure) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SqlitePreferenceStore> {
    if (failure) *failure = why;
    return nullptr;
  };
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error(std::string(kPrefix) + "cannot create the data folder " + dataDir.string() + ": " + ec.message());
    return fail("the folder of your progress, " + dataDir.string() + ", cannot be made (" + ec.message() + ")");
  }
  const fs::path file = dataDir / kFileName;

  // One running game per data folder: the lock is held until the store closes.
  int lockFd = ::open((file.string() + kLockSuffix).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) {
    Log::Error(std::string(kPrefix) + "cannot make the lock file in " + dataDir.string() + ": " +
               std::strerror(errno) + "; going on without it");
  } else if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(lockFd);
    if (err == EWOULDBLOCK) {
      Log::Error(std::string(kPrefix) + "another game is running on " + dataDir.string() + "; not starting a second");
      return fail("Quillmoor Idle is already running on this progress (" + dataDir.string() +
                  "). Close the other game first.");
    }
    Log::Error(std::string(kPrefix) + "cannot lock " + dataDir.string() + ": " + std::strerror(err) +
               "; going on without the lock");
    lockFd = -1;
  }
  struct LockGuard {
    int fd;
    ~LockGuard() {
      if (fd >= 0) ::close(fd);
    }
  } lock{lockFd};

  std::string recoveryNote;
  std::vector<std::pair<std::string, PrefValue>> salvaged;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    Cache values;
    std::string reason;
    std::error_code sizeEc;
    Verdict v = Verdict::Ok;
    if (attempt == 0 && Exists(file) && fs::is_regular_file(file, sizeEc) && fs::file_size(file, sizeEc) == 0 &&
        !sizeEc) {
      v = Verdict::Bad;  // SQLite would take it for a new database and the progress would silently restart
      reason = "is empty (0 bytes)";
    } else {
      v = OpenChecked(file, &db, values, reason);
    }
    if (v == Verdict::Ok) {
      std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, db));
      store->cache_ = std::move(values);
      store->revision_ = NextPrefRevision();
      store->clock_ = clock;
      if (!store->Prepare()) return fail("your progress in " + file.string() + " cannot be opened");
      store->lockFd_ = lock.fd;
      lock.fd = -1;
      store->fileId_ = FileIdentity(file);
      store->recoveryNote_ = recoveryNote;
      store->readOnly_ = sqlite3_db_readonly(db, "main") == 1;
      if (store->readOnly_)
        Log::Error(std::string(kPrefix) + file.string() +
                   " can only be read; the progress is kept in memory until it can be written");
      for (auto& [key, value] : salvaged) store->Put(key, value);
      if (!salvaged.empty()) store->Commit();
      return store;
    }
    if (v == Verdict::Failed || attempt > 0) {
      Log::Error(std::string(kPrefix) + file.string() + " " + reason + "; preferences are not available");
      return fail("your progress in " + file.string() + " " + reason);
    }
    fs::path target;
    std::string error;
    if (!MoveAside(file, UtcStamp(clock), target, error)) {
      Log::Error(std::string(kPrefix) + file.string() + " " + reason + "; " + error +
                 "; preferences are not available");
      return fail("your progress in " + file.string() + " is damaged and cannot be moved aside (" + error + ")");
    }
    Log::Error(std::string(kPrefix) + file.string() + " " + reason + "; moved it aside to " + target.string());
    // The newest sound backup takes its place; without one, every row that can still
    // be read from the damaged file is kept.
    bool restored = false;
    for (const char* suffix : kBackupSuffixes) {
      const fs::path backup = file.string() + suffix;
      sqlite3* src = nullptr;
      if (!SoundBackup(backup, &src)) {
        if (Exists(backup)) Log::Error(std::string(kPrefix) + "the backup " + backup.string() + " is not sound either");
        continue;
      }
      std::string copyError;
      restored = BackupInto(src, file, copyError);
      sqlite3_close_v2(src);
      if (!restored) {
        Log::Error(std::string(kPrefix) + "cannot restore " + backup.string() + ": " + copyError);
        std::error_code rmEc;
        fs::remove(file, rmEc);
        continue;
      }
      SystemWallClock system;
      const IWallClock& c = clock ? *clock : static_cast<const IWallClock&>(system);
      int64_t minutes = 0;
      if (auto at = ModifiedAt(backup)) minutes = std::max<int64_t>(0, (c.Now().utcMicros / 1000000 - *at + 30) / 60);
      recoveryNote = "Your save file was damaged; your progress was restored from " + std::to_string(minutes) +
                     (minutes == 1 ? " minute ago." : " minutes ago.");
      Log::Error(std::string(kPrefix) + "restored the progress from " + backup.string() + ", " +
                 std::to_string(minutes) + " minutes old");
      break;
    }
    // Rows of a foreign file (another schema) are not the player's progress.
    if (!restored && reason.find("another schema") == std::string::npos) {
      salvaged = SalvageRows(target);
      recoveryNote = salvaged.empty()
                         ? "Your save file was damaged and nothing in it could be read; a new game starts. The "
                           "damaged file is kept as " + target.filename().string() + "."
                         : "Your save file was damaged; " + std::to_string(salvaged.size()) +
                               " saved values were recovered from it, and what was lost starts afresh.";
      Log::Error(std::string(kPrefix) + "no sound backup; salvaged " + std::to_string(salvaged.size()) +
                 " values from " + target.string());
    } else if (!restored) {
      recoveryNote = "Your save file could not be read and no backup of it was found; a new game starts. The old "
                     "file is kept as " + target.filename().string() + ".";
    }
  }
  return fail("your progress in " + file.string() + " cannot be opened");
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (db_ || lost_) {
    Flush();
    if (PendingWrites() > 0)
      Log::Error(std::string(kPrefix) + std::to_string(PendingWrites()) + " changes could not be saved before closing");
    else
      Backup();
    Close(false);
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqlitePreferenceStore::Prepare() {
  sqlite3_busy_timeout(db_, 0);
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
      {&delete_, "DELETE FROM preferences WHERE key = ?1"},
      {&deleteAllStmt_, "DELETE FROM preferences"},
  };
  for (const auto& s : statements) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      Log::Error(std::string(kPrefix) + "cannot prepare \"" + s.sql + "\": " + ErrorText(db_, rc) +
                 "; preferences are not available");
      Close(false);
      return false;
    }
  }
  return true;
}

void SqlitePreferenceStore::Close(bool keepWal) {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAllStmt_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (!db_) return;
  if (keepWal) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && it->second.value.has_value();
}

std::optional<PrefValue> SqlitePreferenceStore::Get(const std::string& key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second.value;
}

void SqlitePreferenceStore::Put(const std::string& key, PrefValue value) {
  if (!db_ && !lost_) return;
  auto [it, inserted] = cache_.try_emplace(key);
  Slot& slot = it->second;
  if (!inserted && slot.value && *slot.value == value) return;  // already so, on disk or pending
  slot.value = std::move(value);
  revision_ = NextPrefRevision();
  if (!slot.dirty) {
    slot.dirty = true;
    dirty_.push_back(&*it);
  }
}

void SqlitePreferenceStore::SetInt(const std::string& key, int64_t value) { Put(key, PrefValue(value)); }

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
  Put(key, PrefValue(value));
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
  if (!db_ && !lost_) return;
  auto it = cache_.find(key);
  if (it == cache_.end()) return;  // neither on disk nor pending
  it->second.value.reset();
  revision_ = NextPrefRevision();
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
}

void SqlitePreferenceStore::DeleteAll() {
  if (!db_ && !lost_) return;
  cache_.clear();
  dirty_.clear();
  deleteAll_ = true;
  revision_ = NextPrefRevision();
}

bool SqlitePreferenceStore::Commit() {
  if (!db_ && !lost_) return false;
  if (PendingWrites() == 0) return true;
  if (!EnsureOwnFile()) return false;
  if (readOnly_) ReopenIfWritable();

  auto run = [this](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  };
  const auto started = tally_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  int rc = run(begin_);
  if (rc == SQLITE_DONE && deleteAll_) rc = run(deleteAllStmt_);
  for (size_t i = 0; rc == SQLITE_DONE && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i]->first;
    const std::optional<PrefValue>& value = dirty_[i]->second.value;
    sqlite3_stmt* s = value ? upsert_ : delete_;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (value) {
      if (const int64_t* n = std::get_if<int64_t>(&*value)) {
        sqlite3_bind_int64(s, 2, *n);
      } else {
        const std::string& text = std::get<std::string>(*value);
        sqlite3_bind_text(s, 2, text.data(), int(text.size()), SQLITE_STATIC);
      }
    }
    rc = run(s);
  }
  if (rc == SQLITE_DONE) rc = run(commit_);

  if (rc != SQLITE_DONE) {
    std::string error = ErrorText(db_, rc);
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    failureReason_ = PlainReason(rc);
    if ((rc & 0xff) == SQLITE_READONLY) readOnly_ = true;
    if (failedCommits_++ == 0)
      Log::Error(std::string(kPrefix) + "could not save " + std::to_string(PendingWrites()) + " changes to " +
                 file_.string() + ": " + error + "; keeping them and trying again every frame");
    return false;
  }

  for (Cache::value_type* entry : dirty_) {
    entry->second.dirty = false;
    if (!entry->second.value) cache_.erase(cache_.find(entry->first));
  }
  if (tally_) {
    tally_->rows += long(dirty_.size());
    tally_->rowsOf.push_back(int(dirty_.size()));
    for (const Cache::value_type* entry : dirty_) {
      tally_->bytes += double(entry->first.size());
      if (const auto& v = entry->second.value)
        tally_->bytes += std::holds_alternative<std::string>(*v) ? double(std::get<std::string>(*v).size()) : 8.0;
    }
  }
  dirty_.clear();
  deleteAll_ = false;
  if (tally_) {
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++tally_->commits;
    tally_->seconds += took;
    tally_->secondsOf.push_back(took);
  }
  if (failedCommits_ > 0) {
    Log::Info(std::string(kPrefix) + "saved again after " + std::to_string(failedCommits_) + " failed attempts");
    failedCommits_ = 0;
  }
  failureReason_.clear();
  return true;
}

SaveHealth SqlitePreferenceStore::Health() const {
  if (failedCommits_ == 0) return {};
  return {false, failureReason_};
}

bool SqlitePreferenceStore::EnsureOwnFile() {
  auto now = FileIdentity(file_);
  if (db_ && now && now == fileId_) return true;
  // The file went (or another took its place) while the game ran: everything the
  // store holds goes into a new file at once. A file put in its place is kept aside.
  if (db_) {
    Log::Error(std::string(kPrefix) + file_.string() + (now ? " was replaced by another file" : " was deleted") +
               " while the game ran; writing the whole progress to a new file");
    Close(false);
  }
  lost_ = true;
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  if (FileIdentity(file_)) {
    fs::path target;
    std::string error;
    if (!MoveAside(file_, UtcStamp(clock_), target, error, ".replaced-")) {
      return RecordFailure("the save file was replaced and cannot be moved aside", error);
    }
    Log::Error(std::string(kPrefix) + "the file found in its place is kept as " + target.string());
  }
  sqlite3* db = nullptr;
  Cache ignored;
  std::string reason;
  if (OpenChecked(file_, &db, ignored, reason) != Verdict::Ok) {
    return RecordFailure("the save file was deleted and cannot be made again", reason);
  }
  db_ = db;
  if (!Prepare()) {
    lost_ = true;
    return RecordFailure("the save file was deleted and cannot be made again", "cannot prepare");
  }
  fileId_ = FileIdentity(file_);
  lost_ = false;
  deleteAll_ = true;
  for (auto& entry : cache_) {
    if (!entry.second.value || entry.second.dirty) continue;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
  }
  Log::Info(std::string(kPrefix) + "made " + file_.string() + " again with " + std::to_string(cache_.size()) +
            " values");
  return true;
}

void SqlitePreferenceStore::ReopenIfWritable() {
  const double now = SteadySeconds();
  if (now - lastReopenTry_ < 1.0 || ::access(file_.c_str(), W_OK) != 0) return;
  lastReopenTry_ = now;
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return;
  // SQLite gives the side files it makes the mode of the file: made while the file
  // was read-only, they stay so once it is writable again, and the file would still
  // open read-only. They are this game's own (it holds the folder), so they take
  // the file's mode back.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = file_.string() + suffix;
    if (!Exists(side) || ::access(side.c_str(), W_OK) == 0) continue;
    if (::chmod(side.c_str(), st.st_mode & 07777) != 0 || ::access(side.c_str(), W_OK) != 0) return;
  }
  sqlite3* db = nullptr;
  Cache ignored;
  std::string reason;
  if (OpenChecked(file_, &db, ignored, reason) != Verdict::Ok) return;
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    return;
  }
  Close(false);
  db_ = db;
  readOnly_ = false;
  if (!Prepare()) {
    lost_ = true;  // the next commit writes the whole progress to a new file
    return;
  }
  Log::Info(std::string(kPrefix) + file_.string() + " can be written again; saving the progress kept in memory");
}

bool SqlitePreferenceStore::RecordFailure(const std::string& reason, const std::string& detail) {
  failureReason_ = reason;
  if (failedCommits_++ == 0)
    Log::Error(std::string(kPrefix) + "could not save " + std::to_string(PendingWrites()) + " changes to " +
               file_.string() + ": " + reason + " (" + detail + "); keeping them and trying again every frame");
  return false;
}

void SqlitePreferenceStore::Checkpoint() {
  if (!db_ || lost_) return;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    Log::Error(std::string(kPrefix) + "could not checkpoint " + file_.string() + ": " + ErrorText(db_, rc));
}

void SqlitePreferenceStore::EndFrame() {
  if (PendingWrites() > 0 && Commit() && backupInterval_ > 0) {
    const double now = SteadySeconds();
    if (lastBackup_ < 0) lastBackup_ = now;
    if (now - lastBackup_ >= backupInterval_) Backup();
  }
}

double SqlitePreferenceStore::SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool SqlitePreferenceStore::Backup() {
  if (!db_ || lost_) return false;
  lastBackup_ = SteadySeconds();
  const fs::path fresh = file_.string() + ".backup-new";
  std::error_code ec;
  for (const char* side : {"", "-journal", "-wal", "-shm"}) fs::remove(fresh.string() + side, ec);
  std::string error;
  if (!BackupInto(db_, fresh, error)) {
    Log::Error(std::string(kPrefix) + "could not back up " + file_.string() + ": " + error);
    fs::remove(fresh, ec);
    return false;
  }
  const fs::path newest = file_.string() + kBackupSuffixes[0];
  const fs::path older = file_.string() + kBackupSuffixes[1];
  if (Exists(newest)) fs::rename(newest, older, ec);
  fs::rename(fresh, newest, ec);
  if (ec) {
    Log::Error(std::string(kPrefix) + "could not keep the backup of " + file_.string() + ": " + ec.message());
    return false;
  }
  return true;
}

void SqlitePreferenceStore::Flush() {
  Commit();
  Checkpoint();
}

void SqlitePreferenceStore::Abandon() {
  Close(true);
  lost_ = false;
  cache_.clear();
  revision_ = NextPrefRevision();
  dirty_.clear();
  deleteAll_ = false;
  failedCommits_ = 0;
}

}  // namespace eng
