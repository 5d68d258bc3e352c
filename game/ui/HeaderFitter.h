#pragma once
// Keeps the main screen's header just below the top of the safe area (under a
// notch or the status bar) and between its left and right edges. It fits when
// created and on every GameEvent_SCREEN_RESIZED, gliding there in 0.01 s.
#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

namespace qm {

class EventManager;
class AdProvider;

class HeaderFitter : public eng::Component {
 public:
  static constexpr float FIT_TIME = 0.01f;

  eng::RectTransform* rectTransform = nullptr;  // the header (its own when not set)
  EventManager* eventManager = nullptr;         // from the registry when not set
  AdProvider* adProvider = nullptr;             // the header keeps no banner room

  void Awake() override;
  void OnDestroy() override;

  void Fit();
  // The anchored y the header glides to: minus the top inset, in canvas units.
  float TargetY() const;

 private:
  bool listening_ = false;
};

}  // namespace qm
