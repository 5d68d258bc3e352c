/*
 * Runs the slot as a small state machine stepped by Update: NONE, BONUS_CHEST and REWARDED_CHEST,
 * with SWITCH while a scale animation leads from one to the next. Two countdowns drive it:
 * bonusChestTime and rewardedChestTime each measure first the wait for their chest and then how
 * long it stays. Update does nothing in SWITCH, so whatever sets it must see that a later step
 * sets the next state. A tap is judged by currentSlotState; on the bonus chest it hides the offer
 * at once, while the crate joins the queue when the advert is dismissed.
 */
#include "game/features/SlotForBonusChest.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/features/RewardedChest.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

// A service that is already set is kept, so one put in before Start wins over the registry.
void SlotForBonusChest::TakeServices() {
  auto* r = GlobalDataManager::Of(engine());
  if (!r) return;
  if (!fieldData) fieldData = r->FieldData();
  if (!eventManager) eventManager = r->EventManager();
  if (!adProvider) adProvider = r->AdProvider();
  if (!gameManager) gameManager = r->GameManager();
  if (!saveLoad) saveLoad = r->SaveLoad();
  if (!experienceManager) experienceManager = r->ExperienceManager();
  if (!windowsManager) windowsManager = r->WindowsManager();
}

void SlotForBonusChest::Start() {
  TakeServices();
  // Both buttons lead to OnClickBuy, which picks the action from the slot's state and not from the
  // button that was hit.
  if (btnBuy) btnBuy->AddListener([this] { OnClickBuy(); });
  if (rewardedChest)
    if (auto* button = rewardedChest->gameObject().GetComponent<eng::Button>())
      button->AddListener([this] { OnClickBuy(); });
  currentSlotState = STATE::NONE;
  bonusChestState = BONUS_CHEST_STATE::INVISIBLE;
  bonusChestTime = FIRST_BONUS_WAIT;
  rewardedChestTime = FIRST_REWARDED_WAIT;
  SetChestShown(false);
  if (rewardedChest) {
    rewardedChest->gameObject().transform.localScale = {0, 0, 1};
    rewardedChest->gameObject().SetActive(false);
  }
}

void SlotForBonusChest::OnDestroy() {
  // An advert still on screen must not call back into a slot that is gone.
  if (awaitingGrant_ && adProvider && !adProvider->gameObject().destroyed()) adProvider->OnInterstitialDismissed = nullptr;
  // The tweens hold raw pointers to this slot and its pictures, so they must not outlive it. The
  // tags are marks only: their addresses name the two groups of tweens.
  engine().tweens().Kill(&animTag_);
  engine().tweens().Kill(&bobTag_);
}

// Without an experience manager the level counts as 1, which keeps both chests away.
int32_t SlotForBonusChest::Level() const { return experienceManager ? experienceManager->Level() : 1; }

double SlotForBonusChest::CollectorWait() {
  return collectorWait ? collectorWait() : RewardCollectorClock::Wait(engine());
}

int64_t SlotForBonusChest::BonusChestPurchases() { return saveLoad ? saveLoad->GetCrystalShopBonusChestPurchases() : 0; }

bool SlotForBonusChest::BonusAllowed() {
  return fieldData && fieldData->HasFreeCell() && Level() >= MIN_LEVEL && BonusChestPurchases() > 0 && adProvider &&
         adProvider->IsInterstitialLoaded();
}

// Only VISIBLE and INVISIBLE count down; the other two values are requests still to be carried out
// and come back unchanged. The result is a proposal: the caller stores it and starts the switch,
// and ShowBonusChest or SwitchToRewarded then sets the timer afresh.
SlotForBonusChest::BONUS_CHEST_STATE SlotForBonusChest::CheckBonusChest() {
  if (bonusChestState != BONUS_CHEST_STATE::VISIBLE && bonusChestState != BONUS_CHEST_STATE::INVISIBLE)
    return bonusChestState;
  bonusChestTime -= float(engine().time.DeltaTime());
  if (bonusChestTime > 0) return bonusChestState;
  if (bonusChestState == BONUS_CHEST_STATE::VISIBLE) {
    eng::Log::Trace("CheckBonusChest: BONUS_CHEST_STATE.NEED_INVISIBLE");
    return BONUS_CHEST_STATE::NEED_INVISIBLE;
  }
  eng::Log::Trace("CheckBonusChest: BONUS_CHEST_STATE.CAN_VISIBLE");
  return BONUS_CHEST_STATE::CAN_VISIBLE;
}

void SlotForBonusChest::Update() {
  auto* registry = GlobalDataManager::Of(engine());
  GameConfig* config = registry ? registry->Config() : nullptr;
  // With no config or with adverts off both countdowns stand still.
  if (!config || !config->adsEnabled) return;
  const double dt = engine().time.DeltaTime();
  switch (currentSlotState) {
    case STATE::NONE: {
      // The bonus chest is checked first, so it wins when both countdowns end on the same frame.
      // While BonusAllowed is false its countdown pauses and keeps its value.
      if (BonusAllowed()) {
        bonusChestState = CheckBonusChest();
        if (bonusChestState == BONUS_CHEST_STATE::CAN_VISIBLE) {
          ShowBonusChest();
          return;
        }
      }
      if (CollectorWait() <= 0 && Level() > 1) {
        // From a fresh start this runs from 5 to 0 while the gift is ready; the bonus countdown,
        // if allowed, falls from 15 to about 10 meanwhile and goes on while the rewarded chest is
        // shown.
        rewardedChestTime -= float(dt);
        if (rewardedChestTime <= 0) {
          currentSlotState = STATE::SWITCH;
          ShowRewardedChest();
        }
      }
      break;
    }
    case STATE::BONUS_CHEST:
      // With 4 of the 10 seconds left the fill is 0.4. BonusAllowed is not asked here, so a chest
      // on show runs out even if the last free cell fills meanwhile.
      if (bonusChestTime > 0 && chest) chest->SetFill(bonusChestTime / BONUS_VISIBLE_TIME);
      bonusChestState = CheckBonusChest();
      if (bonusChestState == BONUS_CHEST_STATE::NEED_INVISIBLE) SwitchToRewarded();
      break;
    case STATE::REWARDED_CHEST:
      rewardedChestTime -= float(dt);
      if (BonusAllowed()) {
        bonusChestState = CheckBonusChest();
        if (bonusChestState == BONUS_CHEST_STATE::CAN_VISIBLE) {
          currentSlotState = STATE::SWITCH;
          SwitchToBonus();
          return;
        }
      }
      // The second condition takes the chest away early once a new wait for the gift has begun.
      if (rewardedChestTime <= 0 || CollectorWait() > 0) SwithToNoChest();
      break;
    case STATE::SWITCH:
      break;
  }
}

void SlotForBonusChest::SetChestShown(bool shown) {
  for (eng::Image* image : {chest, chestTransparent})
    if (image) image->gameObject().SetActive(shown);
  if (!shown) engine().tweens().Kill(&bobTag_);
}

// The chest bobs gently in its corner while it is on offer.
void SlotForBonusChest::Bob() {
  auto& tweens = engine().tweens();
  // Kill first, or a second call would leave two endless tweens moving the same picture. Both
  // pictures start from 0 together and so stay in step.
  tweens.Kill(&bobTag_);
  for (eng::Image* image : {chest, chestTransparent}) {
    if (!image) continue;
    eng::GameObject* o = &image->gameObject();
    o->transform.localPosition.SetY(0);
    tweens
        .To([o] { return o->transform.localPosition.y; }, [o](float y) { o->transform.localPosition.SetY(y); }, 7.f,
            0.7f)
        .SetEase(eng::EaseType::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo)
        .SetTarget(&bobTag_);
  }
}

void SlotForBonusChest::ShowBonusChest() {
  eng::Log::Trace("ShowBonusChest");
  currentSlotState = STATE::BONUS_CHEST;
  SetChestShown(true);
  auto& tweens = engine().tweens();
  for (eng::Image* image : {chest, chestTransparent}) {
    if (!image) continue;
    eng::GameObject* o = &image->gameObject();
    o->transform.localScale = {0, 0, 1};
    tweens.To([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
              eng::Vector3{1, 1, 1}, 0.3f)
        .SetEase(eng::EaseType::OutBack)
        .SetTarget(&animTag_);
  }
  if (chest) chest->SetFill(1);
  Bob();
  bonusChestState = BONUS_CHEST_STATE::VISIBLE;
  bonusChestTime = BONUS_VISIBLE_TIME;
}

void SlotForBonusChest::SwitchToRewarded() {
  eng::Log::Trace("SwitchToRewarded");
  bonusChestState = BONUS_CHEST_STATE::INVISIBLE;
  SetChestShown(false);
  bonusChestTime = float(std::max<int64_t>(INVISIBLE_TIME, 0));
  if (Level() > 1 && rewardedChestTime <= 0) {
    currentSlotState = STATE::SWITCH;
    ShowRewardedChest();
  } else {
    currentSlotState = STATE::NONE;
  }
}

void SlotForBonusChest::ShowRewardedChest() {
  rewardedChestTime = float(REWARDED_CHEST_SHOW_TIME);
  if (!rewardedChest) {
    currentSlotState = STATE::REWARDED_CHEST;
    return;
  }
  eng::GameObject* o = &rewardedChest->gameObject();
  o->SetActive(true);
  o->transform.localScale = {0, 0, 1};
  auto& tweens = engine().tweens();
  auto get = [o] { return o->transform.localScale; };
  auto set = [o](eng::Vector3 s) { o->transform.localScale = s; };
  auto seq = tweens.NewSequence().SetTarget(&animTag_);
  seq.Append(tweens.To(get, set, eng::Vector3{1.1f, 1.1f, 1}, 0.3f));
  seq.Append(tweens.To(get, set, eng::Vector3{1, 1, 1}, 0.1f));
  // Taps are ignored until this runs, after 0.3 + 0.1 = 0.4 seconds of animation.
  seq.OnComplete([this] { currentSlotState = STATE::REWARDED_CHEST; });
}

// Shrinks the chest away over 0.1 + 0.5 = 0.6 seconds, switches it off and then calls `then`;
// without a chest `then` runs at once, inside this call.
void SlotForBonusChest::HideRewarded(std::function<void()> then) {
  if (!rewardedChest) {
    if (then) then();
    return;
  }
  eng::GameObject* o = &rewardedChest->gameObject();
  auto& tweens = engine().tweens();
  auto get = [o] { return o->transform.localScale; };
  auto set = [o](eng::Vector3 s) { o->transform.localScale = s; };
  auto seq = tweens.NewSequence().SetTarget(&animTag_);
  seq.Append(tweens.To(get, set, eng::Vector3{1.1f, 1.1f, 1}, 0.1f));
  seq.Append(tweens.To(get, set, eng::Vector3{0, 0, 1}, 0.5f));
  seq.OnComplete([o, then = std::move(then)] {
    o->SetActive(false);
    if (then) then();
  });
}

void SlotForBonusChest::SwitchToBonus() {
  eng::Log::Trace("SwitchToBonus");
  HideRewarded([this] {
    rewardedChestTime = REWARDED_PAUSE;
    ShowBonusChest();
    currentSlotState = STATE::BONUS_CHEST;
  });
}

void SlotForBonusChest::SwithToNoChest() {
  eng::Log::Trace("SwithToNoChest");
  rewardedChestTime = REWARDED_PAUSE;
  // Set before HideRewarded, whose callback may run at once; the other way round would then leave
  // the slot in SWITCH for good.
  currentSlotState = STATE::SWITCH;
  HideRewarded([this] { currentSlotState = STATE::NONE; });
}

void SlotForBonusChest::OnClickBuy() {
  switch (currentSlotState) {
    case STATE::NONE:
    case STATE::SWITCH:
      // Nothing is on offer while the slot is empty or changing over: a tap
      // then must not pay for a chest the player never saw.
      return;
    case STATE::REWARDED_CHEST:
      RewardCollectorClock::OpenCoinShop(engine());
      return;
    case STATE::BONUS_CHEST:
      break;
  }
  // The free cell is asked for again because the field may have filled since the chest appeared.
  // The offer stays up and its time runs on.
  if (!fieldData || !fieldData->HasFreeCell()) {
    if (eventManager) eventManager->TriggerEvent(GameEvent_NO_MORE_SPACE);
    return;
  }
  SetChestShown(false);
  if (adProvider) {
    awaitingGrant_ = true;
    // Flag and callback are in place before the advert is asked for, so a dismissal reported from
    // within that call is still handled in order.
    adProvider->OnInterstitialDismissed = [this] { GrantBonusChest(); };
    adProvider->ShowInterstitial(Placements::INT_IN_GAME_BONUS_CHEST, true);
  }
  if (eventManager) eventManager->TriggerEvent(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED);
  SwitchToRewarded();
}

void SlotForBonusChest::GrantBonusChest() {
  awaitingGrant_ = false;
  if (gameManager) gameManager->AddBoxToQueue(BoxType::BONUS_CHEST);
  if (eventManager) eventManager->TriggerEvent(GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED);
}

SlotForBonusChest& SlotForBonusChest::CreateOn(eng::GameObject& slot) {
  const eng::Vector2 size{88, 88};
  auto& buy = AddButton(slot, "btnBuy", size, {0, 0}, "", {1, 1, 1, 0});
  auto& faded = AddImage(slot, "chestTransparent", size, {0, 0}, "sprites/crates/bonus_chest", {1, 1, 1, 0.35f});
  faded.preserveAspect = true;
  auto& chest = AddImage(slot, "chest", size, {0, 0}, "sprites/crates/bonus_chest");
  chest.preserveAspect = true;
  chest.type = eng::Image::Type::Filled;
  chest.fillMethod = eng::Image::FillMethod::Vertical;  // drains from the top as the offer runs out
  // The rewarded chest: a gift on a round plate, with the time left beneath while it waits.
  auto& gift = AddImage(slot, "rewardedChest", size, {0, 0}, "sprites/ui/chests/plate");
  gift.raycastTarget = true;
  // The button goes on the same object as RewardedChest because Start looks for it there.
  gift.gameObject().AddComponent<eng::Button>();
  AddImage(gift.gameObject(), "icon", {70, 70}, {0, 2}, "emoji:1f381");
  auto& rewarded = gift.gameObject().AddComponent<RewardedChest>();
  rewarded.timeBkg = &AddImage(gift.gameObject(), "timeBkg", {132, 34}, {0, -56}, "sprites/ui/main/pill");
  rewarded.timeLabel = &AddText(rewarded.timeBkg->gameObject(), "timeLabel", {124, 30}, {0, 0}, "", 20);
  rewarded.timeLabel->bold = true;
  auto& component = slot.AddComponent<SlotForBonusChest>();
  component.btnBuy = &buy;
  component.chest = &chest;
  component.chestTransparent = &faded;
  component.rewardedChest = &rewarded;
  return component;
}

}  // namespace qm
