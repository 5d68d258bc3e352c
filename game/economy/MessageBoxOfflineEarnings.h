#pragma once
// The offline earnings dialog: it queues itself on GIVE_OFFLINE_EARNINGS and
// pays the crystals counted for the time away, doubled by the VIP benefit. The
// player takes them as they are (the close button, or any other way of closing
// it), multiplied by AdWatchMultiplier for a rewarded video ("btnX2"), or
// tripled for one coin ("btnX3", offered from level 10 with a coin to spare).
// With nothing pending it opens and closes at once. Every close raises
// OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE.
#include "game/ui/RewardDialog.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class BoostManager;
class CoinsManager;
class ExperienceManager;
class ResourceManager;
class WaitAdAnim;

class MessageBoxOfflineEarnings : public RewardDialog {
 public:
  static constexpr Placements PLACEMENT = Placements::REW_OFFLINE_EARNINGS;
  // Pending amounts below this pay nothing: the dialog opens and closes at once.
  static constexpr double MIN_EARNINGS = 0.001;
  // The coin offer: its price and factor, and the level it needs to be passed.
  static constexpr double COIN_OFFER_PRICE = 1;
  static constexpr double COIN_OFFER_FACTOR = 3;
  static constexpr int32_t COIN_OFFER_ABOVE_LEVEL = 9;
  // Horizontal offset of the two offers from the middle when both are shown.
  static constexpr float BUTTON_OFFSET = 140;

  // --- Designer-set widgets.
  eng::Text* lifeCrystalsAmount = nullptr;
  eng::Text* inanimateCrystalsAmount = nullptr;
  eng::Button* btnX3 = nullptr;
  eng::Button* btnX2 = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;
  eng::Button* btnNoAds = nullptr;  // the plain take of a game without adverts; hidden here
  eng::GameObject* adsImg = nullptr;
  eng::GameObject* adsHint = nullptr;

  // --- What this showing pays (the pending amounts, doubled).
  double lifeCrystalsEarnings = 0;
  double inanimateCrystalsEarnings = 0;

  // --- Services.
  ResourceManager* resourceManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  BoostManager* boostManager = nullptr;
  AdProvider* adProvider = nullptr;

  // Whether the coin offer is shown now: at least one coin and a level above 9.
  bool CoinOfferAvailable() const;

  void Awake() override;
  void Show(const DialogParams* param) override;

  void OnClickTake();
  void OnClickVideo();
  void OnClickCoins();
  void RefreshButtons();

  static MessageBoxOfflineEarnings& CreateObject(eng::GameObject& windowsManagerObject);

 protected:
  // The amounts as they are, times AdWatchMultiplier for a video, tripled for the coin.
  void PayReward(RewardWay way) override;
  void SetOffersInteractable(bool on) override;
  void OnVideoLoadedWhileOpen() override { RefreshButtons(); }
  // Raises OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE.
  void AfterFirstClose() override;
  // The button of the way the earnings were taken.
  eng::GameObject* RewardOrigin(RewardWay way) const override;

 private:
  void TakeServices();
  void OnShowEvent();
};

}  // namespace qm
