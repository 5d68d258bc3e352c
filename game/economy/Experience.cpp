/*
 * Writes the level record as JSON and reads it back. Reading starts from a default record and
 * hands it over only if every check passes, so a caller never sees a half-read one.
 */
#include "game/economy/Experience.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/persistence/SaveFormats.h"

namespace qm {

std::string Experience::ToJson() const {
  SaveJsonValue j = SaveJsonValue::object();
  j["level"] = level;
  j["experience"] = static_cast<double>(experience);
  return SaveJson::Dump(j);
}

std::optional<Experience> Experience::FromJson(std::string_view text, std::string& error) {
  auto j = SaveJson::Parse(text, error);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    error = "expected an object";
    return std::nullopt;
  }
  Experience e;
  if (!SaveJson::ReadInt32(*j, "level", e.level, error)) return std::nullopt;
  if (auto it = j->find("experience"); it != j->end()) {
    if (!it->is_number()) {
      error = "\"experience\" is not a number";
      return std::nullopt;
    }
    // The clamp precedes the cast because converting a double beyond the float range is undefined:
    // 1e300 becomes the largest float. Not-a-number is handled apart, since clamp would pass it
    // through. Negative values survive.
    double v = it->get<double>();
    // Beyond the float range the value is held at the largest float by SetExperience.
    e.experience = std::isnan(v) ? 0.f
                                 : static_cast<float>(std::clamp<double>(v, -std::numeric_limits<float>::max(),
                                                                         std::numeric_limits<float>::max()));
  }
  return e;
}

}  // namespace qm
