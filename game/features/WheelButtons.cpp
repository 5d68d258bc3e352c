/*
 * Ties the look of the wheel button to unlock progress, adverts and free spins. Two components
 * wake by taking from the registry the services not already set, subscribe their Refresh to
 * events, and unsubscribe when destroyed. The hider stops for good once its unlock test passes,
 * while the sticker component goes on answering events and tells the animator to spin or rest. The
 * animator then steps its disc pictures from Update.
 */
#include "game/features/WheelButtons.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/ui/MainScreenWidgets.h"

namespace qm {

bool UIWheelFortuneButtonHider::Unlocked(const ElementDataManager* catalogue) {
  return catalogue && catalogue->GetMaxUnlocked(ElementType::Inanimate) >= 4 &&
         catalogue->GetMaxUnlocked(ElementType::Life) > 3;
}

void UIWheelFortuneButtonHider::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!elementDataManager) elementDataManager = r->ElementDataManager();
    if (!eventManager) eventManager = r->EventManager();
    if (!config) config = r->Config();
  }
  // Returning before the subscriptions means no later event can bring the button back. A missing
  // config counts as adverts on.
  if (config && !config->adsEnabled) {
    if (image) image->SetActive(false);
    if (button) button->interactable = false;
    gameObject().SetActive(false);
    return;
  }
  if (!eventManager) return;
  eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &UIWheelFortuneButtonHider::Refresh);
  eventManager->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &UIWheelFortuneButtonHider::Refresh);
}

void UIWheelFortuneButtonHider::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void UIWheelFortuneButtonHider::Refresh() {
  const bool unlocked = Unlocked(elementDataManager);
  if (image) image->SetActive(unlocked);
  if (button) button->interactable = unlocked;
  if (!unlocked) return;
  if (eventManager) eventManager->StopAllOf(this);
  SetEnabled(false);  // done for good
}

void UIWheelFortuneButtonStickerActivator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!elementDataManager) elementDataManager = r->ElementDataManager();
    if (!eventManager) eventManager = r->EventManager();
    if (!saveLoad) saveLoad = r->SaveLoad();
    if (!config) config = r->Config();
  }
  // Hidden before the early return, so the sticker is also off when adverts are off.
  if (sticker) sticker->SetActive(false);
  if ((config && !config->adsEnabled) || !eventManager) return;
  eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &UIWheelFortuneButtonStickerActivator::Refresh);
  eventManager->StartListening(GameEvent_WHEEL_FORTUNE_CHANGED_FREE_SPIN, this,
                               &UIWheelFortuneButtonStickerActivator::Refresh);
  // Opening the dialog hides the sticker but leaves the button's animation alone; the next Refresh
  // can show the sticker again if free spins remain.
  eventManager->StartListening(GameEvent_WHELL_FORTUNE_DIALOG_OPENED, ListenerKey::Of(this, "opened"),
                               MyEvent::Empty([this] {
                                 if (sticker) sticker->SetActive(false);
                               }));
}

void UIWheelFortuneButtonStickerActivator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void UIWheelFortuneButtonStickerActivator::Refresh() {
  if (!elementDataManager || elementDataManager->GetMaxUnlocked(ElementType::Inanimate) <= 3 ||
      elementDataManager->GetMaxUnlocked(ElementType::Life) <= 3)
    return;
  if (label) label->SetKey("sticker_free");
  const bool free = saveLoad && saveLoad->LoadUnusedSpinLeft() > 0;
  if (sticker) sticker->SetActive(free);
  if (btnAnimator) btnAnimator->Play(free ? WheelButtonAnimator::SPIN : WheelButtonAnimator::IDLE);
}

// --- WheelButtonAnimator -------------------------------------------------------

std::string WheelButtonAnimator::FramePicture(int frame) {
  return "sprites/ui/main/wheel_disc_" + std::to_string(frame);
}

void WheelButtonAnimator::Play(const std::string& state) {
  // An unknown name leaves the current state running. Asking for spin while spinning restarts
  // nothing, so repeated refreshes do not make the disc jump.
  if (state != SPIN && state != IDLE) {
    eng::Log::Error("WheelButtonAnimator: no state '" + state + "'");
    return;
  }
  state_ = state;
  if (state_ == IDLE) Show(0);  // the disc rests as drawn
}

void WheelButtonAnimator::Show(int frame) {
  // The time is cleared even when the picture stays the same, so a later spin starts with a full
  // interval.
  shown_ = 0;
  if (frame == frame_) return;
  frame_ = frame;
  if (disc) disc->sprite = FramePicture(frame_);
}

void WheelButtonAnimator::Update() {
  if (state_ != SPIN || !disc) return;
  const double dt = engine().time.DeltaTime();
  if (!(dt > 0)) return;
  shown_ += dt;
  if (shown_ < FRAME_TIME) return;
  // At most one picture is stepped per update and the surplus time is dropped: a 0.5 s frame moves
  // one picture, not three. After picture 2, (2 + 1) % 3 gives 0.
  Show((frame_ + 1) % FRAMES);
}

WheelButtonAnimator& WheelButtonAnimator::CreateOn(eng::GameObject& face) {
  const Place place = Place::Span({0.18f, 0.30f}, {0.82f, 0.94f});
  // The disc starts with picture 0 to match frame_, because Show skips a frame it believes is
  // already up.
  eng::Image& disc = AddImage(face, "Disc", place, FramePicture(0));
  disc.raycastTarget = false;
  AddImage(face, "DiscPointer", place, "sprites/ui/main/wheel_disc_pointer").raycastTarget = false;
  auto& animator = face.AddComponent<WheelButtonAnimator>();
  animator.disc = &disc;
  return animator;
}

}  // namespace qm
