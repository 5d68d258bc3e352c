#pragma once
// The bonus-chest slot above the footer's right end. From time to time it
// offers a bonus chest for 10 seconds (its picture empties as the time runs);
// a tap on it plays a full-screen advert the player asked for, and when the
// advert has been watched a bonus chest joins the crate queue. Between bonus
// chests the same slot shows the rewarded chest that leads to the coin shop's
// gift while that gift is ready. Nothing of the slot is saved: every start
// begins empty with the 15 s bonus and 5 s rewarded timers.
//
// A bonus chest is offered only from level 2 on (the advert is refused below),
// with a free cell, a loaded advert and at least one bonus chest ever bought in
// the shop; the bonus timer runs only on frames where all that holds.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qm {

class AdProvider;
class EventManager;
class ExperienceManager;
class FieldData;
class GameManager;
class RewardedChest;
class SaveLoad;
class WindowsManager;

class SlotForBonusChest : public eng::Component {
 public:
  enum class STATE : int32_t { NONE = 0, BONUS_CHEST = 1, REWARDED_CHEST = 2, SWITCH = 3 };
  enum class BONUS_CHEST_STATE : int32_t { CAN_VISIBLE = 0, NEED_INVISIBLE = 1, VISIBLE = 2, INVISIBLE = 3 };

  static constexpr float FIRST_BONUS_WAIT = 15;
  static constexpr float FIRST_REWARDED_WAIT = 5;
  static constexpr float BONUS_VISIBLE_TIME = 10;
  static constexpr float REWARDED_PAUSE = 30;
  // The advert is refused below this level, so nothing is offered below it either.
  static constexpr int32_t MIN_LEVEL = 2;
  static constexpr const char* COIN_SHOP_DIALOG = "MessageBoxCoinShop";

  // --- Services, looked up in the registry when the scene starts (unless set).
  FieldData* fieldData = nullptr;
  EventManager* eventManager = nullptr;
  AdProvider* adProvider = nullptr;
  GameManager* gameManager = nullptr;
  SaveLoad* saveLoad = nullptr;
  ExperienceManager* experienceManager = nullptr;
  WindowsManager* windowsManager = nullptr;

  // --- State and designer-set values, in declared order.
  STATE currentSlotState = STATE::NONE;
  BONUS_CHEST_STATE bonusChestState = BONUS_CHEST_STATE::INVISIBLE;
  float bonusChestTime = FIRST_BONUS_WAIT;
  int64_t INVISIBLE_TIME = 180;
  int32_t REWARDED_CHEST_SHOW_TIME = 10;
  float rewardedChestTime = FIRST_REWARDED_WAIT;
  RewardedChest* rewardedChest = nullptr;
  eng::Image* chest = nullptr;             // its fill shows the time left
  eng::Image* chestTransparent = nullptr;  // the faded copy beneath
  eng::Button* btnBuy = nullptr;

  // Seconds until the coin shop's gift is ready again (positive while it waits);
  // the stored REWARDED_COLLECT_TIME stamp when not set.
  std::function<double()> collectorWait;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A tap on the slot.
  void OnClickBuy();

  // Builds the slot's pictures and buttons in `slot` (the main screen's
  // "BonusChestSlot") and puts the slot on it.
  static SlotForBonusChest& CreateOn(eng::GameObject& slot);

  // --- What the frame decided (for the tests).
  bool BonusAllowed();
  // The bonus check: counts the bonus timer down in VISIBLE and INVISIBLE.
  BONUS_CHEST_STATE CheckBonusChest();
  // The saved count of bonus chests bought (0, logged once, when the store holds no number).
  int64_t BonusChestPurchases();
  double CollectorWait();
  int32_t Level() const;

 private:
  void TakeServices();
  void ShowBonusChest();
  void SwitchToRewarded();
  void ShowRewardedChest();
  void SwitchToBonus();
  void SwithToNoChest();
  void HideRewarded(std::function<void()> then);
  void GrantBonusChest();
  void SetChestShown(bool shown);
  void Bob();
  char animTag_ = 0;
  char bobTag_ = 0;
  bool awaitingGrant_ = false;
};

}  // namespace qm
