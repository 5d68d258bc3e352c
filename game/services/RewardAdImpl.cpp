/*
 * Turns the notices of one rewarded advert unit into callbacks, events and analytics of the
 * advertising front. The constructor registers the handlers and starts the first load; a hidden
 * advert or a failed display loads the next one directly, while a failed load goes through
 * RetryAfterFailure. Success is reported when the reward notice arrives, not when the advert
 * closes.
 */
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
    : AdUnitLoader(provider, unit, scheduler, kTag) {
  // The handlers capture this object, so the unit must not raise a notice after it is destroyed.
  IAdUnit::Listener l;
  l.loaded = [this](const AdInfo& i) { OnLoaded(i); };
  l.loadFailed = [this](const AdError& e) { OnLoadFailed(e); };
  l.displayed = [this](const AdInfo& i) { OnDisplayed(i); };
  l.displayFailed = [this](const AdError& e, const AdInfo& i) { OnDisplayFailed(e, i); };
  l.clicked = [this](const AdInfo& i) { OnClicked(i); };
  l.hidden = [this](const AdInfo& i) { OnHidden(i); };
  l.rewardReceived = [this](const AdInfo& i) { OnRewardReceived(i); };
  l.revenuePaid = [this](const AdInfo& i) { ReportRevenue(i); };
  unit_->SetListener(std::move(l));
  Load();
}

void RewardAdImpl::OnLoaded(const AdInfo&) {
  // The count is cleared before the callbacks run; the next failed load waits 2 seconds again,
  // even after a run that had reached 64.
  retryAttempt = 0;
  adProvider->InvokeRewardedVideoLoaded();
  adProvider->Raise(GameEvent_REWARDED_VIDEO_LOADED);
}

void RewardAdImpl::OnLoadFailed(const AdError& error) { RetryAfterFailure(Describe(error)); }

void RewardAdImpl::OnDisplayed(const AdInfo& info) {
  // The watched analytics wait for OnRewardReceived, so an advert closed without a reward is not
  // counted as watched.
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
  // No reward follows a failed display, so the requester is told of the failure here, after the
  // replacement load has been requested.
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

}  // namespace qm
