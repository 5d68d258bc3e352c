/*
 * Loads and shows the adverts of one network unit and turns a reported load failure into a later
 * load. RetryAfterFailure raises retryAttempt and leaves a timer in retry_ that calls Load;
 * LoadNow cancels that timer and starts the count afresh.
 */
#include "game/services/AdUnitLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace qm {

AdUnitLoader::AdUnitLoader(AdProvider& provider, IAdUnit& unit, eng::Scheduler* scheduler, const char* logTag)
    : adProvider(&provider), unit_(&unit), scheduler_(scheduler), tag_(logTag) {}

AdUnitLoader::~AdUnitLoader() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  unit_->SetListener({});
}

// The clamp bounds both ends: attempt 3 gives 8 seconds, attempt 9 gives 64 and a negative one
// gives 1.
double AdUnitLoader::RetryDelay(int32_t attempt) { return std::pow(2.0, std::clamp(attempt, 0, 6)); }

void AdUnitLoader::Load() { unit_->Load(); }

void AdUnitLoader::LoadNow() {
  if (scheduler_ && retry_) scheduler_->Cancel(retry_);
  retry_ = {};
  retryAttempt = 0;
  Load();
}

bool AdUnitLoader::RetryPending() const { return scheduler_ && scheduler_->IsScheduled(retry_); }

void AdUnitLoader::Show(Placements placement) { unit_->Show(PlacementName(placement)); }

void AdUnitLoader::RetryAfterFailure(const std::string& description) {
  ++retryAttempt;
  const double delay = RetryDelay(retryAttempt);
  eng::Log::Trace(std::string(tag_) + "load failed (" + description + "); retry in " +
                  std::to_string(static_cast<int>(delay)) + " s");
  if (!scheduler_) {
    eng::Log::Error(std::string(tag_) + "no scheduler; the failed load is not retried");
    return;
  }
  if (retry_) scheduler_->Cancel(retry_);
  retry_ = scheduler_->After(delay, [this] {
    // Cleared before Load, because a load that fails at once stores a new handle here.
    retry_ = {};
    Load();
  }, eng::TimeKind::Real, this);
}

void AdUnitLoader::ReportRevenue(const AdInfo& info) {
  // Revenue of undefined precision is reported as zero, whatever number came with it.
  const double revenue = info.revenuePrecision == "undefined" ? 0.0 : info.revenue;
  if (adProvider->analytics.revenue)
    adProvider->analytics.revenue(info.placement, info.networkName, revenue, info.adFormat, info.adUnitIdentifier);
}

}  // namespace qm
