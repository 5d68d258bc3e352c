/*
 * Merges JSON string tables into one map and answers text lookups from it. Load reads the
 * language's main file first and then the files of its folder in sorted path order, each through
 * LoadTable, so a later file overrides an earlier one's text for the same key. Unusable tables are
 * logged and collected in the problem list, and the rest still load.
 */
#include "engine/loc/Localization.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "engine/data/JsonText.h"
#include "engine/log/Log.h"

namespace eng {
namespace {
// Reads one table into `into`; false when the file cannot be used, with `problems`
// told why (a missing file only when `required`).
bool LoadTable(const std::filesystem::path& file, std::unordered_map<std::string, std::string>& into,
               bool required, std::vector<std::string>& problems) {
  auto problem = [&](const std::string& what) {
    Log::Error("LOCALIZATION: " + file.string() + " " + what + "; skipped");
    problems.push_back(file.string() + ": " + what);
    // Returning false here lets each failed check log, record and leave in one statement.
    return false;
  };
  std::string why;
  if (!IsReadableFile(file, why)) {
    if (why == "missing asset" && !required) return false;
    return problem(why);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return problem("cannot be opened");
  std::string error;
  auto parsed = ParseJson(in, error);
  if (!parsed) return problem(error);
  if (!parsed->is_object()) return problem("is not a JSON object");
  const nlohmann::json& j = *parsed;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string()) {
      into[it.key()] = it.value().get<std::string>();
    } else {
      // A value that is not a string costs only its own entry; the table still counts as loaded
      // and adds no problem.
      Log::Error("LOCALIZATION: " + file.string() + " /" + it.key() + " is not a string; skipped");
    }
  }
  return true;
}
}  // namespace

bool Localization::Load(const std::filesystem::path& localesDir, const std::string& language) {
  language_ = language;
  problems_.clear();
  bool any = LoadTable(localesDir / (language + ".json"), table_, true, problems_);
  std::error_code ec;
  auto dir = localesDir / language;
  if (std::filesystem::is_directory(dir, ec)) {
    std::set<std::filesystem::path> files;  // sorted, so the merge order is stable
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") files.insert(it->path());
    if (ec) Log::Error("LOCALIZATION: cannot list " + dir.string() + ": " + ec.message());
    // LoadTable must stay on the left of ||: the other way round, the first success would skip
    // every later file.
    for (auto& f : files) any = LoadTable(f, table_, false, problems_) || any;
  }
  if (!any) Log::Error("LOCALIZATION: no tables for language " + language + " in " + localesDir.string());
  return any;
}

// A missing key returns the copy stored in the reported set, not the argument, so the reference
// outlives a temporary key. Set nodes do not move on later inserts, and the lock guards the set
// because this const method changes it.
const std::string& Localization::Get(const std::string& key) const {
  auto it = table_.find(key);
  if (it != table_.end()) return it->second;
  std::lock_guard<std::mutex> lock(reportMutex_);
  auto [pos, inserted] = reported_.insert(key);
  if (inserted) Log::Error("LOCALIZATION: missing text for key \"" + key + "\"");
  return *pos;
}

}  // namespace eng
