/*
 * Turns the notices of one interstitial advert unit into callbacks, events and analytics of the
 * advertising front. The constructor registers the handlers and starts the first load; a hidden
 * advert or a failed display then loads the next one directly, while a failed load goes through
 * RetryAfterFailure. The analytics callbacks are optional, so each is tested before its call.
 */
#include "game/services/InterstitialAdImpl.h"

#include <string>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "ADS: interstitial: ";
}

InterstitialAdImpl::InterstitialAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler)
    : AdUnitLoader(provider, unit, scheduler, kTag) {
  // The handlers capture this object, so the unit must not raise a notice after it is destroyed.
  IAdUnit::Listener l;
  l.loaded = [this](const AdInfo& i) { OnLoaded(i); };
  l.loadFailed = [this](const AdError& e) { OnLoadFailed(e); };
  l.displayed = [this](const AdInfo& i) { OnDisplayed(i); };
  l.displayFailed = [this](const AdError& e, const AdInfo& i) { OnDisplayFailed(e, i); };
  l.clicked = [](const AdInfo&) { eng::Log::Trace(std::string(kTag) + "clicked"); };
  l.hidden = [this](const AdInfo& i) { OnHidden(i); };
  l.revenuePaid = [this](const AdInfo& i) { ReportRevenue(i); };
  // The listener is set before the first load, so a notice raised during Load already finds its
  // handler.
  unit_->SetListener(std::move(l));
  Load();
}

void InterstitialAdImpl::OnLoaded(const AdInfo&) {
  adProvider->Raise(GameEvent_INTERSTITIAL_VIDEO_LOADED);
  // A successful load ends the run of failures, so the next failure starts again from the shortest
  // pause.
  retryAttempt = 0;
}

void InterstitialAdImpl::OnLoadFailed(const AdError& error) {
  RetryAfterFailure("code " + std::to_string(error.code) + ", \"" + error.message + "\"");
}

void InterstitialAdImpl::OnDisplayed(const AdInfo& info) {
  adProvider->InvokeInterstitialShown();
  auto& a = adProvider->analytics;
  if (a.watched) a.watched(AdsType::interstitial, adProvider->Placement, info.networkName);
  adProvider->SendEvent("interstitial_ads_started");
  if (a.wantToShowResult) a.wantToShowResult(AdsType::interstitial, adProvider->Placement);
}

void InterstitialAdImpl::OnDisplayFailed(const AdError& error, const AdInfo&) {
  eng::Log::Trace(std::string(kTag) + "display failed (code " + std::to_string(error.code) + ", \"" + error.message + "\")");
  Load();
  if (adProvider->analytics.wantToShowResultError)
    adProvider->analytics.wantToShowResultError(AdsType::interstitial, adProvider->Placement, error.message,
                                                error.mediatedNetworkErrorCode, error.code);
}

void InterstitialAdImpl::OnHidden(const AdInfo&) {
  // The replacement is requested before the dismissal callback runs.
  Load();
  adProvider->SendEvent("interstitial_ads_watched");
  adProvider->InvokeInterstitialDismissed();
  adProvider->ResetADTimer();
}

}  // namespace qm
