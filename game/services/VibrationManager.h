#pragma once
// The haptic front: passes haptic requests to the device's haptics while the
// vibration switch is on. Without device haptics (a desktop) a request is a
// trace line naming its kind. The switch is saved by the save store when toggled.
#include "engine/haptics/Haptics.h"
#include "game/core/EventManager.h"

namespace qm {

using HapticTypes = eng::HapticKind;

class VibrationManager {
 public:
  // `haptics` may be null: requests are only traced.
  VibrationManager(qm::EventManager* eventManager, eng::IHaptics* haptics);

  bool enabled = false;  // vibration on
  qm::EventManager* eventManager;

  // Prepares the device's haptics; false when it has none.
  bool Init();
  // Plays the kind when vibration is on.
  void Haptic(HapticTypes kind);
  // A kind by its stored number (0..7); other numbers are logged and ignored.
  void Haptic(int kind);
  // Flips `enabled` and raises GameEvent_OPTIONS_VIBRATION_TOGGLE.
  void ToggleEnabled();

  // Requests that reached the device (or the trace).
  int sent() const { return sent_; }

 private:
  eng::IHaptics* haptics_;
  int sent_ = 0;
};

}  // namespace qm
