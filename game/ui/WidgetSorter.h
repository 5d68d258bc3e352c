#pragma once
// The cross-promotion settings: a short text fetched from the configuration's
// `serverURL` says when to promote the maker's other game (after some days of
// installed time, at some levels, at some discoveries); when one of them
// comes, the next falling crate becomes a cross-promotion chest.
//
// The text, one setting a line ("#" lines and empty lines are skipped; the key
// is the text before the first blank, lower-cased, and is recognised by its
// start):
//   cross_promo_enable true
//   levels 1, 2, 3
//   elements Lava, Rain, Water
//   days 1,2,3
//   game Quillmoor, brinvale.quillmoor
// The text comes from a server: a body that is not text or is larger than
// MAX_TEXT_BYTES is refused whole; a line with a malformed number or bool, or a
// game whose store id is not a plain package id, is skipped with a log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class HttpGet;
}

namespace qm {

class ElementDataManager;
class EventManager;
class ExperienceManager;
class GameConfig;
struct ElementId;

struct WidgetSorterInfo {
  bool crossPromoEnable = false;
  std::vector<int32_t> levels;
  std::vector<std::string> elements;
  std::vector<int32_t> days;
};

struct GamePromo {
  std::string gameName;
  std::string gameId;
};

class WidgetSorter : public eng::Component {
 public:
  static constexpr const char* TIME_OF_PLAY = "TimeOfPlay";
  static constexpr const char* DAY_CHECK = "CrossPromoDayCheck";
  static constexpr const char* DID_SHOW = "CrossPromoDidShow";
  static constexpr const char* RANDOM_STREAM = "cross_promo";
  static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;
  static constexpr double FETCH_DELAY = 1.0;

  const std::string defConfig =
      "#crosspromo\ncross_promo_enable false\n\nlevels 1, 2, 3\nelements Lava, Rain, Water, Cloud, Weeds\ndays "
      "1,2,3\ngame Quillmoor, brinvale.quillmoor";

  WidgetSorterInfo widgetSorterInfo;
  double timeOfPlay = 0;
  std::vector<GamePromo> gameList;
  bool needPromo = false;

  WidgetSorter();
  ~WidgetSorter() override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  bool NeedPromo() const { return needPromo; }
  // True once when a promotion is due (the crate logic takes it).
  bool TakeNeedPromo();
  void NewElementUnlocked(const ElementId& id);
  // The first promoted game's store id, or "".
  std::string GetGameId() const;

  // Reads a fetched text into widgetSorterInfo and appends its games; false when
  // the whole text is refused (nothing changes then).
  bool ParseConfig(const std::string& text);
  // Whether `id` is a plain store package id (letters, digits, dots, underscores).
  static bool PlainPackageId(const std::string& id);

  void ShowCrossPromo();
  void CheckDays();

  // Services (tests may set them before the scene starts).
  GameConfig* config = nullptr;
  EventManager* eventManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  ElementDataManager* elementDataManager = nullptr;

 private:
  bool BothEnabled() const;
  void StartFetch();
  void OnLevelUp();
  std::unique_ptr<eng::HttpGet> request_;
  double fetchWait_ = -1;  // seconds until the fetch starts; negative: no fetch pending
  bool listening_ = false;
};

}  // namespace qm
