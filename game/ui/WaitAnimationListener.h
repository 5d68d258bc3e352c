#pragma once
// On the wait indicator: the end of its disappear animation tells the wait
// overlay on the parent object to close.
#include "engine/core/Object.h"

namespace qm {

class WaitScreen;

class WaitAnimationListener : public eng::Component {
 public:
  WaitScreen* parent = nullptr;

  // Finds the WaitScreen on the parent object (unless set); listens to the
  // indicator's animator for the end of "disappear".
  void Awake() override;
  void DidDisappear();
};

}  // namespace qm
