/*
 * Keeps preferences in a sorted map; every write or delete takes a fresh revision, so a reader
 * caching by revision knows when to read again.
 */
#include "engine/prefs/MemoryPreferenceStore.h"

namespace eng {

bool MemoryPreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<PrefValue> MemoryPreferenceStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int64_t value) {
  values_[key] = value;
  // Moves even when the same value is written again.
  revision_ = NextPrefRevision();
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  revision_ = NextPrefRevision();
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
  // An absent key is no error, and the revision still changes.
  values_.erase(key);
  revision_ = NextPrefRevision();
}

void MemoryPreferenceStore::DeleteAll() {
  values_.clear();
  revision_ = NextPrefRevision();
}

void MemoryPreferenceStore::EndFrame() { ++endFrames_; }

void MemoryPreferenceStore::Flush() { ++flushes_; }

}  // namespace eng
