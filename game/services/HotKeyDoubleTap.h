#pragma once
// Fires OnDoubleTap when a single touch begins less than `doubleTapThreshold`
// seconds (real time) after the tap remembered before it; a slower tap is
// remembered instead. After a double tap nothing is remembered, so a third quick
// tap begins a new pair.
#include <limits>

#include "game/services/HotKey.h"

namespace qm {

class HotKeyDoubleTap : public eng::Component {
 public:
  float doubleTapThreshold = 0.3f;
  TriggerEvent OnDoubleTap;

  void Update() override;

  // The time of the remembered tap; minus infinity for none (so a first tap just
  // after the start is never taken for the second of a pair).
  double lastTapTime = -std::numeric_limits<double>::infinity();
};

}  // namespace qm
