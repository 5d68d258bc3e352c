#pragma once
// A main-screen button that the tutorial can lock: GameEvent_DISABLE_UI_BUTTONS
// makes it not interactable, GameEvent_ENABLE_UI_BUTTONS interactable again.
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

 private:
  bool listening_ = false;
};

}  // namespace qm
