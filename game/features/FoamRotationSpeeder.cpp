/*
 * Measures how fast the wheel turns and spins and scales the foam to match. Update subscribes or
 * unsubscribes as the canvases go on and off, and the two wheel events switch m_isRotating,
 * without which Update moves nothing. The wheel's speed comes from the difference between
 * rotations in successive frames.
 */
#include "game/features/FoamRotationSpeeder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// The sign is dropped, so both directions give the same speed. At 4 radians per second the result
// is 2; at 1 it would be 0.5 and is raised to MIN_SPEED.
std::optional<float> FoamRotationSpeeder::SpeedFor(float radiansPerSecond) {
  const float s = std::fabs(radiansPerSecond);
  if (!(s > STILL_BELOW)) return std::nullopt;  // also refuses NaN
  return std::clamp(s * SPEED_PER_RADIAN, MIN_SPEED, MAX_SPEED);
}

float FoamRotationSpeeder::TurnRadians(float fromDegrees, float toDegrees) {
  // fmod leaves less than a full turn either way, so one correction is enough: from 350 to 10
  // gives -340, then +20 degrees, about 0.35 radians.
  float d = std::fmod(toDegrees - fromDegrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d * kPi / 180.0f;
}

float FoamRotationSpeeder::Scale() const { return gameObject().transform.localScale.x; }

void FoamRotationSpeeder::SetScale(float s) {
  eng::Transform& t = gameObject().transform;
  t.localScale = {s, s, s};
}

void FoamRotationSpeeder::Awake() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
}

void FoamRotationSpeeder::Listen(bool on) {
  // Update calls this each frame, so an unchanged state must return before it subscribes again.
  if (on == listening_) return;
  listening_ = on;
  if (!eventManager) return;
  if (!on) {
    eventManager->StopAllOf(this);
    return;
  }
  eventManager->StartListening(GameEvent_WHEEL_FORTUNE_START_ROTATION, this, &FoamRotationSpeeder::OnStartRotation);
  eventManager->StartListening(GameEvent_WHEEL_FORTUNE_SPIN_COMPLETE, this, &FoamRotationSpeeder::OnSpinComplete);
  // Starts from rest, whatever state was left when listening last stopped.
  OnSpinComplete();
}

void FoamRotationSpeeder::OnDisable() { Listen(false); }

void FoamRotationSpeeder::OnDestroy() { Listen(false); }

void FoamRotationSpeeder::OnStartRotation() {
  speed = MIN_SPEED;
  state = STATE_ROTATE;
  SetScale(1);
  angularVelocity = 0;
  if (rotator) previousRotation = rotator->localRotation;
  m_isRotating = true;
}

void FoamRotationSpeeder::OnSpinComplete() {
  speed = MIN_SPEED;
  state = TRIGGER_END;
  SetScale(1);
  angularVelocity = 0;
  m_isRotating = false;
}

void FoamRotationSpeeder::Update() {
  Listen(eng::CanvasesEnabled(gameObject()));
  if (!m_isRotating) return;  // at rest nothing moves
  const float dt = static_cast<float>(engine().time.DeltaTime());
  const float now = rotator ? rotator->localRotation : previousRotation;
  const float turn = TurnRadians(previousRotation, now);
  // Stored before the dt check, so a turn made in a skipped frame is not charged to the next one.
  previousRotation = now;
  if (!(dt > 0)) return;  // a paused or odd frame measures nothing
  angularVelocity = turn / dt;
  if (std::optional<float> s = SpeedFor(angularVelocity)) {
    speed = *s;
    SetScale(ScaleFor(speed));
  }
  eng::Transform& t = gameObject().transform;
  t.localRotation = std::fmod(t.localRotation + TURN_AT_SPEED_ONE * speed * dt, 360.0f);
}

}  // namespace qm
