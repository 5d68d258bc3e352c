#pragma once
// The request pattern every "watch" button of a dialog follows, in one place:
// with a rewarded advert loaded, set the one-shot callbacks and show it; with
// none, remember the wish (needRewarded), start the button's waiting spinner and
// report the failed wish. When REWARDED_VIDEO_LOADED arrives while waiting (the
// dialog forwards it), the spinner stops and the request runs again by itself.
// The reward comes only from the success callback; the fail callback (display
// failure, closed early) gives the dialog its buttons back.
#include <functional>

#include "game/services/AdPlacements.h"

namespace qm {

class AdProvider;
class WaitAdAnim;

class RewardedVideoRequest {
 public:
  AdProvider* adProvider = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;  // may be missing
  Placements placement = Placements::REW_LEVEL_UP;
  // Called once per advert that was watched to its end / that failed or was closed early.
  std::function<void()> onSuccess;
  std::function<void()> onFail;
  // Called when an advert is about to show (the dialog locks its buttons).
  std::function<void()> onShowing;

  // A video was asked for while none was loaded.
  bool needRewarded = false;

  // Shows a loaded advert, or waits for one.
  void Request();
  // REWARDED_VIDEO_LOADED: a waiting request runs again.
  void OnRewardedVideoLoaded();
  // The dialog closes: no more waiting (an advert on screen still reports back).
  void Stop();
  // An advert of this request is on screen.
  bool Showing() const { return showing_; }

 private:
  bool showing_ = false;
};

}  // namespace qm
