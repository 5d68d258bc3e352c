#pragma once
// The income multiplier badge of the main screen: "x" and TotalMultiplier when
// it is above 1, with the countdown of a running temporary multiplier
// ("05m 12s", or "01H 05m 12s" past an hour) and its glow.
#include "engine/core/Object.h"

namespace eng {
class Text;
}

namespace qm {

class BoostManager;
class EventManager;

class MultiplierIndicator : public eng::Component {
 public:
  // Designer-set; groupTimer and fx may be missing.
  eng::GameObject* container = nullptr;
  eng::Text* multiplierLabel = nullptr;
  eng::Text* temporaryMultiplierTimerLabel = nullptr;
  eng::GameObject* bgMultiplier = nullptr;  // shown for a constant multiplier alone
  eng::GameObject* groupTimer = nullptr;
  eng::GameObject* fx = nullptr;

  EventManager* eventManager = nullptr;
  BoostManager* boostManager = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Refresh();

  static MultiplierIndicator& CreateObject(eng::GameObject& parent, eng::Vector2 position);

 private:
  void OnActivated();
  void OnDeactivated();
  bool Runs() const;
};

}  // namespace qm
