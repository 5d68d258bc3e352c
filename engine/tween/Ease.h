#pragma once
// Easing curves for tweens: linear, the classic In/Out/InOut families and Flash,
// plus the punch and jump shapes used by the punch and jump tweens. All of them
// are plain functions so that game code and tests can evaluate them directly.
#include <limits>
#include <optional>
#include <string_view>

namespace eng {

enum class EaseType {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  // A blink towards the end value and back, `count` times, ending on the start
  // value (Ease(Flash, 1) == 0).
  Flash,
};

// Marks an ease parameter as "use the customary value".
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticPeriodInOut = 0.45f;
inline constexpr int kFlashCount = 4;
inline constexpr float kFlashStrength = 1.0f;

// Eased progress for t in [0, 1] (t is clamped; NaN counts as 0). Every ease maps
// 0 to exactly 0 and 1 to exactly 1, except Flash, which maps 1 to exactly 0.
// The two parameters mean, by family (kEaseDefault = the customary value):
//   Back:    p1 = overshoot (1.70158).
//   Elastic: p1 = amplitude (1; values below 1 count as 1),
//            p2 = period (0.3 for In/Out, 0.45 for InOut).
//   Flash:   p1 = number of flashes (4; rounded, at least 1),
//            p2 = strength in [-1, 1] (1): positive flashes weaken with time (1 fades the
//            last flash out completely), negative ones grow, 0 keeps them equal.
//   others:  ignored.
float Ease(EaseType type, float t, float p1 = kEaseDefault, float p2 = kEaseDefault);

// The name of an ease as designer data writes it ("OutBounce", "InOutSine", "Linear", "Flash").
std::string_view EaseName(EaseType type);
// Parses a name written by EaseName (case-sensitive); nothing for an unknown name.
std::optional<EaseType> EaseFromName(std::string_view name);

// Offset of a punch at progress t in [0, 1], as a fraction of the punch vector: a
// decaying shake of `vibrato` half-swings (at least 1). The first swing goes
// towards the punch; swings back past the start reach `elasticity` (0..1) of the
// swing before them. Exactly 0 at t <= 0 and t >= 1.
float PunchOffset(float t, int vibrato, float elasticity);

// Height of a jump arc at progress t in [0, 1] as a fraction of the jump height:
// `jumps` parabolic hops (at least 1), each from 0 up to 1 and back down to 0.
// Exactly 0 at t <= 0 and t >= 1.
float JumpArc(float t, int jumps);

}  // namespace eng
