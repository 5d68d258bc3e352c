/*
 * Gathers experience, turns it into levels and works out level-up rewards. Each merge event adds
 * one point; AddExperience compares the total with the current level's threshold and calls
 * LevelUp, which carries the surplus over. On a level-up, FINISH_LEVEL is raised while the record
 * is still old, LEVEL_UP once it is new, and EXPERIENCE_ADDED last. Without an event manager the
 * same arithmetic runs and no events are raised.
 */
#include "game/economy/ExperienceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "EXPERIENCE: ";
constexpr float kMaxFloat = std::numeric_limits<float>::max();
}  // namespace

ExperienceManager::ExperienceManager(EventManager* eventManager) : eventManager_(eventManager) {
  for (int32_t i = 0; i < EXP_COEF_COUNT; ++i) {
    float c = 0.3f;
    if (i <= 3)
      c = 1.0f;
    else if (i <= 8)
      c = 0.85f;
    else if (i <= 10)
      c = 0.8f;
    else if (i <= 15)
      c = 0.7f;
    else if (i <= 22)
      c = 0.65f;
    else if (i <= 31)
      c = 0.6f;
    else if (i <= 33)
      c = 0.4f;
    expCoef[static_cast<size_t>(i)] = c;
  }
  // Raises EXPERIENCE_ADDED during construction when there is a bus.
  SetExperience(1, 0);
  // The cast picks the AddExperience overload without arguments.
  if (eventManager_)
    eventManager_->StartListening(GameEvent_MERGE, this,
                                  static_cast<void (ExperienceManager::*)()>(&ExperienceManager::AddExperience));
}

ExperienceManager::~ExperienceManager() {
  // The bus was given `this`, so the registration must end before the object does.
  if (eventManager_) eventManager_->StopAllOf(this);
}

float ExperienceManager::StepFactor(int32_t level) {
  if (level <= 1) return 1.f;
  if (level == 2) return 2.f;
  if (level == 3) return 1.6f;
  if (level == 4) return 1.4f;
  if (level == 5) return 1.3f;
  if (level <= 14) return 1.2f;
  if (level <= 55) return 1.1f;
  return 1.05f;
}

float ExperienceManager::ThresholdOf(int32_t level) {
  float t = BASE_THRESHOLD;
  // The factors are applied one level at a time, as the thresholds were always
  // computed; past the float range (near level 1700) every later level is out of reach.
  for (int32_t i = 2; i <= level; ++i) {
    // Level 3 needs 2 * 1.6 = 3.2 times BASE_THRESHOLD.
    t *= StepFactor(i);
    if (std::isinf(t)) break;
  }
  return t;
}

float ExperienceManager::ExperienceToLevelUp() const { return ThresholdOf(data.level); }

float ExperienceManager::LevelProgress() const {
  const float t = ExperienceToLevelUp();
  // An infinite threshold shows as no progress.
  if (!std::isfinite(t) || t <= 0) return 0.f;
  return data.experience / t;
}

float ExperienceManager::ExperienceToOpenElement(int32_t elementIndex) const {
  if (elementIndex < 0) return 0.f;
  // Element 10 has coefficient 0.8 and so needs 8.
  if (elementIndex < EXP_COEF_COUNT) return expCoef[static_cast<size_t>(elementIndex)] * static_cast<float>(elementIndex);
  return static_cast<float>(elementIndex) * 0.3f;
}

void ExperienceManager::AddExperience() { AddExperience(1.f); }

void ExperienceManager::AddExperience(float value) {
  // Zero is accepted: it adds nothing but still raises the event.
  if (!std::isfinite(value) || value < 0) {
    eng::Log::Error(std::string(kTag) + "refused to add " + std::to_string(value) + " experience");
    return;
  }
  // A sum that overflows to infinity is held at the largest float.
  data.experience = std::min(data.experience + value, kMaxFloat);
  if (data.experience >= ExperienceToLevelUp()) LevelUp();
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_EXPERIENCE_ADDED);
}

void ExperienceManager::LevelUp() {
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_FINISH_LEVEL);
  float threshold = ExperienceToLevelUp();
  // The first pass always runs; experience left exactly at the new threshold stays
  // until the next addition.
  do {
    // If level 1 needed 10, then 35 points would leave 25 at level 2, whose threshold is 20, then
    // 5 at level 3, whose threshold is 32, and the loop ends.
    data.experience -= threshold;
    // Incrementing the largest level would overflow.
    if (data.level == std::numeric_limits<int32_t>::max()) break;
    ++data.level;
    threshold *= StepFactor(data.level);
  } while (data.experience > threshold);
  // The unconditional first pass can go below zero when LevelUp is called with less than the
  // threshold gathered.
  data.experience = std::max(data.experience, 0.f);
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_LEVEL_UP);
}

void ExperienceManager::SetExperience(int32_t level, float experience) {
  data.level = std::max<int32_t>(level, 1);
  // clamp would let not-a-number through. No level-up happens here: experience above the threshold
  // waits for the next AddExperience.
  if (std::isnan(experience)) experience = 0;
  data.experience = std::clamp(experience, 0.f, kMaxFloat);
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_EXPERIENCE_ADDED);
}

double ExperienceManager::GetLevelUpResourceReward(ElementType type) const {
  double income = incomePerSecond ? incomePerSecond(type) : 0.0;
  if (!std::isfinite(income) || income < 0) income = 0;
  const double multiplier = totalMultiplier ? std::max<int32_t>(totalMultiplier(), 1) : 1;
  const double threshold = ExperienceToLevelUp();
  // Zero income times an infinite threshold would give not-a-number.
  if (!std::isfinite(threshold)) return 0;
  // Income 5, threshold 100 and multiplier 2 give 5 * 200 * 2 = 2000.
  return income * (2.0 * threshold) * multiplier;
}

}  // namespace qm
