/*
 * Turns polled key state into callbacks and offers the pointer test that the mouse triggers share.
 */
#include "game/services/HotKey.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace qm {

bool PointerOverObject(const eng::Component& trigger, const std::function<bool(eng::Vector2)>& hitTest,
                       eng::Vector2 screenPx) {
  if (hitTest) return hitTest(screenPx);
  auto* collider = trigger.gameObject().GetComponent<eng::Collider2D>();
  if (!collider) return true;
  // A disabled collider rejects the pointer, unlike a missing one, which accepts it.
  if (!collider->IsActiveAndEnabled()) return false;
  eng::Engine& engine = trigger.engine();
  eng::Camera* cam = engine.MainCamera();
  if (!cam) return false;
  return collider->Contains(cam->ScreenToWorld(screenPx, engine.screen));
}

void HotKey::Update() {
  const eng::Input& input = engine().input;
  // On the frame of the press, OnKeyDown listeners run before OnKey listeners.
  if (input.GetKeyDown(_key)) OnKeyDown.Invoke();
  if (input.GetKey(_key)) OnKey.Invoke();
}

}  // namespace qm
