/*
 * Plays a series of scale pulses on its object when ANIMATE_COINS arrives, starting over if one is
 * still running. The tween has the component as its target, which lets both the restart and
 * OnDestroy find and kill it.
 */
#include "game/economy/CoinsImdicatorAnimator.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void CoinsImdicatorAnimator::Start() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
  // The flag keeps a repeated Start from registering the handler twice.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_ANIMATE_COINS, this, &CoinsImdicatorAnimator::OnAnimateCoins);
    listening_ = true;
  }
}

void CoinsImdicatorAnimator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  engine().tweens().Kill(this);
}

void CoinsImdicatorAnimator::OnAnimateCoins() {
  // A pulse still running ends on scale 1 first, so pulses never drift.
  engine().tweens().Kill(this, true);
  eng::GameObject* o = &gameObject();
  o->transform.localScale = {1, 1, 1};
  // Each yoyo loop is one direction, so 10 pulses take 20 loops, about 1.4 s, and the even count
  // ends on scale 1.
  engine()
      .tweens()
      .To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; },
          PULSE_SCALE, HALF_PULSE_TIME)
      .SetLoops(PULSES * 2, eng::LoopType::Yoyo)
      .SetTarget(this);
}

}  // namespace qm
