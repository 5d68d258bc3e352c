#pragma once
// The wheel of fortune. Six segments, one prize of each type; a spin is paid by
// a free spin (watching a rewarded video) or, from level 10, by coins. The
// winner is drawn before the wheel turns and is saved with the spin
// ("fortune_prize_list"), so that a kill, a quit or the back key before OK
// never loses it: it is paid on OK, by any close of the dialog, or at the next
// start. The back key does nothing while the wheel turns.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/features/WheelFortunePrize.h"
#include "game/features/WheelSpinTimer.h"
#include "game/services/AdProviderRequest.h"
#include "game/ui/RewardDialog.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

class AdProvider;
class AnalyticsManager;
class BoostManager;
class CoinsManager;
class ElementDataManager;
class ExperienceManager;
class FXManager;
class GameConfig;
class GameManager;
class ResourceManager;
class SaveLoad;
class UIWheelFortuneElement;
class UIWheelFortunePrizeDialog;
class WaitAdAnim;
class WheelFortuneSpinner;

class MessageBoxWheelOfFortune : public RewardDialog {
 public:
  enum class ShowFrom : int32_t { UI = 0, START = 1, AD_PROVIDER = 2 };
  enum class eReasonSpin : int32_t { VideoReward = 0, Coins = 1 };
  static constexpr Placements PLACEMENT = Placements::REW_MESSAGE_BOX_WHEEL_FORTUNE;
  static constexpr int32_t COIN_SPIN_LEVEL = 10;
  static constexpr const char* COINS_CATEGORY = "wheel_fortune";

  // --- Designer-set widgets.
  eng::Button* btnWatchVideo = nullptr;
  eng::Button* btnBuy = nullptr;
  eng::Image* btnBuyImage = nullptr;
  std::string enabledSpriteCoins;
  std::string disabledSpriteCoins;
  eng::Text* txtTimeLeft = nullptr;
  eng::Text* txtVideoButtonUnusedLeft = nullptr;
  eng::Text* txtBuyButton = nullptr;
  WheelFortuneSpinner* spinner = nullptr;
  UIWheelFortunePrizeDialog* prizeDialog = nullptr;
  eng::RectTransform* targetCoinsPositionForFX = nullptr;
  eng::RectTransform* targetLifePositionForFX = nullptr;
  eng::RectTransform* targetInanimatePositionForFX = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;
  std::vector<UIWheelFortuneElement*> m_elementList;

  // --- Services.
  BoostManager* boostManager = nullptr;
  ResourceManager* resourceManager = nullptr;
  AdProvider* adProvider = nullptr;
  GameConfig* config = nullptr;
  CoinsManager* coinsManager = nullptr;
  SaveLoad* saveLoad = nullptr;
  FXManager* fxManager = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  ExperienceManager* experienceManager = nullptr;

  // --- State.
  bool m_isSpinning = false;
  std::vector<WheelFortunePrize> m_prizePrefabs;  // by type
  std::optional<eFortunePrizeType> m_winPrize;
  eReasonSpin m_reasonSpin = eReasonSpin::VideoReward;
  ShowFrom showFrom = ShowFrom::UI;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  // Refused while the wheel turns; otherwise pays a prize still owed, then closes.
  void Close(bool immediate) override;
  void OnClickClose() override;

  void UpdateButtonState();
  void VideoFailed();
  void OnClickBuy();
  void OnClickWatchVideo();

  // The draw of a spin, from the streams "wheel1", "wheel2" and "wheel3": the
  // jackpot at 2 in 100 for coins, 1 in 100 for a video; else 10 % time warp,
  // 20 % multiplier, and of the rest 30 % each crystal kind and 40 % a chest.
  static eFortunePrizeType GenerateWinnerPrize(eReasonSpin reason);

  WheelSpinTimer& spins() { return spins_; }
  const WheelFortunePrize& PrizeOf(eFortunePrizeType type) const;

  static MessageBoxWheelOfFortune& CreateObject(eng::GameObject& windowsManagerObject);

 protected:
  // Grants the prize that the last spin saved.
  void PayReward(RewardWay way) override;

 private:
  void TakeServices();
  ElementDataManager* elementDataManager() const;
  void LoadPrizes();
  void OnLoadingCompleted();
  void DoSpinWheel(eReasonSpin reason);
  void OnSpinComplete();
  void OnClaimPrize();
  void SetButtonsInteractable(bool on);
  void ShowButtons();
  // Pays a saved prize and forgets it; `animate` flies the currency to its counter.
  void GrantSaved(bool animate);
  void Send(const std::string& event);

  WheelSpinTimer spins_{nullptr, nullptr};
  RewardedVideoRequest video_;
  bool listeningLoaded_ = false;
  bool owedFromBefore_ = false;
};

}  // namespace qm
