/*
 * Fills a chest picture over time and hands a chest to the game when it is full.
 * chestReadyProgress, from 0 to 1, is the shared state: Update raises it with time, OnClick adds a
 * boost, and PlaceChest turns it into the picture's height. At 1 the next Update adds a chest
 * through gameManager, or holds the full look while a dialog, the shop or a crowded field is in
 * the way. A gold chest at the head of the queue takes over the display and stops both the timed
 * fill and the drop.
 */
#include "game/features/ChestButton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/TutorialKeys.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void ChestButton::Awake() {
  if (!button) button = gameObject().GetComponent<eng::Button>();
  if (auto* registry = GlobalDataManager::Of(engine())) {
    if (!config) config = registry->Config();
    if (!gameManager) gameManager = registry->GameManager();
    if (!fieldData) fieldData = registry->FieldData();
    if (!audioManager) audioManager = registry->AudioManager();
    if (!eventManager) eventManager = registry->EventManager();
    if (!tutorialManager) tutorialManager = registry->TutorialManager();
    if (!windowsManager) windowsManager = registry->WindowsManager();
  }
  if (!clickSound && audioManager) clickSound = audioManager->Sounds().Find("click");
  // listening_ keeps a second Awake from registering twice, and tells OnDestroy whether there is
  // anything to remove.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &ChestButton::OnShopOpened);
    eventManager->StartListening(GameEvent_CRYSTAL_SHOP_CLOSED, this, &ChestButton::OnShopClosed);
    listening_ = true;
  }
  if (button) button->AddListener([this] { OnClick(); });
  if (chest) chestPos = chest->anchoredPosition;
}

void ChestButton::Start() {
  const eng::Vector3 s = gameObject().transform.localScale;
  // The resting scale that OnClick returns to; it must be read before a wobble has changed it.
  baseScale = {s.x, s.y};
  if (auto* wobble = dynamic_cast<WobbleAnimation*>(wobbleAnimation.get())) wobble->scaleBase = {s.x, s.y, s.z};
}

void ChestButton::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
  if (wobbleAnimation) wobbleAnimation->Stop();
}

float ChestButton::FillTime() {
  float t = config ? config->chestFillTime : DEFAULT_FILL_TIME;
  // Zero, negative, infinite and NaN times fall through to the default, since Update divides by
  // the result.
  if (std::isfinite(t) && t > 0) return t;
  // Update calls this on each filling frame, so the flag limits the message to one.
  if (!fillTimeReported_) {
    eng::Log::Error("CHEST BUTTON: chestFillTime " + std::to_string(t) + " is not a positive number of seconds; " +
                    "the button fills in " + std::to_string(int(DEFAULT_FILL_TIME)) + " s");
    fillTimeReported_ = true;
  }
  return DEFAULT_FILL_TIME;
}

bool ChestButton::DialogShown() {
  // Looked up again in case the registry had no WindowsManager yet during Awake.
  if (!windowsManager)
    if (auto* registry = GlobalDataManager::Of(engine())) windowsManager = registry->WindowsManager();
  return windowsManager && windowsManager->AnyDlgIsShow();
}

bool ChestButton::ShopOpen() const { return crystalShopOpened ? crystalShopOpened() : shopOpen_; }

bool ChestButton::HasFreeCell() const { return fieldData && fieldData->HasFreeCell(); }

bool ChestButton::TutorialDone() const {
  if (firstTutorialComplete) return firstTutorialComplete();
  return TutorialKeys::FirstComplete(engine().prefs);
}

// Holds back only the timed fill in Update; OnClick does not ask it, so a click still adds its
// boost.
bool ChestButton::Paused() {
  bool noFill = config && config->noChestFill;
  return noFill || DialogShown() || ShopOpen();
}

void ChestButton::PlaceChest(float fraction) {
  if (!chest) return;
  // x is read afresh so that a sideways move made elsewhere survives; y is the fill: height 200 at
  // 0.25 gives 50.
  chestPos.x = chest->anchoredPosition.x;
  chestPos.y = chest->Size().y * fraction;
  chest->anchoredPosition = chestPos;
}

void ChestButton::SetLook(bool gold) {
  showsGold_ = gold;
  auto show = [](eng::Image* image, const std::string& sprite) {
    // SetLook runs on every Update, so the sprite is written only when it differs.
    if (image && image->sprite != sprite) image->sprite = sprite;
  };
  show(chestImg, gold ? goldChestImg : mainChestImg);
  show(chestBkgImg, gold ? goldChestBkgImg : mainChestBkgImg);
}

void ChestButton::Update() {
  if (percentLabel) percentLabel->SetEnabled(TutorialDone());

  BoxType head = gameManager ? gameManager->getTopBoxTypeInQueue() : BoxType::NONE;
  if (head == BoxType::GOLD_CHEST || head == BoxType::GOLD_CHEST_FREE) {
    // The gold chest waits to drop: shown full, and the button's own level stands still.
    PlaceChest(1);
    SetLook(true);
    showsFull_ = false;
    if (percentLabel) percentLabel->SetEnabled(false);
    return;
  }
  SetLook(false);

  if (chestReadyProgress < 1) {
    showsFull_ = false;
    if (!Paused()) {
      // A frame of 0.05 s with a 10 s fill adds 0.005.
      chestReadyProgress += float(engine().time.DeltaTime()) / FillTime();
      chestReadyProgress = std::clamp(chestReadyProgress, 0.f, 1.f);
    }
    // The cast truncates, so 0.999 shows 99%; at 100% the drop is left to the next Update.
    if (percentLabel) percentLabel->SetText(std::to_string(int(chestReadyProgress * 100)) + "%");
  } else if (DialogShown() || ShopOpen() || !HasFreeCell() || !gameManager) {
    // The chest stays ready, and this branch repeats each frame until the way is clear.
    chestReadyProgress = 1;
    showsFull_ = true;
    if (percentLabel) percentLabel->SetKey(FULL_KEY);
  } else {
    showsFull_ = false;
    chestReadyProgress = 0;
    // A drop that fails after all (the cell went away) keeps the chest waiting.
    if (!gameManager->AddStandartChest(BoxType::CHEST)) chestReadyProgress = 1;
  }
  PlaceChest(chestReadyProgress);
}

// On a full chest with a free cell a click only leaves the level at 1; the drop itself is Update's
// work.
void ChestButton::OnClick() {
  if (button && !button->IsInteractable()) return;
  if (chestReadyProgress < 1) {
    auto& tweens = engine().tweens();
    // Running tweens are killed and the scale reset before the new wobble, so that rapid clicks
    // start from the resting size and not from a half-finished one.
    if (button) tweens.Kill(button);
    tweens.Kill(&gameObject());
    gameObject().transform.localScale = {baseScale.x, baseScale.y, gameObject().transform.localScale.z};
    if (wobbleAnimation) wobbleAnimation->Play(&gameObject());
    if (audioManager && clickSound) audioManager->PlaySoundFX(clickSound);
  } else if (!HasFreeCell() && eventManager) {
    eventManager->TriggerEvent(GameEvent_NO_MORE_SPACE);
  }
  float boost = config ? config->chestBoostOnClick : 0;
  // A NaN would pass through the clamp and fail the `< 1` tests, making the button act as full.
  if (!std::isfinite(boost)) boost = 0;
  // 0.95 plus a boost of 0.1 ends at 1, and the surplus is lost.
  chestReadyProgress = std::clamp(chestReadyProgress + boost, 0.f, 1.f);
}

}  // namespace qm
