/*
 * Shows or hides one object according to whether the boost manager's ad-watch flag is 1. Awake
 * finds the event bus and the boost manager and subscribes, Start sets the first state, and the
 * two events later call Refresh again, which reads the flag anew and keeps no copy of it.
 */
#include "game/economy/AdWatchBoosterIndicator.h"

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/ui/DialogBuilder.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"

namespace qm {

void AdWatchBoosterIndicator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!boostManager) boostManager = r->BoosterManager();
  }
  // Listening from waking on: the object may be hidden before the scene starts.
  if (eventManager) {
    eventManager->StartListening(GameEvent_AD_WATCH_BOOSTER_ADDED, this, &AdWatchBoosterIndicator::Refresh);
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &AdWatchBoosterIndicator::Refresh);
  }
}

void AdWatchBoosterIndicator::Start() { Refresh(); }

void AdWatchBoosterIndicator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

void AdWatchBoosterIndicator::Refresh() {
  eng::GameObject* o = target ? target : &gameObject();
  // Without a boost manager the booster counts as not owned, so the mark is hidden.
  o->SetActive(boostManager && boostManager->AdWatchBooster == 1);
}

AdWatchBoosterIndicator& AdWatchBoosterIndicator::CreateObject(eng::GameObject& parent, eng::Vector2 position) {
  auto& image = AddImage(parent, "AdWatchBoosterIndicator", {40, 40}, position, "emoji:1f3ac");
  image.preserveAspect = true;
  return image.gameObject().AddComponent<AdWatchBoosterIndicator>();
}

}  // namespace qm
