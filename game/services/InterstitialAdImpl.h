#pragma once
// The interstitial format of the advertising front: keeps one full-screen advert
// loading or loaded, retries failed loads with the same growing pause as the
// rewarded format, and turns the network's notices into the front's callbacks
// (OnInterstitialShown, OnInterstitialDismissed), events and analytics.
#include <cstdint>

#include "engine/time/Scheduler.h"
#include "game/services/AdProvider.h"

namespace qm {

class InterstitialAdImpl {
 public:
  // Registers its handlers on `unit` and starts loading; retries run on real time.
  InterstitialAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler);
  ~InterstitialAdImpl();
  InterstitialAdImpl(const InterstitialAdImpl&) = delete;
  InterstitialAdImpl& operator=(const InterstitialAdImpl&) = delete;

  void Load();
  void LoadNow();
  bool IsReady() const { return unit_->IsReady(); }
  void Show(Placements placement);
  bool RetryPending() const;

  int32_t retryAttempt = 0;
  AdProvider* adProvider = nullptr;

 private:
  void OnLoaded(const AdInfo& info);
  void OnLoadFailed(const AdError& error);
  void OnDisplayed(const AdInfo& info);
  void OnDisplayFailed(const AdError& error, const AdInfo& info);
  void OnHidden(const AdInfo& info);
  void OnRevenuePaid(const AdInfo& info);

  IAdUnit* unit_;
  eng::Scheduler* scheduler_;
  eng::TimerHandle retry_;
};

}  // namespace qm
