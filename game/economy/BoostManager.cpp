/*
 * Keeps the income multipliers and derives profits from them. A temporary multiplier is described
 * by two values that belong together: a packed end stamp and the most seconds it may still run.
 * Granting and loading set both, and Update notices a clock that was set back when the stamp
 * leaves more time than the second value allows. Both multipliers change through setters that
 * raise MULTIPLIER_CHANGED, so the end and the time left have to be stored before a setter is
 * called.
 */
#include "game/economy/BoostManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ClockHighWater.h"
#include "game/economy/DateTimeStamp.h"
#include "game/field/FieldData.h"

namespace qm {

namespace {
constexpr const char* kTag = "BOOSTERS: ";
}

void BoostManager::Awake() {
  if (auto* registry = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = registry->EventManager();
    if (!fieldData) fieldData = registry->FieldData();
  }
}

const eng::IWallClock* BoostManager::Clock() const {
  // A clock set on the component wins over the engine's. Each caller tests the result for null
  // before it reads the time.
  return clock ? clock : engine().wallClock;
}

void BoostManager::Raise(GameEvent event) const {
  if (eventManager) eventManager->TriggerEvent(event);
}

void BoostManager::RequestSave() const {
  if (saveRequested) saveRequested();
}

double BoostManager::IncomeOf(ElementType type) const {
  double v = incomePerSecond ? incomePerSecond(type) : (fieldData ? fieldData->GetProfitPerSecond(type) : 0.0);
  // NaN, infinite and negative rates become 0, so a bad rate pays nothing instead of passing into
  // the time-warp profit.
  return std::isfinite(v) && v > 0 ? v : 0.0;
}

// --- Multipliers -------------------------------------------------------------------

void BoostManager::SetConstantMultiplier(int32_t value) {
  constantMultiplier = value < 0 ? 0 : value;
  Raise(GameEvent_MULTIPLIER_CHANGED);
}

void BoostManager::SetTemporaryMultiplier(int32_t value) {
  temporaryMultiplier = value;
  Raise(GameEvent_MULTIPLIER_CHANGED);
}

double BoostManager::MultiplierTimer() const {
  if (temporaryMultiplierTimeEnd == 0) return 0;
  const eng::IWallClock* c = Clock();
  auto end = DateTimeStamp::FromPacked(temporaryMultiplierTimeEnd);
  if (!c || !end) return 0;
  return std::max(0.0, end->SecondsFromNow(*c));
}

void BoostManager::AddMultiplier(eBoosterTimeType timeType, int32_t multiplier, float duration) {
  switch (timeType) {
    case eBoosterTimeType::Temporary:
      ActivateTemporaryMultiplier(multiplier, duration);
      break;
    case eBoosterTimeType::Constant: {
      // The sum includes the temporary multiplier. With constant 1 and no temporary one, adding 3
      // gives 3, because the 1 is replaced; with constant 2 it gives 5. The additions are done in
      // 64 bits and clamped, so large values cannot wrap around.
      const int64_t sum = static_cast<int64_t>(constantMultiplier) + temporaryMultiplier;
      if (sum > 1) {
        const int64_t next = static_cast<int64_t>(constantMultiplier) + multiplier;
        SetConstantMultiplier(static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
      } else {
        SetConstantMultiplier(multiplier);
      }
      break;
    }
    case eBoosterTimeType::None:
      break;
  }
  Raise(GameEvent_BOOSTER_MULTIPLIER_ADDED);
}

void BoostManager::ActivateTemporaryMultiplier(int32_t value, float time) {
  const eng::IWallClock* c = Clock();
  if (!c) {
    eng::Log::Error(std::string(kTag) + "no clock; the temporary multiplier is not started");
    return;
  }
  if (!std::isfinite(time) || time < 0) {
    eng::Log::Error(std::string(kTag) + "a temporary multiplier of " + std::to_string(time) +
                    " seconds is not started");
    return;
  }
  const DateTimeStamp now = DateTimeStamp::NowLocal(*c);
  DateTimeStamp base = now;
  // Time left on a running multiplier carries over to the new one. An end that has
  // already passed (its frame has not come yet) counts from now, so the new one
  // gets its whole duration.
  if (temporaryMultiplierTimeEnd != 0)
    if (auto end = DateTimeStamp::FromPacked(temporaryMultiplierTimeEnd); end && *end > now) base = *end;
  // The end first: listeners of MULTIPLIER_CHANGED see a running multiplier.
  const DateTimeStamp end = base.AddSeconds(time);
  temporaryMultiplierTimeEnd = end.Packed();
  // Measured from now and not from base, so it includes the time carried over. A x2 with 40 s left
  // followed by a x3 for 60 s becomes a x3 for 100 s: the value is replaced, the time is added.
  temporaryMultiplierLeft = DateTimeStamp::SecondsBetween(now, end);
  SetTemporaryMultiplier(value);
  Raise(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED);
}

void BoostManager::AddVipBenefit() {
  const int64_t next = static_cast<int64_t>(constantMultiplier) + VIP_CONSTANT_MULTIPLIER;
  SetConstantMultiplier(static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
  Raise(GameEvent_BOOSTER_MULTIPLIER_ADDED);
}

void BoostManager::AddAdWatchBooster() {
  AdWatchBooster = 1;
  Raise(GameEvent_AD_WATCH_BOOSTER_ADDED);
}

void BoostManager::EndTemporaryMultiplier() {
  // The end and the time left are cleared before the setter runs, so listeners of
  // MULTIPLIER_CHANGED already find that no temporary multiplier runs. The constant one is
  // untouched.
  temporaryMultiplierTimeEnd = 0;
  temporaryMultiplierLeft = 0;
  SetTemporaryMultiplier(0);
  Raise(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED);
}

// Compares the time left by the clock with the least seen so far. The outcomes are: the end has
// come, time went on normally, the clock slipped back within the tolerance, or it went back
// further and the end must follow.
void BoostManager::Update() {
  if (temporaryMultiplierTimeEnd == 0) return;
  const eng::IWallClock* c = Clock();
  if (!c) return;
  auto end = DateTimeStamp::FromPacked(temporaryMultiplierTimeEnd);
  const DateTimeStamp now = DateTimeStamp::NowLocal(*c);
  // A stamp that cannot be unpacked is ended like one that has passed; otherwise its multiplier
  // would have no moment at which to stop.
  if (!end || now >= *end) {
    EndTemporaryMultiplier();
    RequestSave();
    return;
  }
  const double left = DateTimeStamp::SecondsBetween(now, *end);
  if (left <= temporaryMultiplierLeft) {
    temporaryMultiplierLeft = left;  // time goes on; kept in memory, saved with the record
    return;
  }
  // Neither the end nor the limit changes here. With a limit of 50 s, 50.8 s left is tolerated,
  // while 3650 s left, after the clock went back an hour, moves the end to 50 s from now.
  if (left <= temporaryMultiplierLeft + CLOCK_JITTER_SECONDS) return;
  // More time left than a moment ago: the clock went back. The end moves in with it.
  const DateTimeStamp limited = ClockHighWater(nullptr, c).LimitEnd(*end, temporaryMultiplierLeft);
  eng::Log::Info(std::string(kTag) + "the clock went back " + std::to_string(std::lround(left - temporaryMultiplierLeft)) +
                 " s; the temporary multiplier still ends in " + std::to_string(std::lround(temporaryMultiplierLeft)) +
                 " s");
  // The limit itself stays as it is: the new end lies that far from now, so the countdown carries
  // on from there in the next frames.
  temporaryMultiplierTimeEnd = limited.Packed();
  RequestSave();
}

// --- Time warp ---------------------------------------------------------------------

void BoostManager::AddTimeWarp(float time) {
  if (!std::isfinite(time) || time < 0) {
    eng::Log::Error(std::string(kTag) + "a time warp of " + std::to_string(time) + " seconds is refused");
    return;
  }
  // Seconds become hours, so 7200 gives 2. They are stored before the event is raised, because a
  // listener may ask for the profit with the stored hours at once.
  timeWarp = time / 60.f / 60.f;
  Raise(GameEvent_START_TIME_WARP);
}

double BoostManager::CalculateTimeWarpProfit(ElementType type, float hours) {
  // The hours stay stored, so later calls without an hours argument use them too. NaN, infinite
  // and negative hours become 0 and yield no profit.
  timeWarp = std::isfinite(hours) && hours > 0 ? hours : 0.f;
  return CalculateTimeWarpProfit(type);
}

double BoostManager::CalculateTimeWarpProfit(ElementType type) const {
  // An income of 2 per second with a total multiplier of 3 over 1.5 hours gives 2 × 3600 × 3 × 1.5
  // = 32400.
  return IncomeOf(type) * 3600.0 * static_cast<double>(TotalMultiplier()) * static_cast<double>(timeWarp);
}

// --- Saved record ------------------------------------------------------------------

BoosterSave BoostManager::GetBoosterSave() const {
  BoosterSave s;
  s.TemporaryMultiplierEndTime = temporaryMultiplierTimeEnd;
  s.ConstantMultiplier = constantMultiplier;
  s.TemporaryMultiplier = temporaryMultiplier;
  s.AdWatchBooster = AdWatchBooster;
  // Written as 0 when none runs, since a negative value would be taken as unknown by
  // SetBoosterSave.
  s.TemporaryMultiplierLeft = temporaryMultiplierTimeEnd != 0 ? temporaryMultiplierLeft : 0;
  return s;
}

void BoostManager::SetBoosterSave(const BoosterSave& save) {
  // Corrections are made on a copy, and the members are assigned from it further down, once its
  // values agree with each other.
  BoosterSave s = save;
  if (s.ConstantMultiplier < 0) {
    eng::Log::Error(std::string(kTag) + "saved constant multiplier " + std::to_string(s.ConstantMultiplier) +
                    " reads as 0");
    s.ConstantMultiplier = 0;
  }
  if (s.TemporaryMultiplierEndTime != 0 && !DateTimeStamp::FromPacked(s.TemporaryMultiplierEndTime)) {
    eng::Log::Error(std::string(kTag) + "saved end time " + std::to_string(s.TemporaryMultiplierEndTime) +
                    " is no date-time; no temporary multiplier runs");
    s.TemporaryMultiplierEndTime = 0;
    s.TemporaryMultiplier = 0;
  }
  // The value and the end are cleared together. Update returns at once when the end is 0, so a
  // multiplier left without an end would run for ever.
  if (s.TemporaryMultiplier < 0 || (s.TemporaryMultiplier != 0 && s.TemporaryMultiplierEndTime == 0)) {
    eng::Log::Error(std::string(kTag) + "saved temporary multiplier " + std::to_string(s.TemporaryMultiplier) +
                    " without a valid end reads as none");
    s.TemporaryMultiplier = 0;
    s.TemporaryMultiplierEndTime = 0;
  }
  if (s.AdWatchBooster != 0 && s.AdWatchBooster != 1) {
    eng::Log::Error(std::string(kTag) + "saved ad-watch booster " + std::to_string(s.AdWatchBooster) + " reads as " +
                    (s.AdWatchBooster > 0 ? "1" : "0"));
    s.AdWatchBooster = s.AdWatchBooster > 0 ? 1 : 0;
  }
  temporaryMultiplierLeft = 0;
  if (s.TemporaryMultiplierEndTime != 0) {
    const eng::IWallClock* c = Clock();
    auto end = DateTimeStamp::FromPacked(s.TemporaryMultiplierEndTime);
    const double remaining = c && end ? end->SecondsFromNow(*c) : 0;
    // A record from before the time left was kept: what remains now is the most it gets.
    double left = std::isfinite(s.TemporaryMultiplierLeft) && s.TemporaryMultiplierLeft >= 0
                      ? s.TemporaryMultiplierLeft
                      : std::max(0.0, remaining);
    // With 60 s saved as the time left and an end that now lies 3660 s away, the clock was moved
    // back; the end becomes 60 s from now.
    if (c && end && remaining > left) {
      eng::Log::Info(std::string(kTag) + "the saved temporary multiplier ends " +
                     std::to_string(std::lround(remaining)) + " s from now but may run only " +
                     std::to_string(std::lround(left)) + " s more; its end moves in");
      s.TemporaryMultiplierEndTime = ClockHighWater(nullptr, c).LimitEnd(*end, left).Packed();
    }
    // Time that passed while the game was closed counts as used: 100 s saved with 30 s remaining
    // gives 30. An end already past gives 0.
    temporaryMultiplierLeft = std::min(left, std::max(0.0, remaining));
  }
  temporaryMultiplierTimeEnd = s.TemporaryMultiplierEndTime;
  AdWatchBooster = s.AdWatchBooster;
  SetConstantMultiplier(s.ConstantMultiplier);
  SetTemporaryMultiplier(s.TemporaryMultiplier);
  // A multiplier whose end has already passed is not announced as active; the next Update that has
  // a clock ends it and asks for a save.
  if (MultiplierTimer() > 0) Raise(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED);
}

}  // namespace qm
