#pragma once
// The wait overlay: a full-screen layer with its own canvas and an animated
// wait indicator, shown while the game waits for something outside (an advert
// loading). It is not a dialog and is not queued: GameEvent_WAIT_SCREEN_ENABLE
// shows it, GameEvent_WAIT_SCREEN_DISABLE hides it.
#include "engine/core/Object.h"

namespace eng {
class Canvas;
}

namespace qm {

class ClipAnimator;
class EventManager;

class WaitScreen : public eng::Component {
 public:
  static constexpr const char* APPEAR = "appear";
  static constexpr const char* DISAPPEAR = "disappear";

  eng::GameObject* waitContainer = nullptr;  // holds the animated indicator
  EventManager* eventManager = nullptr;
  eng::Canvas* canvas = nullptr;

  // Looks up the event bus (unless given) and its canvas; starts listening.
  void Awake() override;
  void OnDestroy() override;

  // Canvas on, indicator on, trigger "appear".
  void EnableWait();
  // Trigger "disappear", then Close at once.
  void DisableWait();
  // Raises GameEvent_WAIT_SCREEN_DISABLE.
  void CloseWait();
  // Indicator off, canvas off.
  void Close();

  bool IsShown() const;

  // Builds the overlay object "WaitScreen" at the scene root: its own canvas
  // over every dialog, a dim that takes the touches, and a spinning indicator.
  static WaitScreen& CreateObject(eng::Scene& scene);

 private:
  ClipAnimator* Animator() const;
  bool listening_ = false;
};

}  // namespace qm
