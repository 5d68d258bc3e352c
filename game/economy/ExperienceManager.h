#pragma once
// The player's level and experience: thresholds per level, adding experience
// (every merge gives 1, bought elements more) with the level-ups it causes, and
// the crystal and coin rewards of a level-up. A plain object the registry
// creates with the event bus; the income and multiplier it reads for rewards
// come through two slots the registry wires (empty slots read as 0 and 1).
#include <array>
#include <cstdint>
#include <functional>

#include "game/core/ElementTypes.h"
#include "game/economy/Experience.h"

namespace qm {

class EventManager;

class ExperienceManager {
 public:
  // Number of entries in the purchase experience table; higher indices use its last value.
  static constexpr int32_t EXP_COEF_COUNT = 37;
  // Threshold of level 1 (and of any level below it).
  static constexpr float BASE_THRESHOLD = 10.f;

  // Fills the coefficients, starts at level 1 with no experience (through
  // SetExperience) and adds 1 experience on every MERGE.
  explicit ExperienceManager(EventManager* eventManager);
  ~ExperienceManager();
  ExperienceManager(const ExperienceManager&) = delete;
  ExperienceManager& operator=(const ExperienceManager&) = delete;

  int32_t Level() const { return data.level; }
  float Experience() const { return data.experience; }
  // Experience / ExperienceToLevelUp (normally 0 to 1; 0 once the threshold is out of range).
  float LevelProgress() const;
  // The threshold of the current level.
  float ExperienceToLevelUp() const;
  // The threshold of any level, in single precision: 10 for level 1 and below; level 2
  // doubles it, 3 takes ×1.6, 4 ×1.4, 5 ×1.3, 6..14 ×1.2, 15..55 ×1.1 and 56 on ×1.05.
  // Infinite once it passes the float range (no level is ever reached there).
  static float ThresholdOf(int32_t level);
  // The factor level `level` applies to the threshold of the level before it.
  static float StepFactor(int32_t level);

  // Experience for buying the element at `elementIndex` of its line: the coefficient of
  // that index times the index (0.3 × index past the table; 0 for a negative index).
  float ExperienceToOpenElement(int32_t elementIndex) const;

  // experience += value; at or past the threshold the level rises (FINISH_LEVEL, then
  // LEVEL_UP once however many levels were gained); then EXPERIENCE_ADDED. A negative,
  // not-a-number or infinite value is refused with a log line (experience only grows);
  // the sum is held at the largest float.
  void AddExperience(float value);
  // One experience: the handler of every MERGE.
  void AddExperience();
  // level = the larger of `level` and 1; experience held within 0 .. the largest finite
  // float (not-a-number counts as 0); raises EXPERIENCE_ADDED. Loading and construction.
  void SetExperience(int32_t level, float experience);

  // Crystals of `type` paid by the level-up dialog at the current level: the kind's
  // income per second without multipliers × 2 × ExperienceToLevelUp × TotalMultiplier.
  double GetLevelUpResourceReward(ElementType type) const;
  // Coins paid by a level-up: always 1.
  int32_t GetLevelUpCoinsReward() const { return 1; }

  // Where the rewards read the income per second of a kind (unboosted) and the income
  // multiplier; wired by the registry to the field model and the booster manager.
  std::function<double(ElementType)> incomePerSecond;
  std::function<int32_t()> totalMultiplier;

  qm::Experience data;
  std::array<float, EXP_COEF_COUNT> expCoef{};

 private:
  void LevelUp();
  EventManager* eventManager_ = nullptr;
};

}  // namespace qm
