/*
 * Reads the files of a folder into prizes, validating as it goes. Faults collect in the reader,
 * and one check at the end of the loop body either logs and skips the file or keeps the prize, so
 * a bad file does not cost the others. An empty result is logged but still returned.
 */
#include "game/features/AstronautBonusPrize.h"

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"

namespace qm {

std::vector<AstronautBonusPrize> LoadAstronautPrizes(const eng::DataAssets& assets, const std::string& folder) {
  constexpr const char* kTag = "ASTRONAUT BONUS: ";
  std::vector<eng::DataError> errors;
  auto files = assets.LoadFolder(folder, &errors);
  for (const auto& e : errors) eng::Log::Error(std::string(kTag) + e.ToString() + "; the file is left out");
  std::vector<AstronautBonusPrize> out;
  for (const auto& file : files) {
    eng::JsonReader r(file.json, assets.FileOf(file.resourcePath).string());
    if (!file.json.is_object()) r.Fail("", "expected an object");
    AstronautBonusPrize p;
    const int64_t type = r.Int("PrizeType", -1);
    // A missing PrizeType reads as -1 and is refused here too.
    if (r.ok() && type != 0 && type != 1) r.Fail("PrizeType", "expected 0 (gold chest) or 1 (multiplier)");
    p.PrizeType = static_cast<eAstronautPrizeType>(type);
    p.icon = r.String("icon");
    p.title_key = r.String("title_key");
    p.duration = r.Float("duration");
    p.durationDescription = r.String("durationDescription");
    p.value = r.Float("value");
    p.valueDescription = r.String("valueDescription");
    // Written as a negated test so that a NaN fails as well; value 1.5 with duration 60 passes,
    // value 0.5 or duration 0 does not. Gold chests skip it.
    if (r.ok() && p.PrizeType == eAstronautPrizeType::MultiplyerBooster && !(p.value >= 1 && p.duration > 0))
      r.Fail("", "a multiplier needs a value of at least 1 and a duration above 0");
    if (!r.ok()) {
      eng::Log::Error(std::string(kTag) + r.error()->ToString() + "; the file is left out");
      continue;
    }
    out.push_back(std::move(p));
  }
  if (out.empty()) eng::Log::Error(std::string(kTag) + "the astronaut bonus dialog has no prizes to offer");
  return out;
}

}  // namespace qm
