/*
 * Builds the wait overlay and switches it on and off in answer to two game events. Awake registers
 * EnableWait and DisableWait with the event manager, and CloseWait raises the disable event, so a
 * close asked for there comes back through DisableWait. Visibility is two switches kept in step,
 * the canvas and the active state of waitContainer; CreateObject leaves both off, so nothing shows
 * until the first enable event.
 */
#include "game/ui/WaitScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/RotateObject.h"
#include "game/ui/WaitAnimationListener.h"

namespace qm {

void WaitScreen::Awake() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
  if (!canvas) canvas = gameObject().GetComponent<eng::Canvas>();
  // listening_ keeps a repeated Awake from registering the same handlers twice, and tells
  // OnDestroy whether there is anything to take back.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_WAIT_SCREEN_ENABLE, this, &WaitScreen::EnableWait);
    eventManager->StartListening(GameEvent_WAIT_SCREEN_DISABLE, this, &WaitScreen::DisableWait);
    listening_ = true;
  }
}

void WaitScreen::OnDestroy() {
  // The registrations were made with this object's pointer, so they have to go before the object
  // does.
  if (eventManager && listening_) eventManager->StopAllOf(this);
  listening_ = false;
}

ClipAnimator* WaitScreen::Animator() const {
  return waitContainer ? waitContainer->GetComponent<ClipAnimator>() : nullptr;
}

void WaitScreen::EnableWait() {
  if (canvas) canvas->SetEnabled(true);
  if (waitContainer) waitContainer->SetActive(true);
  // The container is made active before the trigger is set, so the animator is on an active object
  // when it is asked to play.
  if (auto* a = Animator()) a->SetTrigger(APPEAR);
}

void WaitScreen::DisableWait() {
  if (auto* a = Animator()) a->SetTrigger(DISAPPEAR);
  // Hiding does not wait for the animation's end; Close is also what WaitAnimationListener can
  // reach through its parent pointer, and a second call only switches off what is already off.
  Close();
}

void WaitScreen::CloseWait() {
  if (eventManager) eventManager->TriggerEvent(GameEvent_WAIT_SCREEN_DISABLE);
}

void WaitScreen::Close() {
  if (waitContainer) waitContainer->SetActive(false);
  if (canvas) canvas->SetEnabled(false);
}

bool WaitScreen::IsShown() const { return canvas && canvas->enabled(); }

WaitScreen& WaitScreen::CreateObject(eng::Scene& scene) {
  auto& root = scene.CreateObject("WaitScreen");
  root.AddComponent<eng::RectTransform>().Stretch();
  auto& c = root.AddComponent<eng::Canvas>();
  c.sortingOrder = 1000;  // over every dialog
  c.SetEnabled(false);
  // The dim takes every touch while the overlay is up.
  auto& blocker = root.CreateChild("blocker");
  blocker.AddComponent<eng::RectTransform>().Stretch();
  blocker.AddComponent<eng::Image>().color = {0.02f, 0.05f, 0.12f, 0.55f};

  auto& container = root.CreateChild("waitContainer");
  container.SetActive(false);
  container.AddComponent<eng::RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {180, 180});
  auto& animator = container.AddComponent<ClipAnimator>();
  const eng::DataAssets& data = scene.engine().data;
  ClipAnimator::Clip appear, disappear;
  // A null result from Load is left out, but the clip is still added below, so both trigger names
  // are registered even with no animation in them.
  if (auto a = ProgramAnimation::Load(data, "animations/WaitAppear")) appear.animations.push_back(std::move(a));
  if (auto a = ProgramAnimation::Load(data, "animations/WaitDisappear")) disappear.animations.push_back(std::move(a));
  animator.AddClip(APPEAR, std::move(appear));
  animator.AddClip(DISAPPEAR, std::move(disappear));
  auto& spinner = container.CreateChild("spinner");
  spinner.AddComponent<eng::RectTransform>().Stretch();
  auto& image = spinner.AddComponent<eng::Image>();
  image.sprite = "emoji:23f3";
  image.raycastTarget = false;
  auto& rotate = spinner.AddComponent<RotateObject>();
  rotate.speed = -180;
  rotate.axe = RotateObject::eAxis::Z;

  auto& screen = root.AddComponent<WaitScreen>();
  // waitContainer must be set here because Awake looks up only the event manager and the canvas;
  // without it the show and hide calls skip the indicator.
  screen.canvas = &c;
  screen.waitContainer = &container;
  container.AddComponent<WaitAnimationListener>().parent = &screen;
  return screen;
}

}  // namespace qm
