/*
 * Gives each haptic kind a readable name, and stands in for real vibration by recording each
 * request and tracing it.
 */
#include "engine/haptics/Haptics.h"

#include <string>

#include "engine/log/Log.h"

namespace eng {

std::string_view HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: return "selection";
    case HapticKind::Success: return "success";
    case HapticKind::Warning: return "warning";
    case HapticKind::Failure: return "failure";
    case HapticKind::LightImpact: return "light impact";
    case HapticKind::MediumImpact: return "medium impact";
    case HapticKind::HeavyImpact: return "heavy impact";
    case HapticKind::None: return "none";
  }
  return "unknown";
}

void TraceHaptics::Play(HapticKind kind) {
  // The count and the last kind change even while tracing is off, since that switch only silences
  // the line.
  ++played;
  last = kind;
  Log::Trace("HAPTICS: " + std::string(HapticKindName(kind)));
}

}  // namespace eng
