#pragma once
// The foam of light behind the wheel of fortune (the picture this sits on):
// while the wheel turns it spins with it, faster and a little larger the faster
// the wheel goes, and it rests, still and at its own size, once the wheel stops.
// It listens for the wheel only while its dialog is shown.
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace qm {

class EventManager;

class FoamRotationSpeeder : public eng::Component {
 public:
  static constexpr float MIN_SPEED = 1.0f;
  static constexpr float MAX_SPEED = 3.0f;
  static constexpr float SPEED_PER_RADIAN = 0.5f;  // speed per radian per second of the wheel
  static constexpr float SCALE_PER_SPEED = 0.03f;
  static constexpr float STILL_BELOW = 0.1f;  // radians per second: slower keeps the last speed
  static constexpr float TURN_AT_SPEED_ONE = 40.0f;  // degrees per second the foam turns at speed 1
  static constexpr const char* STATE_ROTATE = "rotate";
  static constexpr const char* TRIGGER_END = "end";

  eng::Transform* rotator = nullptr;  // the wheel whose turning is measured
  EventManager* eventManager = nullptr;

  float angularVelocity = 0;   // radians per second, last frame
  float previousRotation = 0;  // the rotator's rotation last frame, degrees
  bool m_isRotating = false;
  float speed = MIN_SPEED;
  std::string state;  // "rotate" while the wheel turns, "end" once it stopped

  // The speed for a wheel turning at `radiansPerSecond`, or none when it is too
  // slow to count (the speed then stays as it was).
  static std::optional<float> SpeedFor(float radiansPerSecond);
  static float ScaleFor(float speed) { return 1.0f + SCALE_PER_SPEED * speed; }
  // The turn between two rotations in degrees, the short way round, as radians.
  static float TurnRadians(float fromDegrees, float toDegrees);

  float Scale() const;
  bool Listening() const { return listening_; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnStartRotation();
  void OnSpinComplete();

 private:
  void SetScale(float s);
  void Listen(bool on);
  bool listening_ = false;
};

}  // namespace qm
