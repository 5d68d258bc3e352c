/*
 * Turns the TIME_WARP_PROCESS event into a burst of scale punches on the object that carries the
 * component; Start subscribes, each event replays the punch, and OnDestroy undoes both.
 */
#include "game/economy/TimeWarpCrystalsAnimator.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"

namespace qm {

void TimeWarpCrystalsAnimator::Start() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
  if (eventManager)
    eventManager->StartListening(GameEvent_TIME_WARP_PROCESS, this, &TimeWarpCrystalsAnimator::OnTimeWarpProcess);
}

void TimeWarpCrystalsAnimator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  engine().tweens().Kill(this);
}

void TimeWarpCrystalsAnimator::OnTimeWarpProcess() { PlayPunch(engine(), gameObject(), this); }

void TimeWarpCrystalsAnimator::PlayPunch(eng::Engine& engine, eng::GameObject& o, const void* target) {
  // A punch still running ends on its start scale first, so the shakes never drift.
  engine.tweens().Kill(target, true);
  // The tween's getter and setter outlive this call, so they hold a copied pointer; `o` must live
  // until the tween ends or is killed through `target`.
  eng::GameObject* p = &o;
  engine.tweens()
      .Punch([p] { return p->transform.localScale; }, [p](eng::Vector3 v) { p->transform.localScale = v; },
             eng::Vector3{PUNCH, PUNCH, PUNCH}, PUNCH_TIME, VIBRATO, ELASTICITY)
      .SetLoops(REPEATS)
      .SetTarget(target);
}

}  // namespace qm
