/*
 * Unlocks the collections' button once the player's level passes 1 and toggles its sticker
 * afterwards. Both components take their managers from the registry and then act on events. The
 * unlocking one does its work once, unsubscribes and disables itself; the sticker one stays
 * subscribed after each event it handles.
 */
#include "game/features/CollectionButtons.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/ExperienceManager.h"

namespace qm {

namespace {
// The pointers come in by reference and are filled only while null, so a manager assigned
// beforehand is kept. Without a registry they stay as they were, hence the null checks in the
// callers.
void Take(eng::Engine& engine, EventManager*& events, ExperienceManager*& experience) {
  auto* r = GlobalDataManager::Of(engine);
  if (!r) return;
  if (!events) events = r->EventManager();
  if (!experience) experience = r->ExperienceManager();
}
}  // namespace

void CollectionBtnHider::Awake() {
  Take(engine(), eventManager, experienceManager);
  if (!eventManager) return;
  eventManager->StartListening(GameEvent_LEVEL_UP, this, &CollectionBtnHider::Refresh);
  eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &CollectionBtnHider::Refresh);
  listening_ = true;
}

void CollectionBtnHider::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void CollectionBtnHider::Refresh() {
  // A missing ExperienceManager counts as locked; the listeners then stay in place for the next
  // event.
  const bool unlocked = experienceManager && experienceManager->Level() > 1;
  for (eng::GameObject* o : toHide)
    if (o) o->SetActive(unlocked);
  if (button) button->interactable = unlocked;
  if (!unlocked) return;
  if (eventManager) {
    // Unsubscribing comes before the trigger, so an event raised in response cannot re-enter
    // Refresh through these listeners.
    eventManager->StopAllOf(this);
    listening_ = false;
    eventManager->TriggerEvent(GameEvent_CRYSTAL_SHOP_AVAILABLE);
  }
  SetEnabled(false);  // done for good
}

void CollectionsBtnStikerActivator::Start() {
  Take(engine(), eventManager, experienceManager);
  if (!eventManager) return;
  eventManager->StartListening(GameEvent_NEW_SKIN_OPENED, ListenerKey::Of(this, "new_skin"), MyEvent::Empty([this] {
                                 if (target && experienceManager && experienceManager->Level() > 1)
                                   target->SetActive(true);
                               }));
  eventManager->StartListening(GameEvent_SKIN_RECEIVED, ListenerKey::Of(this, "received"), MyEvent::Empty([this] {
                                 if (target) target->SetActive(false);
                               }));
}

void CollectionsBtnStikerActivator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

}  // namespace qm
