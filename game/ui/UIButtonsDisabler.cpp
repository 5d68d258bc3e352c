/*
 * Locks and unlocks a button on two bus events, keeping its earlier state in between. Awake
 * subscribes and OnDestroy unsubscribes.
 */
#include "game/ui/UIButtonsDisabler.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void UIButtonsDisabler::Awake() {
  if (!but) but = gameObject().GetComponent<eng::Selectable>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_DISABLE_UI_BUTTONS, this, &UIButtonsDisabler::Lock);
    eventManager->StartListening(GameEvent_ENABLE_UI_BUTTONS, this, &UIButtonsDisabler::Unlock);
    listening_ = true;
  }
}

void UIButtonsDisabler::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void UIButtonsDisabler::Lock() {
  if (!but) return;
  // Only the first of several locks in a row saves the state; a second would save the false set
  // below, and Unlock would then leave the button disabled.
  if (!locked_) wasInteractable_ = but->interactable;
  locked_ = true;
  but->interactable = false;
}

void UIButtonsDisabler::Unlock() {
  // An unlock without a lock before it has no saved state to give back.
  if (!but || !locked_) return;
  locked_ = false;
  // Made usable while locked (its feature opened): it stays usable.
  if (!but->interactable) but->interactable = wasInteractable_;
}

}  // namespace qm
