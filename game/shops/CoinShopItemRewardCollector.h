#pragma once
// The coin shop's rewarded gift collector row: watch N videos (the progress bar
// fills), then the shop's gift panel offers the gift; after a claim the row
// counts down to the next time it may be used. The counting and the claim live
// in CoinShop, written in the frame they happen; this row shows them.
#include "game/services/AdProviderRequest.h"
#include "game/shops/CoinShop.h"
#include "game/shops/CoinShopItemBase.h"

namespace qm {

class ClipAnimator;
class WaitAdAnim;

class CoinShopItemRewardCollector : public CoinShopItemBase {
 public:
  using STATE = CoinShop::CollectorState;
  static constexpr const char* REWARDED_COLLECTOR_COUNTER = CoinShop::REWARDED_COLLECTOR_COUNTER;
  static constexpr const char* REWARDED_COLLECTOR_FIRST = CoinShop::REWARDED_COLLECTOR_FIRST;
  static constexpr Placements PLACEMENT = Placements::REW_COIN_SHOP_GIFT;

  // --- Designer-set.
  eng::GameObject* rays = nullptr;
  eng::GameObject* progressBarObj = nullptr;
  eng::Image* progressBar = nullptr;  // filled 0 to 1
  eng::Text* progressLabel = nullptr;
  eng::GameObject* actionTime = nullptr;
  eng::Text* actionTimeLabel = nullptr;
  eng::GameObject* videoIcon = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;
  ClipAnimator* gift = nullptr;  // the animated gift box

  int32_t rewardedCounter = 0;
  bool needRewarded() const { return video_.needRewarded; }
  STATE state = STATE::CAN_SHOW_REWARDED;
  double updateTime = 0;

  void OnStart() override;
  void UpdateAvailability() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnShow();
  void UpdateState(bool updateSpaineAnim);
  // The row's button: in CAN_SHOW_REWARDED, watch a video (or wait for one).
  void OnClick();

 private:
  void OnVideoWatched();
  void OnRewardedVideoLoaded();
  void OnGiftAnimationComplete(const std::string& name);
  void SetInteractable(bool on);

  RewardedVideoRequest video_;
  bool listeningLoaded_ = false;
  bool hookedGift_ = false;
};

}  // namespace qm
