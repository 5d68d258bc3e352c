#pragma once
// The key-value preference store that holds the player's progress. Integer and
// string values; a write is visible to every later read at once. Implementations
// decide when writes reach the disk: EndFrame() closes a frame's writes, Flush()
// makes them durable at once (quit, focus loss, going to the background).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace eng {

// A fresh, never repeated revision for a store (IPreferenceStore::Revision).
uint64_t NextPrefRevision();

using PrefValue = std::variant<int64_t, std::string>;

// Whether the player's progress reaches the disk: `ok` when the last commit did,
// otherwise `reason` says why in the player's words ("the save file is read-only").
struct SaveHealth {
  bool ok = true;
  std::string reason;
};

// Logs, once per key in a run, that an integer was read where text is kept (or the
// reverse) and the default is used instead.
void ReportWrongPrefType(const std::string& key, bool wantedInteger);

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<PrefValue> Get(const std::string& key) const = 0;
  virtual void SetInt(const std::string& key, int64_t value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;

  // Called once at the end of every frame: the frame's writes go to disk together.
  virtual void EndFrame() = 0;
  // Commits everything written so far at once.
  virtual void Flush() = 0;

  // The state of the last commit; a store in memory is always healthy.
  virtual SaveHealth Health() const { return {}; }

  // A number that changes with every write that changes a value and that no
  // other state of any store in the process ever had: what was read from the
  // store at one revision still holds while the revision stays. 0 means the
  // store does not keep one, and every read must go to the store.
  virtual uint64_t Revision() const { return 0; }

  // Typed reads with defaults. An integer read of a text value (or the reverse)
  // yields the default, with one log line naming the key.
  int64_t GetInt(const std::string& key, int64_t def = 0) const {
    auto v = Get(key);
    if (!v) return def;
    if (std::holds_alternative<int64_t>(*v)) return std::get<int64_t>(*v);
    ReportWrongPrefType(key, true);
    return def;
  }
  std::string GetString(const std::string& key, const std::string& def = "") const {
    auto v = Get(key);
    if (!v) return def;
    if (std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    ReportWrongPrefType(key, false);
    return def;
  }
};

}  // namespace eng
