/*
 * Holds each test's group in a map and mirrors it to the preference store as one JSON object.
 * Awake loads the map, and GetGroup answers from it without touching the store. Init reloads,
 * draws groups for tests that have none and saves, so groups already stored are kept.
 */
#include "game/services/ABTestMagager.h"

#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"

namespace qm {

// The result is also the stored key, so changing a name orphans the groups saved under it.
std::string ABTestName(ABTest test) {
  switch (test) {
    case ABTest::RewardCollector: return "RewardCollector";
  }
  return "ABTest_" + std::to_string(static_cast<int32_t>(test));
}

std::string ABTestGroupName(ABTestGroup group) {
  switch (group) {
    case ABTestGroup::InAppVideo2: return "InAppVideo2";
    case ABTestGroup::InAppVideo5: return "InAppVideo5";
    case ABTestGroup::CONTROL: return "CONTROL";
  }
  return std::to_string(static_cast<int32_t>(group));
}

void ABTestMagager::Awake() {
  // Services given through Bind before waking are kept.
  if (!prefs_) prefs_ = engine().prefs;
  if (!clock_) clock_ = engine().wallClock;
  Load();
}

void ABTestMagager::Load() {
  ABTests.clear();
  if (!prefs_) return;
  const std::string text = prefs_->GetString(SAVE_KEY, "");
  if (text.empty()) return;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    eng::Log::Error("AB TESTS: \"ab_tests\" is not a JSON object; no groups are known");
    return;
  }
  // Filled aside and moved over at the end, so one bad entry leaves the map empty, not half read.
  std::map<std::string, ABTestGroup> read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    // The range is checked at 64 bits before narrowing; a new group needs the upper bound raised.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 2) {
      eng::Log::Error("AB TESTS: \"ab_tests\" holds \"" + it.key() + "\" = " + v.dump() +
                      ", which is no group; no groups are known");
      return;
    }
    read[it.key()] = static_cast<ABTestGroup>(v.get<int32_t>());
  }
  ABTests = std::move(read);
}

ABTestGroup ABTestMagager::GetGroup(ABTest test) const {
  auto it = ABTests.find(ABTestName(test));
  return it == ABTests.end() ? ABTestGroup::CONTROL : it->second;
}

void ABTestMagager::Init() {
  Load();
  for (ABTest test : {ABTest::RewardCollector}) {
    const std::string name = ABTestName(test);
    if (ABTests.count(name)) continue;
    const int64_t ticks = clock_ ? clock_->Now().utcMicros * 10 : 0;
    std::mt19937_64 random(static_cast<uint64_t>(ticks));
    const int draw = std::uniform_int_distribution<int>(0, 99)(random);
    // Draws 0 to 49 give InAppVideo2 and 50 to 99 InAppVideo5; CONTROL is never drawn.
    ABTestGroup group = draw >= 50 ? ABTestGroup::InAppVideo5 : ABTestGroup::InAppVideo2;
    ABTests[name] = group;
    eng::Log::Trace("create ab test group: " + name + " value: " + ABTestGroupName(group));
  }
  Save();
}

void ABTestMagager::Save() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, group] : ABTests) j[name] = static_cast<int32_t>(group);
  if (prefs_) prefs_->SetString(SAVE_KEY, j.dump());
}

}  // namespace qm
