#pragma once
// The rewarded-advert format of the advertising front: keeps one rewarded advert
// loading or loaded, retries failed loads with a growing pause (2, 4, 8, 16, 32,
// then 64 seconds), and turns the network's notices into the front's callbacks,
// events and analytics. The reward is granted only from OnRewardedVideoSuccess.
#include <cstdint>

#include "game/services/AdUnitLoader.h"

namespace qm {

class RewardAdImpl : public AdUnitLoader {
 public:
  // Registers its handlers on `unit` and starts loading. `scheduler` runs the retry
  // pauses on real time; without one a failed load is not retried (logged).
  RewardAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler);

 private:
  void OnLoaded(const AdInfo& info);
  void OnLoadFailed(const AdError& error);
  void OnDisplayed(const AdInfo& info);
  void OnDisplayFailed(const AdError& error, const AdInfo& info);
  void OnClicked(const AdInfo& info);
  void OnRewardReceived(const AdInfo& info);
  void OnHidden(const AdInfo& info);
};

}  // namespace qm
