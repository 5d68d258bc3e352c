#pragma once
// A little image near the multiplier badge that shakes when a temporary
// multiplier is refused because one already runs (BUSTER_IS_ACTIVE); a new
// shake waits for the running one to end.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace qm {

class EventManager;

class BusterIsActiveIndicator : public eng::Component {
 public:
  EventManager* eventManager = nullptr;
  bool punching = false;

  void Start() override;
  void OnDestroy() override;
  void OnBusterIsActive();

  // A small picture "BusterIsActiveIndicator" under `parent` (a UI object).
  static BusterIsActiveIndicator& CreateObject(eng::GameObject& parent, eng::Vector2 position);
};

}  // namespace qm
