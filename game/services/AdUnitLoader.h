#pragma once
// What the rewarded and the interstitial formats share: one network unit kept
// loading or loaded, failed loads retried after a growing pause (2, 4, 8, 16, 32,
// then 64 seconds, on real time), showing, and the revenue report.
#include <cstdint>
#include <string>

#include "engine/time/Scheduler.h"
#include "game/services/AdProvider.h"

namespace qm {

class AdUnitLoader {
 public:
  AdUnitLoader(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler, const char* logTag);
  // Drops a pending retry and the handlers set on the unit.
  ~AdUnitLoader();
  AdUnitLoader(const AdUnitLoader&) = delete;
  AdUnitLoader& operator=(const AdUnitLoader&) = delete;

  // Seconds before the load after `attempt` consecutive failures: 2^min(6, attempt).
  static double RetryDelay(int32_t attempt);

  void Load();
  // Loads at once, dropping a pending retry pause and the failure count.
  void LoadNow();
  bool IsReady() const { return unit_->IsReady(); }
  void Show(Placements placement);
  bool RetryPending() const;

  int32_t retryAttempt = 0;  // consecutive failed loads
  AdProvider* adProvider = nullptr;

 protected:
  // Counts the failure and loads again after its pause (without a scheduler: logged, not retried).
  void RetryAfterFailure(const std::string& description);
  void ReportRevenue(const AdInfo& info);

  IAdUnit* unit_;
  eng::Scheduler* scheduler_;
  eng::TimerHandle retry_;
  const char* tag_;
};

}  // namespace qm
