#pragma once
// Watches the screen every frame and raises GameEvent_SCREEN_RESIZED 0.1 s
// after a frame in which its width, height or orientation differed from the
// frame before (the first frame always differs), so that the components that
// re-fit on the event see the screen settled. A change spread over several
// frames raises one event per frame that changed.
#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace qm {

class EventManager;

class ScreenResizeDetector : public eng::Component {
 public:
  static constexpr double RAISE_DELAY = 0.1;  // seconds of real time

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Bind(EventManager* events) { eventManager_ = events; }

  // What the previous frame saw (negative before the first frame).
  float prevScreenWidth = -1;
  float prevScreenHeight = -1;
  eng::Orientation prevOrientation = eng::Orientation::Portrait;

 private:
  EventManager* eventManager_ = nullptr;
};

}  // namespace qm
