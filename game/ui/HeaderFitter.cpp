/*
 * Holds the header inside the safe area. Awake finds the rectangle and the event manager,
 * subscribes Fit and runs it once; OnDestroy ends both the tween and the subscription. Fit sets
 * the side margins at once and leaves y to a tween that has this component as its target.
 */
#include "game/ui/HeaderFitter.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void HeaderFitter::Awake() {
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &HeaderFitter::Fit);
    listening_ = true;
  }
  Fit();
}

void HeaderFitter::OnDestroy() {
  // The tween's lambdas hold the rectangle by raw pointer, so the tween must not run on after
  // this.
  engine().tweens().Kill(this);
  if (listening_ && eventManager) eventManager->StopListening(GameEvent_SCREEN_RESIZED, this, &HeaderFitter::Fit);
  listening_ = false;
}

float HeaderFitter::TargetY() const {
  if (!rectTransform) return 0;
  return -SafeInsetsIn(engine().screen, rectTransform->GetCanvas()).top;
}

void HeaderFitter::Fit() {
  if (!rectTransform) return;
  eng::RectTransform* rt = rectTransform;
  SafeInsets in = SafeInsetsIn(engine().screen, rt->GetCanvas());
  KeepClearOfSides(*rt, in);
  auto& tweens = engine().tweens();
  // Drops a glide still under way, so two tweens don't write y at once.
  tweens.Kill(this);
  tweens
      .To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); }, -in.top, FIT_TIME)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

}  // namespace qm
