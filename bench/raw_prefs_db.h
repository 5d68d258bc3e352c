/*
 * Opens and sets up a database in the constructor, then writes one pair per Put by binding the
 * shared prepared statement and stepping it. Put opens no transaction, so each call commits on its
 * own unless the caller brackets several with BEGIN and COMMIT through Exec. A failed open,
 * prepare, Exec or step surfaces as std::runtime_error through Check.
 */
#pragma once
// A bare SQLite database shaped and tuned as the preference store's (the same
// schema, WAL with synchronous=NORMAL, one upsert statement prepared once): the
// reference the benchmarks hold the store against.
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/prefs/SqlitePreferenceStore.h"

namespace qmbench {

class RawPrefsDb {
 public:
  explicit RawPrefsDb(const std::filesystem::path& file) {
    Check(sqlite3_open(file.c_str(), &db_), "open");
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // The table must exist before the prepare below, which resolves its name.
    Exec(eng::SqlitePreferenceStore::kSchema);
    Check(sqlite3_prepare_v3(db_,
                             "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                             -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr),
          "prepare");
  }
  ~RawPrefsDb() {
    // A connection with unfinalized statements refuses sqlite3_close, so the statement goes first.
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  RawPrefsDb(const RawPrefsDb&) = delete;
  RawPrefsDb& operator=(const RawPrefsDb&) = delete;

  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql); }
  void Put(std::string_view key, std::string_view text) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying; that is enough here because the
    // step runs before Put returns and the next Put binds both parameters anew.
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, text.data(), int(text.size()), SQLITE_STATIC);
    Step();
  }
  void Put(std::string_view key, int64_t value) {
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 2, value);
    Step();
  }

 private:
  void Step() {
    Check(sqlite3_step(upsert_), "upsert");
    sqlite3_reset(upsert_);
  }
  void Check(int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
      throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace qmbench
