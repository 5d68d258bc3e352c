/*
 * Keeps a picture attached to the camera scaled to the camera's view. CreateObject builds the
 * child object, Awake subscribes to the two resize events and fits once, and each event then runs
 * Fit from scratch, so no scale builds up between calls. OnDestroy ends the subscriptions.
 */
#include "game/field/Background.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

Background& Background::CreateObject(eng::GameObject& camera) {
  eng::GameObject& o = camera.CreateChild("Background");
  // With a camera at z -10, as CameraLerp builds it, this puts the picture at world z 0.
  o.transform.localPosition = {0, 0, 10};
  auto& sprite = o.AddComponent<eng::SpriteRenderer>();
  sprite.sprite = SPRITE;
  sprite.size = {7.2f, 12.8f};  // the picture's 720 x 1280 at 100 pixels a unit
  sprite.sortingOrder = -1000;
  sprite.backdrop = true;
  auto& background = o.AddComponent<Background>();
  background.fitType = FitType::height;  // cover the view, keeping the picture's shape
  return background;
}

void Background::Awake() {
  if (!eventManager_)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager_ = registry->EventManager();
  if (eventManager_) {
    eventManager_->StartListening(GameEvent_SCREEN_RESIZED, this, &Background::Fit);
    eventManager_->StartListening(GameEvent_CAMERA_RESIZE, this, &Background::Fit);
  }
  Fit();
}

void Background::OnDestroy() {
  if (eventManager_) eventManager_->StopAllOf(this);
}

void Background::Fit() {
  auto& localScale = gameObject().transform.localScale;
  eng::Vector3 scale = localScale;
  scale.x = 1;
  scale.y = 1;
  // Written before the checks below, so an early return leaves the picture at scale 1.
  localScale = scale;
  eng::Camera* cam = engine().MainCamera();
  auto* sprite = gameObject().GetComponent<eng::SpriteRenderer>();
  const eng::Screen& screen = engine().screen;
  if (!cam || !sprite || screen.width <= 0 || screen.height <= 0 || sprite->size.x <= 0 || sprite->size.y <= 0)
    return;
  float H = 2 * cam->orthographicSize;
  float W = H * static_cast<float>(screen.width) / static_cast<float>(screen.height);
  float sy = H / sprite->size.y;
  float sx = W / sprite->size.x;
  switch (fitType) {
    case FitType::width: scale.x = scale.y = std::min(sx, sy); break;
    // The larger factor leaves no gap: with orthographicSize 6.4 on a 960 x 1280 screen, H is 12.8
    // and W is 9.6, so sy is 1, sx is 1.33 and the picture grows by 1.33.
    case FitType::height: scale.x = scale.y = std::max(sx, sy); break;
    case FitType::stretch:
      scale.x = sx;
      scale.y = sy;
      break;
  }
  localScale = scale;
}

}  // namespace qm
