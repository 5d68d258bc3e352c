#pragma once
// The saved state of the income boosters ("booster_list"): when the temporary
// multiplier ends, the constant and temporary multipliers, and whether the
// ad-watch booster was bought. Written as JSON with these member names, in order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct BoosterSave {
  int64_t TemporaryMultiplierEndTime = 0;  // packed local date-time stamp; 0 when none runs
  int32_t ConstantMultiplier = 0;
  int32_t TemporaryMultiplier = 0;
  int32_t AdWatchBooster = 0;  // 1 once bought
  // Not part of the JSON (the save store keeps it under its own key): the most
  // seconds the temporary multiplier may still run, the least time left the game
  // has seen; negative when unknown (a record saved before it was kept).
  double TemporaryMultiplierLeft = -1;

  // The saved record's four members (the time left is not compared).
  bool operator==(const BoosterSave& o) const {
    return TemporaryMultiplierEndTime == o.TemporaryMultiplierEndTime && ConstantMultiplier == o.ConstantMultiplier &&
           TemporaryMultiplier == o.TemporaryMultiplier && AdWatchBooster == o.AdWatchBooster;
  }

  // {"TemporaryMultiplierEndTime":0,"ConstantMultiplier":2,"TemporaryMultiplier":0,"AdWatchBooster":0}
  std::string ToJson() const;
  // Reads the record; a missing member stays 0. Nothing (with `error`) when the text is
  // not a JSON object or a member is not a whole number of its size.
  static std::optional<BoosterSave> FromJson(std::string_view text, std::string& error);
};

}  // namespace qm
