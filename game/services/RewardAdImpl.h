#pragma once
// The rewarded-advert format of the advertising front: keeps one rewarded advert
// loading or loaded, retries failed loads with a growing pause (2, 4, 8, 16, 32,
// then 64 seconds), and turns the network's notices into the front's callbacks,
// events and analytics. The reward is granted only from OnRewardedVideoSuccess.
#include <cstdint>

#include "engine/time/Scheduler.h"
#include "game/services/AdProvider.h"

namespace qm {

class RewardAdImpl {
 public:
  // Registers its handlers on `unit` and starts loading. `scheduler` runs the retry
  // pauses on real time; without one a failed load is not retried (logged).
  RewardAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler);
  ~RewardAdImpl();
  RewardAdImpl(const RewardAdImpl&) = delete;
  RewardAdImpl& operator=(const RewardAdImpl&) = delete;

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

 private:
  void OnLoaded(const AdInfo& info);
  void OnLoadFailed(const AdError& error);
  void OnDisplayed(const AdInfo& info);
  void OnDisplayFailed(const AdError& error, const AdInfo& info);
  void OnClicked(const AdInfo& info);
  void OnRewardReceived(const AdInfo& info);
  void OnHidden(const AdInfo& info);
  void OnRevenuePaid(const AdInfo& info);

  IAdUnit* unit_;
  eng::Scheduler* scheduler_;
  eng::TimerHandle retry_;
};

}  // namespace qm
