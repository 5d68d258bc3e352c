#pragma once
// A main-screen button that the tutorial can lock: GameEvent_DISABLE_UI_BUTTONS
// makes it not interactable, GameEvent_ENABLE_UI_BUTTONS gives it back the state
// it had before. A button that was not usable then (a footer slot whose feature
// is still locked) stays so; one whose feature opened while the lock lasted
// stays usable.
#include "engine/core/Object.h"

namespace eng {
class Selectable;
}

namespace qm {

class EventManager;

class UIButtonsDisabler : public eng::Component {
 public:
  eng::Selectable* but = nullptr;  // the button on its object when not set
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void Lock();
  void Unlock();
  bool locked() const { return locked_; }

 private:
  bool listening_ = false;
  bool locked_ = false;
  bool wasInteractable_ = true;
};

}  // namespace qm
