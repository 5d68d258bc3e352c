#include "game/services/InterstitialAdImpl.h"

#include <string>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/services/RewardAdImpl.h"

namespace qm {

namespace {
constexpr const char* kTag = "ADS: interstitial: ";
}

InterstitialAdImpl::InterstitialAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler)
    : adProvider(&provider), unit_(&unit), scheduler_(scheduler) {
  IAdUnit::Listener l;
  l.loaded = [this](const AdInfo& i) { OnLoaded(i); };
  l.loadFailed = [this](const AdError& e) { OnLoadFailed(e); };
  l.displayed = [this](const AdInfo& i) { OnDisplayed(i); };
  l.displayFailed = [this](const AdError& e, const AdInfo& i) { OnDisplayFailed(e, i); };
  l.clicked = [](const AdInfo&) { eng::Log::Trace(std::string(kTag) + "clicked"); };
  l.hidden = [this](const AdInfo& i) { OnHidden(i); };
  l.revenuePaid = [this](const AdInfo& i) { OnRevenuePaid(i); };
  unit_->SetListener(std::move(l));
  Load();
}

InterstitialAdImpl::~InterstitialAdImpl() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  unit_->SetListener({});
}

void InterstitialAdImpl::Load() { unit_->Load(); }

void InterstitialAdImpl::LoadNow() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  retry_ = {};
  retryAttempt = 0;
  Load();
}

bool InterstitialAdImpl::RetryPending() const { return scheduler_ && scheduler_->IsScheduled(retry_); }

void InterstitialAdImpl::Show(Placements placement) { unit_->Show(PlacementName(placement)); }

void InterstitialAdImpl::OnLoaded(const AdInfo&) {
  adProvider->Raise(GameEvent_INTERSTITIAL_VIDEO_LOADED);
  retryAttempt = 0;
}

void InterstitialAdImpl::OnLoadFailed(const AdError& error) {
  ++retryAttempt;
  const double delay = RewardAdImpl::RetryDelay(retryAttempt);
  eng::Log::Trace(std::string(kTag) + "load failed (code " + std::to_string(error.code) + ", \"" + error.message +
                  "\"); retry in " + std::to_string(static_cast<int>(delay)) + " s");
  if (!scheduler_) {
    eng::Log::Error(std::string(kTag) + "no scheduler; the failed load is not retried");
    return;
  }
  if (retry_) scheduler_->Cancel(retry_);
  retry_ = scheduler_->After(delay, [this] {
    retry_ = {};
    Load();
  }, eng::TimeKind::Real, this);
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
  Load();
  adProvider->SendEvent("interstitial_ads_watched");
  adProvider->InvokeInterstitialDismissed();
  adProvider->ResetADTimer();
}

void InterstitialAdImpl::OnRevenuePaid(const AdInfo& info) {
  const double revenue = info.revenuePrecision == "undefined" ? 0.0 : info.revenue;
  if (adProvider->analytics.revenue)
    adProvider->analytics.revenue(info.placement, info.networkName, revenue, info.adFormat, info.adUnitIdentifier);
}

}  // namespace qm
