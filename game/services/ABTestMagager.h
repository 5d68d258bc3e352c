#pragma once
// The player's group in each A/B test, kept under "ab_tests" as a JSON object
// of test name to group number. The game does not assign groups at start-up,
// so unless a group was stored every test answers CONTROL.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Object.h"

namespace eng {
class IPreferenceStore;
class IWallClock;
}  // namespace eng

namespace qm {

enum class ABTest : int32_t { RewardCollector = 0 };
enum class ABTestGroup : int32_t { InAppVideo2 = 0, InAppVideo5 = 1, CONTROL = 2 };

std::string ABTestName(ABTest test);
std::string ABTestGroupName(ABTestGroup group);

class ABTestMagager : public eng::Component {
 public:
  static constexpr const char* SAVE_KEY = "ab_tests";

  std::map<std::string, ABTestGroup> ABTests;

  void Awake() override;
  // The stored group, or CONTROL.
  ABTestGroup GetGroup(ABTest test) const;
  // Assigns a group to every test without one, drawn from the current time, and saves.
  void Init();
  void Save();

  // Reads "ab_tests": a JSON object of test name to group number; any other shape
  // (or a number that is no group) is logged and reads as no group.
  void Load();

  // The store and clock (tests; otherwise the engine's, found when the object wakes).
  void Bind(eng::IPreferenceStore* prefs, const eng::IWallClock* clock) {
    prefs_ = prefs;
    clock_ = clock;
  }

 private:
  eng::IPreferenceStore* prefs_ = nullptr;
  const eng::IWallClock* clock_ = nullptr;
};

}  // namespace qm
