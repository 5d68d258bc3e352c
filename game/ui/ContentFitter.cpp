/*
 * Adjusts a UI rectangle to the screen according to its mode: shifted below the top inset,
 * anchored within the safe area or scaled. Awake finds what was not assigned, records the original
 * anchors, subscribes to the resize and banner events and fits once; each event then leads back to
 * Fit.
 */
#include "game/ui/ContentFitter.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/MainScreenLayout.h"

namespace qm {

void ContentFitter::Awake() {
  if (!rectTransform) rectTransform = gameObject().GetComponent<eng::RectTransform>();
  if (!canvas && rectTransform) canvas = rectTransform->GetCanvas();
  if (safeAreaTransform) {
    // Every fit starts from these recorded anchors, so repeated resizes do not shrink the area
    // further.
    safeAreaTransform_anchorMin = safeAreaTransform->anchorMin;
    safeAreaTransform_anchorMax = safeAreaTransform->anchorMax;
  }
  if (!eventManager)
    if (auto* registry = GlobalDataManager::Of(engine())) eventManager = registry->EventManager();
  if (eventManager) {
    eventManager->StartListening(GameEvent_SCREEN_RESIZED, this, &ContentFitter::Fit);
    eventManager->StartListening(GameEvent_BANNER_SHOWN, this, &ContentFitter::OnBannerShown);
    eventManager->StartListening(GameEvent_BANNER_HIDDEN, this, &ContentFitter::OnBannerHidden);
    listening_ = true;
  }
  Fit();
}

void ContentFitter::OnDestroy() {
  // The event manager was given this pointer and must not call it once the component is gone.
  if (listening_ && eventManager) eventManager->StopAllOf(this);
  listening_ = false;
}

void ContentFitter::OnBannerShown() {
  useBannerOffset = true;
  Fit();
}

void ContentFitter::OnBannerHidden() {
  useBannerOffset = false;
  Fit();
}

void ContentFitter::Fit() {
  // With onlyOne, later resizes and banner changes are ignored. The early returns in SAFE_AREA
  // leave isFit unset, so a later event can still do the first fit.
  if (onlyOne && isFit) return;
  const eng::Screen& screen = engine().screen;
  switch (mode) {
    case MODE::TOP:
      if (rectTransform) rectTransform->anchoredPosition.SetY(-SafeInsetsIn(screen, canvas).top);
      break;
    case MODE::BOTTOM:
      break;
    case MODE::SAFE_AREA: {
      if (!safeAreaTransform) return;
      float H = float(screen.height);
      if (H <= 0) return;
      SafeInsets in = SafeInsetsPx(screen);
      float bottom = in.bottom;
      if (useBannerOffset && bannerHeight) {
        // Asked again at each fit and added to the pixel inset; a height that is not finite or not
        // positive counts as no banner.
        float banner = bannerHeight();
        if (std::isfinite(banner) && banner > 0) bottom += banner;
      }
      // Pixels become a fraction of the screen height: an inset of 60 plus a banner of 140 on a
      // height of 2000 raises the bottom anchor by 0.1.
      safeAreaTransform->anchorMin = {safeAreaTransform_anchorMin.x, safeAreaTransform_anchorMin.y + bottom / H};
      safeAreaTransform->anchorMax = {safeAreaTransform_anchorMax.x, safeAreaTransform_anchorMax.y - in.top / H};
      break;
    }
    case MODE::SCALE: {
      if (!rectTransform || IsLandscape(screen) || screen.width <= 0) break;
      int q = screen.height / screen.width;
      if (q > 1) {
        float s = 1.77f / float(q);
        rectTransform->gameObject().transform.localScale = {s, s, s};
      }
      break;
    }
  }
  isFit = true;
}

}  // namespace qm
