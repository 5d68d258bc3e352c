/*
 * Parks the shop's band out of sight and then tweens it to its resting height, which is worked out
 * again from the safe area on each fit. The fitter owns its tween and its listener, and drops both
 * in OnDestroy.
 */
#include "game/shops/CrystalShopContainer.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

bool CrystalShopContainer::IsOpened = false;

void CrystalShopContainer::Awake() {
  IsOpened = false;  // a scene loaded again in the same process starts closed
  if (auto* rt = gameObject().GetComponent<eng::RectTransform>()) rt->anchoredPosition.SetY(-rt->sizeDelta.y);
}

void CrystalShopContainer::OnDestroy() { IsOpened = false; }

void CrystalShopContainer::Show() { IsOpened = true; }

void CrystalShopFitter::Awake() {
  rect_ = gameObject().GetComponent<eng::RectTransform>();
  canvas_ = rect_ ? rect_->GetCanvas() : nullptr;
  if (auto* r = GlobalDataManager::Of(engine())) events_ = r->EventManager();
  if (events_) events_->StartListening(GameEvent_SCREEN_RESIZED, this, &CrystalShopFitter::Fit);
  Fit();
}

void CrystalShopFitter::OnDestroy() {
  // The tween holds a raw pointer to the band's rect, so it must not outlive this component.
  engine().tweens().Kill(this);
  if (events_) events_->StopAllOf(this);
}

// With a bottom inset of 34 and a shopOffset of 10 the band rests at y = 44.
float CrystalShopFitter::TargetY() const { return SafeInsetsIn(engine().screen, canvas_).bottom + shopOffset; }

void CrystalShopFitter::Fit() {
  if (!rect_) return;
  eng::RectTransform* rt = rect_;
  KeepClearOfSides(*rt, SafeInsetsIn(engine().screen, canvas_));
  auto& tweens = engine().tweens();
  // Two glides would write the same y, so the old one ends before a new one starts.
  tweens.Kill(this);
  tweens.To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); }, TargetY(), FIT_TIME)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

}  // namespace qm
