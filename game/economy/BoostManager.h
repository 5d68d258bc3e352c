#pragma once
// The income boosters: a constant multiplier (bought in the coin shop and part of
// the VIP benefit, lasts for ever), a temporary one (won, runs out at a stored end
// time, checked every frame) and the ad-watch booster (a rewarded video then
// triples instead of doubling). Multipliers add: the income factor is the larger
// of 1 and their sum. Also time warp: the boosted income of some hours at once.
// A long-lived scene object registered in the service registry.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "game/core/ElementTypes.h"
#include "game/core/GameEvent.h"
#include "game/economy/BoosterSave.h"

namespace eng {
class IWallClock;
}

namespace qm {

class EventManager;
class FieldData;

class BoostManager : public eng::Component {
 public:
  enum class eBoosterTimeType : int32_t { None = 0, Constant = 1, Temporary = 2 };
  // The VIP benefit every player has: added once to the constant multiplier.
  static constexpr int32_t VIP_CONSTANT_MULTIPLIER = 2;
  // A step back of the wall clock up to this long is the system's own adjustment, not
  // the player's: the multiplier's end stays where it is.
  static constexpr double CLOCK_JITTER_SECONDS = 1.0;

  // Takes the event bus and the field model from the registry (unless set already).
  void Awake() override;
  // Ends a temporary multiplier whose end time has come, and saves that it ended (so it
  // never runs again, whatever the clock does later); pulls its end in when the clock
  // was moved back.
  void Update() override;

  // --- Services, looked up when created; tests may set them directly.
  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  // "Now" for the end time; the engine's wall clock when empty.
  const eng::IWallClock* clock = nullptr;
  // Income per second of a kind without multipliers; the field model's when empty.
  std::function<double(ElementType)> incomePerSecond;

  // --- State (the save store reads and writes it through Get/SetBoosterSave).
  float timeWarp = 0;               // hours of the last time-warp computation
  int32_t constantMultiplier = 0;   // never below 0
  int32_t temporaryMultiplier = 0;  // 0 when none runs
  int32_t AdWatchBooster = 0;       // 1 once the ad-watch booster is bought
  int64_t temporaryMultiplierTimeEnd = 0;  // packed local date-time stamp; 0 when none runs
  // The most seconds the temporary multiplier may still run: its granted time, then
  // the least time left seen so far. A clock moved back cannot push the end further.
  double temporaryMultiplierLeft = 0;

  // Asked to write the booster record when the boosters change it themselves (a
  // multiplier ended, or its end was pulled in after the clock went back); the save
  // store sets it.
  std::function<void()> saveRequested;

  float TimeWarp() const { return timeWarp; }
  int32_t ConstantMultiplier() const { return constantMultiplier; }
  int32_t TemporaryMultiplier() const { return temporaryMultiplier; }
  // The larger of 1 and constant + temporary.
  int32_t TotalMultiplier() const {
    int64_t sum = static_cast<int64_t>(constantMultiplier) + temporaryMultiplier;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 1, INT32_MAX));
  }
  // The factor of every reward a rewarded video multiplies: 2, or 3 with the ad-watch booster.
  int32_t AdWatchMultiplier() const { return AdWatchBooster + 2; }
  // Seconds from now to the temporary multiplier's end, never below 0.
  double MultiplierTimer() const;
  bool TemporaryMultiplierRuns() const { return temporaryMultiplierTimeEnd != 0; }

  // Temporary: starts `multiplier` for `duration` seconds (replacing a running one; the
  // time adds to what was left). Constant: adds `multiplier`, except that the first one
  // replaces the implicit 1 (constant + temporary at most 1). Every type, None included,
  // then raises BOOSTER_MULTIPLIER_ADDED.
  void AddMultiplier(eBoosterTimeType timeType, int32_t multiplier, float duration);
  // The VIP benefit: constant + 2, then BOOSTER_MULTIPLIER_ADDED. The save store calls it
  // once, when the game starts without a saved booster record.
  void AddVipBenefit();
  // The coin shop's ad-watch booster: AdWatchBooster = 1, then AD_WATCH_BOOSTER_ADDED.
  void AddAdWatchBooster();

  // Stores `time` seconds as hours and raises START_TIME_WARP (the time-warp dialog opens).
  void AddTimeWarp(float time);
  // Stores `hours` and returns the kind's income per second × 3600 × TotalMultiplier × hours.
  double CalculateTimeWarpProfit(ElementType type, float hours);
  // The same with the stored hours.
  double CalculateTimeWarpProfit(ElementType type) const;

  BoosterSave GetBoosterSave() const;
  // The end time and the ad-watch booster, then constant and temporary through their
  // setters (so their listeners see the whole record); BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED when a temporary multiplier then has
  // time left. Values a game never writes (negative multipliers, an end time that is no
  // stamp, a temporary multiplier without an end) are logged and read as none. An end
  // further away than the time the multiplier may still run is pulled in.
  void SetBoosterSave(const BoosterSave& save);

 private:
  void SetConstantMultiplier(int32_t value);
  void SetTemporaryMultiplier(int32_t value);
  void ActivateTemporaryMultiplier(int32_t value, float time);
  void Raise(GameEvent event) const;
  void RequestSave() const;
  // Ends the temporary multiplier now (MULTIPLIER_CHANGED, then DEACTIVTED).
  void EndTemporaryMultiplier();
  const eng::IWallClock* Clock() const;
  double IncomeOf(ElementType type) const;
};

}  // namespace qm
