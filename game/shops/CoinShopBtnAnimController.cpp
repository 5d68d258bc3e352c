/*
 * Counts down in Update and fires the trigger when time is up; with the countdown at 0 initially,
 * the first update already fires it.
 */
#include "game/shops/CoinShopBtnAnimController.h"

#include "engine/core/Engine.h"
#include "game/economy/MyRandom.h"
#include "game/ui/ClipAnimator.h"

namespace qm {

void CoinShopBtnAnimController::Update() {
  countdown -= engine().time.DeltaTime();
  if (countdown > 0) return;
  if (!animator) animator = gameObject().GetComponent<ClipAnimator>();
  if (animator) animator->SetTrigger(TRIGGER);
  countdown = MyRandom::GetRandom(RANDOM_STREAM, int32_t{MIN_WAIT}, int32_t{MAX_WAIT + 1});
}

}  // namespace qm
