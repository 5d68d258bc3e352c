#pragma once
// The astronaut's bonus: one prize drawn from its assets (stream
// "astronaut_prize"), taken for a rewarded video or, from level 10, for coins.
// A video's gold chest is a free gold chest. Leaving it by the close button,
// the background or the back key skips the bonus (ASTRONAUT_BONUS_SKIPPED);
// short of coins it closes without an answer and opens the coin shop, and the
// astronaut flies on.
#include <cstdint>
#include <optional>
#include <vector>

#include "game/features/AstronautBonusPrize.h"
#include "game/ui/RewardDialog.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qm {

class AnalyticsManager;
class BoostManager;
class CoinsManager;
class ExperienceManager;
class GameConfig;
class WaitAdAnim;

class MessageBoxAstronautBonus : public RewardDialog {
 public:
  static constexpr Placements PLACEMENT = Placements::REW_ASTRONAUT_BONUS_REWARD_VIDEO;
  static constexpr const char* RANDOM_STREAM = "astronaut_prize";
  static constexpr int32_t COIN_LEVEL = 10;

  // --- Designer-set widgets.
  eng::Button* btnWatchVideo = nullptr;
  eng::Button* btnBuy = nullptr;
  eng::Image* btnBuyImage = nullptr;
  eng::Text* txtBuyButton = nullptr;
  eng::Image* placeholderBonus = nullptr;
  eng::Text* txtTitle = nullptr;
  eng::Text* txtDescr = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;

  // --- Services.
  AnalyticsManager* analyticsManager = nullptr;
  BoostManager* boostManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  GameConfig* config = nullptr;

  std::vector<AstronautBonusPrize> m_bonuses;
  std::optional<AstronautBonusPrize> m_currentPrize;

  bool HasPrizes() const { return !m_bonuses.empty(); }

  void Awake() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  void UpdateButtonState();
  void OnClickBuy();

  static MessageBoxAstronautBonus& CreateObject(eng::GameObject& windowsManagerObject);

 protected:
  // Plain: skipped. Video: the free grant. Offer: the grant paid with coins.
  void PayReward(RewardWay way) override;
  void SetOffersInteractable(bool on) override;

 private:
  void TakeServices();
  void Grant(bool free);
};

}  // namespace qm
