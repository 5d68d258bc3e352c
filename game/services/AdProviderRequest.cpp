/*
 * Turns a press of the button into a shown advert or a remembered wish. OnRewardedVideoLoaded
 * leads back into Request while needRewarded is set, and showing_ lets only the first of the two
 * callbacks report an outcome.
 */
#include "game/services/AdProviderRequest.h"

#include "game/services/AdProvider.h"
#include "game/services/WaitingWidgets.h"

namespace qm {

void RewardedVideoRequest::Request() {
  if (showing_) return;
  if (adProvider && adProvider->IsRewardedVideoLoaded()) {
    needRewarded = false;
    showing_ = true;
    if (onShowing) onShowing();
    adProvider->OnRewardedVideoSuccess = [this] {
      if (!showing_) return;
      showing_ = false;
      if (onSuccess) onSuccess();
    };
    adProvider->OnRewardedVideoFail = [this] {
      // After a success the closing advert reports a fail as well: nothing to restore then.
      if (!showing_) return;
      showing_ = false;
      if (onFail) onFail();
    };
    // Both callbacks must be set by now, because ShowRewardedVideo may invoke the fail callback
    // before it returns.
    adProvider->ShowRewardedVideo(placement);
    return;
  }
  needRewarded = true;
  if (waitAdAnim) waitAdAnim->StartAnim();
  if (adProvider) adProvider->ReportWantedNotShown(AdsType::reward, placement);
}

void RewardedVideoRequest::OnRewardedVideoLoaded() {
  if (!needRewarded) return;
  if (waitAdAnim) waitAdAnim->StopAnim();
  Request();
}

void RewardedVideoRequest::Stop() {
  needRewarded = false;
  if (waitAdAnim) waitAdAnim->StopAnim();
}

}  // namespace qm
