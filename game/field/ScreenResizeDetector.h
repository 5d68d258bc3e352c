#pragma once
// Turns the engine's screen-change notice (size, orientation or safe area) into
// GameEvent_SCREEN_RESIZED on the game's bus. It takes the engine's one hook
// while it lives and hands back whatever hook was there before.
#include <functional>

#include "engine/core/Object.h"

namespace qm {

class EventManager;

class ScreenResizeDetector : public eng::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  void Bind(EventManager* events) { eventManager_ = events; }

 private:
  void OnScreenChanged();
  EventManager* eventManager_ = nullptr;
  std::function<void()> previous_;
  bool hooked_ = false;
};

}  // namespace qm
