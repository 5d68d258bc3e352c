#pragma once
// The player's level and the experience gathered toward the next one: the value
// record (also the saved form under "experience") and the manager that holds it.
// Loading sets it through SetExperience; merges and purchases add to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class EventManager;

struct Experience {
  int32_t level = 1;       // at least 1
  float experience = 0;    // at least 0: gathered toward the next level

  bool operator==(const Experience&) const = default;

  // {"level":1,"experience":0}
  std::string ToJson() const;
  // Reads the record. Nothing (with `error`) when the text is not a JSON object, or
  // "level" is not a whole number, or "experience" is not a number. A missing member
  // keeps its default; the values are not clamped here (SetExperience does that).
  static std::optional<Experience> FromJson(std::string_view text, std::string& error);
};

class ExperienceManager {
 public:
  // Starts at level 1 with no experience (through SetExperience).
  explicit ExperienceManager(EventManager* eventManager);

  int32_t Level() const { return data.level; }
  float Experience() const { return data.experience; }

  // level = the larger of `level` and 1; experience held within 0 .. the largest
  // finite float (not-a-number counts as 0); raises EXPERIENCE_ADDED.
  void SetExperience(int32_t level, float experience);

  qm::Experience data;

 private:
  EventManager* eventManager_ = nullptr;
};

}  // namespace qm
