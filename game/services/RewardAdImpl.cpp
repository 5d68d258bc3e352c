#include "game/services/RewardAdImpl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "ADS: rewarded: ";

std::string Describe(const AdError& e) {
  return "code " + std::to_string(e.code) + ", \"" + e.message + "\", network \"" + e.mediatedNetworkErrorMessage + "\"";
}
}  // namespace

RewardAdImpl::RewardAdImpl(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler)
    : adProvider(&provider), unit_(&unit), scheduler_(scheduler) {
  IAdUnit::Listener l;
  l.loaded = [this](const AdInfo& i) { OnLoaded(i); };
  l.loadFailed = [this](const AdError& e) { OnLoadFailed(e); };
  l.displayed = [this](const AdInfo& i) { OnDisplayed(i); };
  l.displayFailed = [this](const AdError& e, const AdInfo& i) { OnDisplayFailed(e, i); };
  l.clicked = [this](const AdInfo& i) { OnClicked(i); };
  l.hidden = [this](const AdInfo& i) { OnHidden(i); };
  l.rewardReceived = [this](const AdInfo& i) { OnRewardReceived(i); };
  l.revenuePaid = [this](const AdInfo& i) { OnRevenuePaid(i); };
  unit_->SetListener(std::move(l));
  Load();
}

RewardAdImpl::~RewardAdImpl() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  unit_->SetListener({});
}

double RewardAdImpl::RetryDelay(int32_t attempt) { return std::pow(2.0, std::clamp(attempt, 0, 6)); }

void RewardAdImpl::Load() { unit_->Load(); }

void RewardAdImpl::LoadNow() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  retry_ = {};
  retryAttempt = 0;
  Load();
}

bool RewardAdImpl::RetryPending() const { return scheduler_ && scheduler_->IsScheduled(retry_); }

void RewardAdImpl::Show(Placements placement) { unit_->Show(PlacementName(placement)); }

void RewardAdImpl::OnLoaded(const AdInfo&) {
  retryAttempt = 0;
  adProvider->InvokeRewardedVideoLoaded();
  adProvider->Raise(GameEvent_REWARDED_VIDEO_LOADED);
}

void RewardAdImpl::OnLoadFailed(const AdError& error) {
  ++retryAttempt;
  const double delay = RetryDelay(retryAttempt);
  eng::Log::Trace(std::string(kTag) + "load failed (" + Describe(error) + "); retry in " +
                  std::to_string(static_cast<int>(delay)) + " s");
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

void RewardAdImpl::OnDisplayed(const AdInfo& info) {
  EventParam p("AdType", std::string(AdsTypeName(AdsType::reward)));
  p.AddParam("Network", info.networkName);
  adProvider->SendEvent("reward_video_ads_started", p);
}

void RewardAdImpl::OnDisplayFailed(const AdError& error, const AdInfo&) {
  eng::Log::Trace(std::string(kTag) + "display failed (" + Describe(error) + ")");
  Load();
  if (adProvider->analytics.wantToShowResultError)
    adProvider->analytics.wantToShowResultError(AdsType::reward, adProvider->Placement, error.message,
                                                error.mediatedNetworkErrorCode, error.code);
  adProvider->InvokeRewardedVideoFail();
}

void RewardAdImpl::OnClicked(const AdInfo&) { adProvider->SendEvent("reward_ads_clicked"); }

void RewardAdImpl::OnRewardReceived(const AdInfo& info) {
  adProvider->SendEvent("reward_video_ads_watched");
  auto& a = adProvider->analytics;
  if (a.wantToShowResult) a.wantToShowResult(AdsType::reward, adProvider->Placement);
  if (a.watched) a.watched(AdsType::reward, adProvider->Placement, info.networkName);
  adProvider->InvokeRewardedVideoSuccess();
  adProvider->Raise(GameEvent_REWARDED_VIDEO_SUCCESS);
}

void RewardAdImpl::OnHidden(const AdInfo&) {
  Load();
  adProvider->ResetADTimer();
  // A requester that set both callbacks sees the success first and this one after it;
  // it only uses it to restore its buttons.
  adProvider->InvokeRewardedVideoFail();
}

void RewardAdImpl::OnRevenuePaid(const AdInfo& info) {
  const double revenue = info.revenuePrecision == "undefined" ? 0.0 : info.revenue;
  if (adProvider->analytics.revenue)
    adProvider->analytics.revenue(info.placement, info.networkName, revenue, info.adFormat, info.adUnitIdentifier);
}

}  // namespace qm
