#pragma once
// When to ask for a rating: at the configured discovery levels (the larger of
// the highest discovered element of either kind), once each, and never again
// after a 4- or 5-star rating. The levels are a comma-separated list of whole
// numbers in the configuration's `ratemeCondition`; a part that is no whole
// number is skipped with a log line.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class IPreferenceStore;
}

namespace qm {

class ElementDataManager;
class EventManager;
class GameConfig;
class KVFirebaseRemoteConfig;

class RateMeCheker {
 public:
  static constexpr const char* PREFS_NAME_LAST_RATE_ELEMENT = "last_rate_me_element";
  static constexpr const char* PREFS_NAME_RATED = "rateme_rated";

  RateMeCheker(GameConfig* config, ElementDataManager* elements, EventManager* events, eng::IPreferenceStore* prefs);
  ~RateMeCheker();

  // Reads the conditions, then again whenever remote values arrive. The
  // new-element dialog asks at each close whether it is time.
  void Init(KVFirebaseRemoteConfig* remoteConfig);
  bool IsRateMeTime() const;
  // Stores the level asked at and raises SHOW_RATE_ME_DLG.
  void OnNewElementClosed();
  void OnRated();
  bool IsRated() const;

  // The whole numbers of a condition text; malformed parts are skipped (logged).
  static std::vector<int32_t> ParseLevels(const std::string& text);

  std::vector<int32_t> elementsLevels;

 private:
  void ReadConditions();
  int32_t DiscoveryLevel() const;
  GameConfig* config_;
  ElementDataManager* elements_;
  EventManager* events_;
  eng::IPreferenceStore* prefs_;
};

}  // namespace qm
