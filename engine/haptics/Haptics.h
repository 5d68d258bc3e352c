#pragma once
// The device's haptics: short vibration patterns named by kind. Phones feel
// them; the desktop front only traces which kind was asked for.
#include <string_view>

namespace eng {

// The haptic kinds by their stored numbers.
enum class HapticKind : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  None = 7,
};

// "selection", "success", ... ("unknown" for a number outside 0..7).
std::string_view HapticKindName(HapticKind kind);

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  // Prepares the device's haptics; false when it has none.
  virtual bool Init() = 0;
  virtual void Play(HapticKind kind) = 0;
};

// No vibration on a desktop: every request becomes a trace line "HAPTICS: <kind>".
class TraceHaptics final : public IHaptics {
 public:
  bool Init() override { return true; }
  void Play(HapticKind kind) override;
  int played = 0;
  HapticKind last = HapticKind::None;
};

}  // namespace eng
