#pragma once
// The level-up dialog: it queues itself on every LEVEL_UP and pays crystals of
// both kinds (the boosted income of twice the new level's threshold) and one
// coin. "btnX1" (and any other way of closing it) takes the plain reward;
// "btnX2" plays a rewarded video for the reward times AdWatchMultiplier (2, or 3
// with the ad-watch booster), waiting for one to load if none is ready.
// Closing it starts the new level (START_LEVEL).
#include <cstdint>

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

class MessageBoxLevelUp : public RewardDialog {
 public:
  static constexpr Placements PLACEMENT = Placements::REW_LEVEL_UP;
  static constexpr const char* COINS_CATEGORY = "level_up";
  static constexpr const char* COINS_ITEM = "level_up";
  static constexpr const char* COINS_ITEM_VIDEO = "level_up_2x";

  // --- Designer-set widgets.
  eng::Text* lifeCrystalsAmount = nullptr;
  eng::Text* inanimateCrystalsAmount = nullptr;
  eng::Text* coinsAmount = nullptr;
  eng::Button* btnX1 = nullptr;
  eng::Button* btnX2 = nullptr;
  WaitAdAnim* waitAdAnim = nullptr;
  eng::GameObject* adsImg = nullptr;
  eng::GameObject* adsHint = nullptr;

  // --- The rewards of this showing, computed when it opens.
  double lifeCrystalsReward = 0;
  double inanimateCrystalsReward = 0;
  int32_t coinsReward = 0;

  // --- Services (from the registry when created, unless set before).
  ExperienceManager* experienceManager = nullptr;
  ResourceManager* resourceManager = nullptr;
  CoinsManager* coinsManager = nullptr;
  BoostManager* boostManager = nullptr;
  AdProvider* adProvider = nullptr;

  void Awake() override;
  void Show(const DialogParams* param) override;

  void OnClickX1();
  void OnClickX2();

  // Builds the dialog object beneath the window manager's object.
  static MessageBoxLevelUp& CreateObject(eng::GameObject& windowsManagerObject);

 protected:
  // The crystals and the coin, times AdWatchMultiplier for a video.
  void PayReward(RewardWay way) override;
  void SetOffersInteractable(bool on) override;
  // Starts the new level.
  void AfterFirstClose() override;
  // The claim button, or the video button for a video's reward.
  eng::GameObject* RewardOrigin(RewardWay way) const override;

 private:
  void TakeServices();
  void OnLevelUp();
};

}  // namespace qm
