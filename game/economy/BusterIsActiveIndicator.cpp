/*
 * Shakes its own object's scale when BUSTER_IS_ACTIVE arrives and no shake is running. The
 * punching flag goes up before the tween starts and comes down in the tween's kill callback, and
 * the tween carries the component as its target so that OnDestroy can stop it.
 */
#include "game/economy/BusterIsActiveIndicator.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Widgets.h"
#include "game/ui/DialogBuilder.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void BusterIsActiveIndicator::Start() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
  if (eventManager)
    eventManager->StartListening(GameEvent_BUSTER_IS_ACTIVE, this, &BusterIsActiveIndicator::OnBusterIsActive);
}

void BusterIsActiveIndicator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  // The tween's callbacks hold pointers to this component and its object, so it must not outlive
  // them.
  engine().tweens().Kill(this);
}

void BusterIsActiveIndicator::OnBusterIsActive() {
  // A second punch started now would read a scale already displaced by the first.
  if (punching) return;
  punching = true;
  eng::GameObject* o = &gameObject();
  engine()
      .tweens()
      .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 v) { o->transform.localScale = v; },
             eng::Vector3{0.3f, 0.3f, 0.3f}, 1.0f, 5, 0.3f)
      .SetTarget(this)
      .OnKill([this] { punching = false; });
}

BusterIsActiveIndicator& BusterIsActiveIndicator::CreateObject(eng::GameObject& parent, eng::Vector2 position) {
  auto& image = AddImage(parent, "BusterIsActiveIndicator", {44, 44}, position, "emoji:26a1");
  image.preserveAspect = true;
  return image.gameObject().AddComponent<BusterIsActiveIndicator>();
}

}  // namespace qm
