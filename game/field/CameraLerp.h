#pragma once
// Glides the main camera towards a target centre and orthographic size. The
// field drawer sets the target whenever the field, the screen or the shop
// changes; every frame the camera covers a fraction (damp x frame time) of the
// remaining way, and while its size is still changing the camera raises
// GameEvent_CAMERA_RESIZE so the background can fit itself again.
#include "engine/core/Object.h"

namespace eng {
class Camera;
}

namespace qm {

class EventManager;

class CameraLerp : public eng::Component {
 public:
  // Designer-set.
  eng::Vector3 offset;  // added to every smooth target
  float damp = 5;       // follow rate per second
  // World units from its goal within which the camera lands exactly (well below a hundredth of a pixel).
  static constexpr float ARRIVED = 1e-4f;

  // The target.
  eng::Vector3 position;
  float cameraSize = 5;

  // Builds the main camera object "Main Camera" (camera and follower) at the scene root.
  static CameraLerp& CreateObject(eng::Scene& scene);

  void Start() override;
  void Update() override;

  // Glides to `pos` + offset and `size`.
  void SetSmooth(eng::Vector3 pos, float size);
  // Puts the camera exactly at `pos` (no offset) with `size`; both become the target.
  void SetInstant(eng::Vector3 pos, float size);

  // The camera on this object (looked up on first use, so the drawer may call
  // SetInstant before this component has started).
  eng::Camera* camera();
  // Gives the event bus directly (tests); otherwise it comes from the registry.
  void Bind(EventManager* events) { eventManager_ = events; }

  // Sizes equal within a relative 0.000001 (exactly equal for zero).
  static bool SameSize(float a, float b);

 private:
  EventManager* events();
  void RaiseResize();

  eng::Camera* camera_ = nullptr;
  EventManager* eventManager_ = nullptr;
  bool targetSet_ = false;
};

}  // namespace qm
