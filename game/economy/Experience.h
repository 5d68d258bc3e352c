#pragma once
// The player's level and the experience gathered toward the next one: the value
// record, also the saved form under "experience". ExperienceManager holds it;
// loading sets it through SetExperience, merges and purchases add to it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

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

}  // namespace qm

// The manager that holds the record, for the users that include only this header.
#include "game/economy/ExperienceManager.h"
