/*
 * Process-wide state behind the stores: a revision counter and the keys already reported.
 */
#include "engine/prefs/PreferenceStore.h"

#include <atomic>
#include <mutex>
#include <set>

#include "engine/log/Log.h"

namespace eng {

uint64_t NextPrefRevision() {
  static std::atomic<uint64_t> last{0};
  // The first result is 1, which leaves 0 to mean that no revision is kept.
  return ++last;
}

void ReportWrongPrefType(const std::string& key, bool wantedInteger) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  // A key reported for one direction stays silent for the other too.
  if (!reported.insert(key).second) return;
  Log::Error("PREFERENCES: \"" + key + "\" holds " + (wantedInteger ? "text where a whole number" : "a number where text") +
             " is kept; it reads as its default");
}

}  // namespace eng
