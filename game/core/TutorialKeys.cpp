#include "game/core/TutorialKeys.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace qm {

namespace {
// The stored integer, or nothing for a value that is not 0 or 1 (logged once per
// distinct value read, so a frame-by-frame reader does not flood the log).
std::optional<bool> ReadFlag(const eng::IPreferenceStore* prefs, const std::string& key) {
  if (!prefs) return false;
  auto v = prefs->Get(key);
  if (!v) return false;
  if (const int64_t* i = std::get_if<int64_t>(&*v); i && (*i == 0 || *i == 1)) return *i == 1;
  static std::string lastReported;
  std::string shown = std::holds_alternative<int64_t>(*v) ? std::to_string(std::get<int64_t>(*v))
                                                          : "\"" + std::get<std::string>(*v) + "\"";
  if (lastReported != key + "=" + shown) {
    lastReported = key + "=" + shown;
    eng::Log::Error("TUTORIAL: the stored \"" + key + "\" is " + shown + ", neither 0 nor 1");
  }
  return std::nullopt;
}
}  // namespace

bool TutorialKeys::FirstComplete(const eng::IPreferenceStore* prefs) {
  // Asked every frame by the chest button and the elements: the answer is read
  // again only after the store changed.
  struct Read {
    uint64_t revision = 0;
    bool complete = false;
  };
  thread_local Read last;
  const uint64_t revision = prefs ? prefs->Revision() : 0;
  if (revision != 0 && last.revision == revision) return last.complete;
  bool complete;
  if (auto flag = ReadFlag(prefs, FIRST_COMPLETE)) complete = *flag;
  else  // neither: a player with a saved field has been through the first tutorial
    complete = prefs && !prefs->GetString(SAVED_FIELD, "").empty();
  last = {revision, complete};
  return complete;
}

bool TutorialKeys::IsSet(const eng::IPreferenceStore* prefs, const std::string& key) {
  return ReadFlag(prefs, key).value_or(false);
}

}  // namespace qm
