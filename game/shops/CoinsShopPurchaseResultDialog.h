#pragma once
// The small panel inside the coin shop that shows what a time warp or the
// ad-watch booster brought. The purchase has paid everything already (CoinShop);
// on OK a time warp plays its animation (the clock of the warped time runs down
// while both crystal amounts count up, 2.2 s) and the booster panel just goes.
// Closing the shop or pressing back while it shows loses nothing.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/shops/Commodity.h"
#include "game/shops/PrizeType.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class AudioManager;
class EventManager;
class UIPrizeDescription;
class UITimeWarpFutureProfit;

class CoinsShopPurchaseResultDialog : public eng::Component {
 public:
  static constexpr float ANIMATION_TIME = 2.2f;

  // --- Designer-set.
  eng::GameObject* timeWarpContainer = nullptr;
  eng::GameObject* coinsContainer = nullptr;
  eng::GameObject* adWatchBoosterContainer = nullptr;
  eng::Button* btnOk = nullptr;
  eng::Text* timerLabel = nullptr;
  eng::GameObject* timeWarpParticles[2] = {nullptr, nullptr};
  UITimeWarpFutureProfit* timeWarpProfits[2] = {nullptr, nullptr};
  std::string ItemPurchasedFXName = "crate_open";
  eng::GameObject* targetCoinsPositionForFX = nullptr;

  // --- This showing.
  EventManager* eventManager = nullptr;
  AudioManager* audioManager = nullptr;
  UIPrizeDescription* prizeDescription = nullptr;
  double timer = 0;
  bool timeWarpAnimation = false;
  ResultItem purchaseResult;
  CommodityType purchasedType = CommodityType::TIMEWARP_FOR_COINS;
  int32_t purchasedMultiplier = 1;

  void Update() override;
  void OnDestroy() override;

  // Shows the result of buying `commodity` (a time warp or the ad-watch booster).
  void Show(const Commodity& commodity, int32_t multiplier);
  // OK: the time warp's animation, or the booster panel goes.
  void OnOk();
  void Hide(bool immediate);
  bool IsShown() const { return shown_; }

  static CoinsShopPurchaseResultDialog& CreateObject(eng::GameObject& parent);

 private:
  void Hook();
  void StartTimeWarpAnimation();
  void Finish();

  bool shown_ = false;
  bool hooked_ = false;
  eng::Tween timerTween_;
};

}  // namespace qm
