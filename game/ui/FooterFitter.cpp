/*
 * Glides the footer to a height made up of the safe area's bottom inset, the shop's offset and the
 * banner's height. The events and the shop calls only change the inputs; TargetY adds them up
 * afresh and Fit starts the glide, so no height is accumulated from one change to the next.
 */
#include "game/ui/FooterFitter.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void FooterFitter::Awake() {
  // The order matters: the canvas is found through the rect, and the canvas's rect through the
  // canvas. References already set are kept.
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!m_mainCanvas && rectTransform) m_mainCanvas = rectTransform->GetCanvas();
  if (!m_canvasRectTransform && m_mainCanvas)
    m_canvasRectTransform = m_mainCanvas->gameObject().GetComponent<eng::RectTransform>();
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager) {
    eventManager->StartListening(GameEvent_BANNER_SHOWN, this, &FooterFitter::OnBannerShown);
    eventManager->StartListening(GameEvent_BANNER_HIDDEN, this, &FooterFitter::OnBannerHidden);
    // The safe area moves with the orientation, so the footer follows every screen change.
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &FooterFitter::Fit);
    listening_ = true;
  }
  useBannerOffset = false;
  Fit();
}

void FooterFitter::OnDestroy() {
  // The glide's lambdas hold a raw pointer to the rect, so it is stopped here.
  engine().tweens().Kill(this);
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

float FooterFitter::TargetY() const {
  const eng::Screen& screen = engine().screen;
  float k = CanvasScale(m_mainCanvas);
  float y = SafeInsetsIn(screen, m_mainCanvas).bottom + shopOffset;
  if (useBannerOffset && !noAdsMode && bannerHeight) {
    float banner = bannerHeight();
    // Banner pixels are divided by the canvas scale to get canvas units: with a scale of 1.5, a
    // 150-pixel banner adds 100, and over an inset of 40 the result is 140. Zero, negative and
    // non-finite heights add nothing.
    if (std::isfinite(banner) && banner > 0) y += banner / k;  // canvas height / screen height x banner pixels
  }
  return y;
}

void FooterFitter::Fit() {
  if (!rectTransform) return;
  eng::RectTransform* rt = rectTransform;
  // The side insets are applied at once; only the height glides.
  KeepClearOfSides(*rt, SafeInsetsIn(engine().screen, m_mainCanvas));
  float target = TargetY();
  auto& tweens = engine().tweens();
  // The old glide is dropped first so that two don't pull at the same y. The new one starts from
  // the current y, so the footer doesn't jump.
  tweens.Kill(this);
  tweens.To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); }, target, FIT_TIME)
      .SetTarget(this)
      .SetUpdate(eng::TimeKind::Real);
}

// Sets the offset without calling Fit, so the footer's height changes at the next Fit.
void FooterFitter::ShopOpen() {
  shopOffset = SHOP_OFFSET;
  if (rectMask) rectMask->SetEnabled(false);
}

void FooterFitter::ShopClose() {
  shopOffset = 0;
  if (rectMask) rectMask->SetEnabled(true);
}

void FooterFitter::OnBannerShown() {
  useBannerOffset = true;
  Fit();
}

void FooterFitter::OnBannerHidden() {
  useBannerOffset = false;
  Fit();
}

}  // namespace qm
