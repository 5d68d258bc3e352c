/*
 * Swaps an image's sprite when the screen is resized: Awake finds the image and the event manager
 * and subscribes Apply, which picks the sprite by the current orientation.
 */
#include "game/ui/ReplaceSpriteOnOrientationChange.h"

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void ReplaceSpriteOnOrientationChange::Awake() {
  if (!image) image = gameObject().GetComponent<eng::Image>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  // The flag keeps a repeated Awake from subscribing twice, and tells OnDestroy whether there is
  // anything to unsubscribe.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &ReplaceSpriteOnOrientationChange::Apply);
    listening_ = true;
  }
}

void ReplaceSpriteOnOrientationChange::OnDestroy() {
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void ReplaceSpriteOnOrientationChange::Apply() {
  if (!image) return;
  image->sprite = IsLandscape(engine().screen) ? horizontalSprite : verticalSprite;
}

}  // namespace qm
