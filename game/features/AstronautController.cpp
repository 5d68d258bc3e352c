/*
 * Decides when the astronaut flies and what follows a flight. Loading or a later unlock sets
 * m_timeToNextFly, Update counts it down and launches the flyer, and the flight's end or the
 * player's answer to the bonus sets the next wait. m_isAstronautFlying stays true from launch
 * until one of those outcomes, through pauses and the tap's dialog alike, and holds the countdown
 * still meanwhile. Update also pauses the flyer under a dialog, and DIALOG_CLOSED resumes it.
 */
#include "game/features/AstronautController.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/MyRandom.h"
#include "game/features/AstronautFlyer.h"
#include "game/field/GameManager.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

// Without a config the feature counts as enabled.
bool AstronautController::Enabled() const { return !config || config->adsEnabled; }

// Both lines must pass: highest unlocked indices 4 and 3 give false, 4 and 4 give true.
bool AstronautController::BothLinesAtFour() const {
  return elementDataManager && elementDataManager->GetMaxUnlocked(ElementType::Inanimate) > 3 &&
         elementDataManager->GetMaxUnlocked(ElementType::Life) > 3;
}

void AstronautController::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!gameManager) gameManager = r->GameManager();
    if (!elementDataManager) elementDataManager = r->ElementDataManager();
    if (!experienceManager) experienceManager = r->ExperienceManager();
    if (!windowsManager) windowsManager = r->WindowsManager();
    if (!config) config = r->Config();
  }
  // Enabled() reads config, so this must follow the lookups above. With ads off here, neither
  // event is heard and loading schedules nothing.
  if (eventManager && Enabled()) {
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &AstronautController::OnLoadingCompleted);
    eventManager->StartListening(GameEvent_DIALOG_CLOSED, this, &AstronautController::OnDialogClosed);
  }
  // Taps are wired only if btnAstronaut is set before Awake runs.
  if (btnAstronaut) btnAstronaut->AddListener([this] { OnClickButton(); });
}

void AstronautController::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void AstronautController::SetTimeToNextFly(float minMinutes, float maxMinutes, bool earlyRule) {
  m_isAstronautFlying = false;
  // A missing experienceManager counts as an early level. The early range replaces the caller's:
  // (2, 3) becomes 0.5 to 1 minute, a wait of 30 to 60 s.
  if (earlyRule && (!experienceManager || experienceManager->Level() <= 10)) {
    minMinutes = 0.5f;
    maxMinutes = 1.0f;
  } else {
    // Callers pass a maximum one minute short: (1, 3) draws from 1 to 4 minutes, 60 to 240 s.
    maxMinutes += 1.0f;
  }
  m_timeToNextFly = MyRandom::GetRandom(RANDOM_STREAM, minMinutes, maxMinutes) * 60.0f;
  eng::Log::Trace("ASTRONAUT: next flight in " + std::to_string(m_timeToNextFly) + " s");
}

void AstronautController::OnLoadingCompleted() {
  // Dropped after the first call, so a repeat of the event cannot reset a wait or a flight in
  // progress.
  eventManager->StopListening(GameEvent_LOADING_COMPLETED, this, &AstronautController::OnLoadingCompleted);
  if (BothLinesAtFour()) {
    SetTimeToNextFly(1, 3, true);
    return;
  }
  eventManager->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &AstronautController::OnNewElementUnlocked);
}

void AstronautController::OnNewElementUnlocked() {
  if (!BothLinesAtFour()) return;
  // Left in place, this listener would draw the wait again on later unlocks.
  eventManager->StopListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &AstronautController::OnNewElementUnlocked);
  SetTimeToNextFly(0.5f, 0.5f, false);
}

void AstronautController::Update() {
  if (!Enabled()) return;
  if (m_timeToNextFly > 0 && !m_isAstronautFlying) {
    m_timeToNextFly -= static_cast<float>(engine().time.DeltaTime());
    if (m_timeToNextFly > 0) return;
    if (windowsManager && windowsManager->AnyDlgIsShow()) {
      m_timeToNextFly = 1;  // a dialog is open: again in a second
      return;
    }
    // Set to 0 before the prize check, so a lack of prizes is logged once and not on each frame.
    m_timeToNextFly = 0;
    if (hasPrizes && !hasPrizes()) {
      eng::Log::Error("ASTRONAUT: no prize to offer; the astronaut stays home");
      return;
    }
    Launch();
    return;
  }
  if (!m_isAstronautFlying || !flyer) return;
  // Only a flyer in FLY is paused; one stopped by a tap keeps its state.
  if (windowsManager && windowsManager->AnyDlgIsShow() && flyer->m_isFlying == AstronautFlyer::FLYING::FLY)
    flyer->PauseFly(true);
}

// If another dialog is still open, the next Update pauses the flyer again.
void AstronautController::OnDialogClosed() {
  // Paused under a dialog, or stopped by a tap whose dialog closed without an answer:
  // the astronaut flies on (from where it stands).
  if (m_isAstronautFlying && flyer && flyer->m_isFlying != AstronautFlyer::FLYING::FLY) flyer->PauseFly(false);
}

void AstronautController::Launch() {
  eng::Log::Info("GAME RUN: LaunchAstronaut");
  m_isAstronautFlying = true;
  if (!flyer) return;
  flyer->OnReachEnd = [this] { OnReachEnd(); };
  flyer->Launch();
}

void AstronautController::OnReachEnd() {
  m_isAstronautFlying = false;
  SetTimeToNextFly(2, 2, true);
}

void AstronautController::OnClickButton() {
  eng::Log::Trace("AstronautController: OnClickButton");
  if (!m_isAstronautFlying || !eventManager) return;
  // Both listeners are in place before the click is triggered, so an answer given during the
  // trigger is heard. The first answer removes both, so the other cannot schedule a second time.
  // Their own keys let them go without touching this object's other listeners.
  eventManager->StartListening(GameEvent_ASTRONAUT_BONUS_USED, ListenerKey::Of(this, "used"), MyEvent::Empty([this] {
                                 eventManager->StopListening(GameEvent_ASTRONAUT_BONUS_USED, ListenerKey::Of(this, "used"));
                                 eventManager->StopListening(GameEvent_ASTRONAUT_BONUS_SKIPPED,
                                                             ListenerKey::Of(this, "skipped"));
                                 SetTimeToNextFly(1, 2, true);
                               }));
  eventManager->StartListening(GameEvent_ASTRONAUT_BONUS_SKIPPED, ListenerKey::Of(this, "skipped"),
                               MyEvent::Empty([this] {
                                 eventManager->StopListening(GameEvent_ASTRONAUT_BONUS_USED,
                                                             ListenerKey::Of(this, "used"));
                                 eventManager->StopListening(GameEvent_ASTRONAUT_BONUS_SKIPPED,
                                                             ListenerKey::Of(this, "skipped"));
                                 SetTimeToNextFly(2, 3, true);
                               }));
  eventManager->TriggerEvent(GameEvent_ASTRONAUT_BONUS_CLICKED);
  // m_isAstronautFlying is left true: the countdown waits for the answer, and OnDialogClosed can
  // bring the astronaut back.
  if (flyer) flyer->StopFly();
}

AstronautController& AstronautController::CreateObject(eng::GameObject& screen) {
  eng::GameObject& go = screen.CreateChild("AstronautController");
  auto& controller = go.AddComponent<AstronautController>();
  // The targets just off the screen's sides, below the header.
  auto target = [&](const char* name, eng::Vector2 anchor, float x) {
    eng::RectTransform& rt = AddRect(screen, name, {10, 10}, {});
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = {x, -330};
    return &rt;
  };
  // A body 132 wide, centred on a target 90 units outside the edge, has its near side 24 units off
  // the screen (90 - 66).
  eng::RectTransform* left = target("targetLeft", {0, 1}, -90);
  eng::RectTransform* right = target("targetRight", {1, 1}, 90);
  eng::RectTransform& body = AddRect(screen, "AstronautFlyer", {132, 132}, {});
  body.anchorMin = body.anchorMax = {0, 0};
  eng::Button& button = AddButton(body.gameObject(), "btnAstronaut", {132, 132}, {0, 0}, "", {1, 1, 1, 0});
  eng::Image& flame = AddImage(button.gameObject(), "flame", {54, 70}, {-50, -34}, "sprites/ui/side/jet_flame");
  // The pictures ignore raycasts so that they do not take taps meant for the button.
  flame.raycastTarget = false;
  flame.gameObject().transform.localRotation = -45;  // trailing behind, down to the left
  AddImage(button.gameObject(), "picture", {112, 112}, {0, 4}, "emoji:1f9d1-200d-1f680").raycastTarget = false;
  AddImage(button.gameObject(), "gift", {50, 50}, {42, -34}, "sprites/crates/gold_chest").raycastTarget = false;
  auto& flyer = body.gameObject().AddComponent<AstronautFlyer>();
  flyer.astronaut = &button.gameObject();
  flyer.targetLeft = left;
  flyer.targetRight = right;
  // Hidden here too, because the flyer's Awake can hide it only if `astronaut` was already set.
  button.gameObject().SetActive(false);
  controller.flyer = &flyer;
  controller.btnAstronaut = &button;
  return controller;
}

}  // namespace qm
