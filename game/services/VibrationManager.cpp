/*
 * Haptic requests pass the enabled switch before they are counted and played or traced; while it
 * is off they are dropped silently.
 */
#include "game/services/VibrationManager.h"

#include <string>

#include "engine/log/Log.h"

namespace qm {

VibrationManager::VibrationManager(qm::EventManager* events, eng::IHaptics* haptics)
    : eventManager(events), haptics_(haptics) {}

bool VibrationManager::Init() { return haptics_ && haptics_->Init(); }

void VibrationManager::Haptic(HapticTypes kind) {
  if (!enabled) return;
  ++sent_;
  if (haptics_)
    haptics_->Play(kind);
  else
    eng::Log::Trace("VIBRATION MANAGER: haptic " + std::string(eng::HapticKindName(kind)));
}

void VibrationManager::Haptic(int kind) {
  // The range is checked before the cast: 7 goes on, -1 and 8 are logged.
  if (kind < 0 || kind > static_cast<int>(HapticTypes::None)) {
    eng::Log::Error("VIBRATION MANAGER: no haptic kind " + std::to_string(kind));
    return;
  }
  Haptic(static_cast<HapticTypes>(kind));
}

void VibrationManager::ToggleEnabled() {
  enabled = !enabled;
  // The flag flips first, so listeners read the new state.
  if (eventManager) eventManager->TriggerEvent(GameEvent_OPTIONS_VIBRATION_TOGGLE);
}

}  // namespace qm
