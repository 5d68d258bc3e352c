#include "game/field/CameraLerp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

bool CameraLerp::SameSize(float a, float b) {
  float diff = std::fabs(a - b);
  return diff <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

eng::Camera* CameraLerp::camera() {
  if (!camera_) camera_ = gameObject().GetComponent<eng::Camera>();
  return camera_;
}

EventManager* CameraLerp::events() {
  if (!eventManager_)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager_ = registry->EventManager();
  return eventManager_;
}

void CameraLerp::RaiseResize() {
  if (auto* bus = events()) bus->TriggerEvent(GameEvent_CAMERA_RESIZE);
}

CameraLerp& CameraLerp::CreateObject(eng::Scene& scene) {
  eng::GameObject& o = scene.CreateObject("Main Camera");
  o.transform.localPosition = {0, 0, -10};
  o.AddComponent<eng::Camera>();
  return o.AddComponent<CameraLerp>();
}

void CameraLerp::Start() {
  events();
  // Until somebody sets a target the camera stays where the scene put it.
  if (!targetSet_ && camera()) {
    position = gameObject().Position();
    cameraSize = camera_->orthographicSize;
  }
}

void CameraLerp::SetSmooth(eng::Vector3 pos, float size) {
  position = pos + offset;
  cameraSize = size;
  targetSet_ = true;
}

void CameraLerp::SetInstant(eng::Vector3 pos, float size) {
  position = pos;
  cameraSize = size;
  targetSet_ = true;
  gameObject().SetPosition(pos);
  if (eng::Camera* cam = camera()) {
    bool changed = cam->orthographicSize != size;
    cam->orthographicSize = size;
    // A jump changes the view as much as a glide does: the background must refit.
    if (changed) RaiseResize();
  }
}

void CameraLerp::Update() {
  eng::Camera* cam = camera();
  if (!cam) return;
  float t = std::clamp(damp * static_cast<float>(engine().time.DeltaTime()), 0.0f, 1.0f);
  if (t <= 0) return;  // game time stands still: nothing moves
  const eng::Vector3 here = gameObject().Position();
  if (!(here == position)) {
    eng::Vector3 next = eng::Vector3::Lerp(here, position, t);
    // Near enough (far below a pixel) it lands exactly: an endless approach would
    // move the picture by a hair every frame and keep the screen redrawing.
    const eng::Vector3 left = position - next;
    if (std::fabs(left.x) < ARRIVED && std::fabs(left.y) < ARRIVED && std::fabs(left.z) < ARRIVED) next = position;
    gameObject().SetPosition(next);
  }
  float size = cam->orthographicSize;
  if (size == cameraSize) return;
  if (SameSize(size, cameraSize)) {
    // The glide has arrived; drop the rounding residue so it cannot linger.
    cam->orthographicSize = cameraSize;
    return;
  }
  float next = size + (cameraSize - size) * t;
  // Within the tolerance, or when the step is too small to change the number at
  // all, the size lands exactly: float rounding must not leave it a hair short
  // for ever (which would raise the event every frame).
  size = (next == size || SameSize(next, cameraSize)) ? cameraSize : next;
  cam->orthographicSize = size;
  RaiseResize();
}

}  // namespace qm
