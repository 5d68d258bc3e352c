#pragma once
// The interstitial format of the advertising front: keeps one full-screen advert
// loading or loaded, retries failed loads with the same growing pause as the
// rewarded format, and turns the network's notices into the front's callbacks
// (OnInterstitialShown, OnInterstitialDismissed), events and analytics.
#include <cstdint>

#include "game/services/AdUnitLoader.h"

namespace qm {

class InterstitialAdImpl : public AdUnitLoader {
 public:
  // Registers its handlers on `unit` and starts loading; retries run on real time.
  InterstitialAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler);

 private:
  void OnLoaded(const AdInfo& info);
  void OnLoadFailed(const AdError& error);
  void OnDisplayed(const AdInfo& info);
  void OnDisplayFailed(const AdError& error, const AdInfo& info);
  void OnHidden(const AdInfo& info);
};

}  // namespace qm
