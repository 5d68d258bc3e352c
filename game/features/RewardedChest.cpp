/*
 * Puts the remaining wait for the coin shop's gift on two displays, the slot's rewarded chest and
 * the small badge. Both ask for the wait in Update, through collectorWait if it is set and
 * otherwise through RewardCollectorClock, which reads the stored stamp. The chest only switches
 * its time pill on and off, while the activator switches its whole gift picture. OpenCoinShop
 * finds the window manager through the registry and logs an error when there is none.
 */
#include "game/features/RewardedChest.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/TimeUtils.h"
#include "game/features/SlotForBonusChest.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

double RewardCollectorClock::Wait(eng::Engine& engine) {
  // Without prefs or a wall clock this gives 0, which both Update methods read as a gift that is
  // not waiting.
  if (!engine.prefs || !engine.wallClock) return 0;
  TimeUtils time(*engine.prefs, *engine.wallClock);
  return time.GetEndTime(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME);
}

std::string RewardCollectorClock::WaitText(eng::Engine& engine) {
  if (!engine.prefs || !engine.wallClock) return {};
  TimeUtils time(*engine.prefs, *engine.wallClock);
  return time.GetEndTimeStr(TimeUtils::TIME_LABEL::REWARDED_COLLECT_TIME, engine.loc);
}

void RewardCollectorClock::OpenCoinShop(eng::Engine& engine) {
  auto* registry = GlobalDataManager::Of(engine);
  if (WindowsManager* windows = registry ? registry->WindowsManager() : nullptr)
    windows->ShowByName(SlotForBonusChest::COIN_SHOP_DIALOG);
  else
    eng::Log::Error("REWARDED CHEST: no window manager; the coin shop cannot open");
}

void RewardedChest::Update() {
  // collectorWait decides only whether the time shows; the text itself comes from the stored
  // stamp.
  const double wait = collectorWait ? collectorWait() : RewardCollectorClock::Wait(engine());
  const bool waiting = wait > 0;
  if (timeBkg) timeBkg->gameObject().SetActive(waiting);
  if (waiting && timeLabel) timeLabel->SetText(RewardCollectorClock::WaitText(engine()));
}

void RewardedChestActivator::Awake() {
  if (!button) button = gameObject().GetComponent<eng::Button>();
  if (button) button->AddListener([this] { RewardCollectorClock::OpenCoinShop(engine()); });
}

void RewardedChestActivator::Update() {
  const double wait = collectorWait ? collectorWait() : RewardCollectorClock::Wait(engine());
  const bool waiting = wait > 0;
  if (chest) chest->SetActive(waiting);
  if (waiting && actionTimeLabel) actionTimeLabel->SetText(RewardCollectorClock::WaitText(engine()));
}

RewardedChestActivator& RewardedChestActivator::CreateOn(eng::GameObject& parent, eng::Vector2 position) {
  auto& root = AddRect(parent, "RewardedChestActivator", {64, 64}, position);
  auto& gift = AddImage(root.gameObject(), "chest", {56, 56}, {0, 0}, "sprites/ui/chests/plate");
  gift.raycastTarget = true;
  auto& button = gift.gameObject().AddComponent<eng::Button>();
  AddImage(gift.gameObject(), "icon", {40, 40}, {0, 2}, "emoji:1f381");
  auto& pill = AddImage(gift.gameObject(), "timeBkg", {112, 28}, {0, -36}, "sprites/ui/main/pill");
  // The activator sits on root and not on the gift it hides, so its Update goes on running and can
  // show the gift again.
  auto& activator = root.gameObject().AddComponent<RewardedChestActivator>();
  activator.chest = &gift.gameObject();
  activator.button = &button;
  activator.actionTimeLabel = &AddText(pill.gameObject(), "actionTimeLabel", {108, 26}, {0, 0}, "", 17);
  activator.actionTimeLabel->bold = true;
  gift.gameObject().SetActive(false);
  return activator;
}

}  // namespace qm
