/*
 * Builds the wheel's prize table from designer files and prices crystal prizes. Loading first
 * settles a file's type, because the built-in prize of that type supplies the defaults for its
 * other fields. A file then has to read without error and find its slot free before its numbers
 * are checked and it is stored. Problems are logged and the load goes on, and slots still empty at
 * the end take built-in prizes.
 */
#include "game/features/WheelFortunePrize.h"

#include "engine/data/DataAssets.h"
#include "engine/log/Log.h"
#include "game/economy/BoostManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "WHEEL FORTUNE: ";

// These two tests choose which numbers the loader checks. A chest needs neither, and the value of
// a crystal prize is computed later.
bool DurationMatters(eFortunePrizeType t) { return t != eFortunePrizeType::Chest && t != eFortunePrizeType::Coins; }
bool ValueMatters(eFortunePrizeType t) {
  return t == eFortunePrizeType::MultiplyerBooster || t == eFortunePrizeType::Coins;
}
}  // namespace

double IncomeWorth(BoostManager* boost, ElementType kind, float seconds) {
  if (!boost) return 0;
  // Kept across the calculation and put back, so asking for a price leaves this field unchanged.
  // The length is passed in hours: 1800 seconds become 0.5.
  const float kept = boost->timeWarp;
  const double worth = boost->CalculateTimeWarpProfit(kind, seconds / 3600.0f);
  boost->timeWarp = kept;
  return worth;
}

std::optional<eFortunePrizeType> FortunePrizeTypeFromInt(int64_t value) {
  // The range is tested on the 64-bit number before the cast, so 4294967296 is refused instead of
  // being cut down to 0.
  if (value < 0 || value >= FORTUNE_PRIZE_TYPES) return std::nullopt;
  return static_cast<eFortunePrizeType>(value);
}

const char* FortunePrizeTypeName(eFortunePrizeType type) {
  switch (type) {
    case eFortunePrizeType::OrangeCrystals: return "OrangeCrystals";
    case eFortunePrizeType::TimeWarpBooster: return "TimeWarpBooster";
    case eFortunePrizeType::MultiplyerBooster: return "MultiplyerBooster";
    case eFortunePrizeType::Chest: return "Chest";
    case eFortunePrizeType::GreenCrystals: return "GreenCrystals";
    case eFortunePrizeType::Coins: return "Coins";
  }
  return "?";
}

WheelFortunePrize WheelFortunePrize::Default(eFortunePrizeType type) {
  WheelFortunePrize p;
  p.PrizeType = type;
  switch (type) {
    // Crystal prizes leave value and valueDescription unset here; the wheel segment fills them
    // from current income. 1800 seconds is half an hour of it.
    case eFortunePrizeType::OrangeCrystals:
      p.icon = p.iconBig = "sprites/ui/crystal_inanimate";
      p.title_key = "wheel_prize_inanimate";
      p.duration = 1800;
      break;
    case eFortunePrizeType::TimeWarpBooster:
      p.icon = p.iconBig = "sprites/ui/side/time_warp";
      p.title_key = "wheel_prize_time_warp";
      p.duration = 3600;
      p.durationDescription = "1h";
      break;
    case eFortunePrizeType::MultiplyerBooster:
      p.icon = p.iconBig = "sprites/ui/side/multiplier";
      p.title_key = "wheel_prize_multiplier";
      p.duration = 300;
      p.durationDescription = "5 min";
      p.value = 2;
      p.valueDescription = "x2";
      break;
    case eFortunePrizeType::Chest:
      p.icon = p.iconBig = "sprites/crates/gold_chest";
      p.title_key = "wheel_prize_chest";
      p.valueDescription = "x1";
      break;
    case eFortunePrizeType::GreenCrystals:
      p.icon = p.iconBig = "sprites/ui/crystal_life";
      p.title_key = "wheel_prize_life";
      p.duration = 1800;
      break;
    case eFortunePrizeType::Coins:
      p.icon = p.iconBig = "sprites/ui/coin";
      p.title_key = "wheel_prize_coins";
      p.value = 10;
      p.valueDescription = "10";
      break;
  }
  return p;
}

std::array<WheelFortunePrize, FORTUNE_PRIZE_TYPES> LoadWheelFortunePrizes(const eng::DataAssets& assets,
                                                                         const std::string& folder) {
  std::vector<eng::DataError> errors;
  auto files = assets.LoadFolder(folder, &errors);
  for (const auto& e : errors) eng::Log::Error(std::string(kTag) + e.ToString() + "; the file is left out");
  if (files.empty()) eng::Log::Error(std::string(kTag) + "prizes were not loaded!");

  std::array<std::optional<WheelFortunePrize>, FORTUNE_PRIZE_TYPES> found;
  for (const auto& file : files) {
    const std::string name = assets.FileOf(file.resourcePath).string();
    eng::JsonReader r(file.json, name);
    if (!file.json.is_object()) r.Fail("", "expected an object");
    // A missing PrizeType reads as -1, which is out of range and so ends in the same error as an
    // unknown number.
    const auto type = r.ok() ? FortunePrizeTypeFromInt(r.Int("PrizeType", -1)) : std::nullopt;
    if (r.ok() && !type) r.Fail("PrizeType", "expected a prize type 0 to 5");
    if (!r.ok()) {
      eng::Log::Error(std::string(kTag) + r.error()->ToString() + "; the file is left out");
      continue;
    }
    WheelFortunePrize def = WheelFortunePrize::Default(*type);
    WheelFortunePrize p;
    p.PrizeType = *type;
    p.icon = r.String("icon", def.icon);
    // Falls back to the icon just read, not the built-in one, so a file that gives a single
    // picture uses it in both places.
    p.iconBig = r.String("iconBig", p.icon);
    p.title_key = r.String("title_key", def.title_key);
    p.description_key = r.String("description_key", def.description_key);
    p.duration = r.Float("duration", def.duration);
    p.durationDescription = r.String("durationDescription", def.durationDescription);
    p.value = r.Float("value", def.value);
    p.valueDescription = r.String("valueDescription", def.valueDescription);
    p.weight = r.Float("weight", 0);
    if (!r.ok()) {
      eng::Log::Error(std::string(kTag) + r.error()->ToString() + "; the file is left out");
      continue;
    }
    // The first good file of a type wins. A file rejected earlier has not taken the slot, so a
    // later one may still fill it.
    auto& slot = found[static_cast<size_t>(*type)];
    if (slot) {
      eng::Log::Error(std::string(kTag) + name + ": a second " + FortunePrizeTypeName(*type) +
                      " prize; the file is left out");
      continue;
    }
    // The negated test also catches NaN. Only the number is replaced and the file stays in use: a
    // time warp of 0 becomes 3600.
    if (DurationMatters(*type) && !(p.duration > 0)) {
      eng::Log::Error(std::string(kTag) + name + ": /duration: must be above 0; " +
                      std::to_string(static_cast<int>(def.duration)) + " seconds are used");
      p.duration = def.duration;
    }
    if (ValueMatters(*type) && !(p.value >= 1)) {
      eng::Log::Error(std::string(kTag) + name + ": /value: must be at least 1; " +
                      std::to_string(static_cast<int>(def.value)) + " is used");
      p.value = def.value;
    }
    slot = std::move(p);
  }
  std::array<WheelFortunePrize, FORTUNE_PRIZE_TYPES> out;
  for (int32_t i = 0; i < FORTUNE_PRIZE_TYPES; ++i) {
    const auto type = static_cast<eFortunePrizeType>(i);
    if (found[static_cast<size_t>(i)]) {
      out[static_cast<size_t>(i)] = *found[static_cast<size_t>(i)];
    } else {
      // With no files at all the error above has been logged already, so six more lines are
      // spared.
      if (!files.empty())
        eng::Log::Error(std::string(kTag) + "no " + FortunePrizeTypeName(type) + " prize in " + folder +
                        "/; the built-in one is used");
      out[static_cast<size_t>(i)] = WheelFortunePrize::Default(type);
    }
  }
  return out;
}

}  // namespace qm
