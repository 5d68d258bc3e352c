/*
 * Converts the booster record to and from a JSON object through the SaveJson helpers. A failed
 * read returns an empty optional and leaves the reason in the error string, so a half-read record
 * never reaches the caller.
 */
#include "game/economy/BoosterSave.h"

#include "game/persistence/SaveFormats.h"

namespace qm {

std::string BoosterSave::ToJson() const {
  SaveJsonValue j = SaveJsonValue::object();
  j["TemporaryMultiplierEndTime"] = TemporaryMultiplierEndTime;
  j["ConstantMultiplier"] = ConstantMultiplier;
  j["TemporaryMultiplier"] = TemporaryMultiplier;
  j["AdWatchBooster"] = AdWatchBooster;
  return SaveJson::Dump(j);
}

std::optional<BoosterSave> BoosterSave::FromJson(std::string_view text, std::string& error) {
  auto j = SaveJson::Parse(text, error);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    error = "expected an object";
    return std::nullopt;
  }
  // TemporaryMultiplierLeft keeps its default of -1 here, which SetBoosterSave takes as unknown
  // unless the caller fills it in.
  BoosterSave s;
  if (!SaveJson::ReadInt64(*j, "TemporaryMultiplierEndTime", s.TemporaryMultiplierEndTime, error) ||
      !SaveJson::ReadInt32(*j, "ConstantMultiplier", s.ConstantMultiplier, error) ||
      !SaveJson::ReadInt32(*j, "TemporaryMultiplier", s.TemporaryMultiplier, error) ||
      !SaveJson::ReadInt32(*j, "AdWatchBooster", s.AdWatchBooster, error))
    return std::nullopt;
  return s;
}

}  // namespace qm
