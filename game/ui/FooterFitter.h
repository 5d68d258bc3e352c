#pragma once
// Keeps the main screen's footer just above the bottom of the safe area (the
// home indicator or the navigation bar), raised by the element shop's offset
// while the shop is open and by the banner's height while a banner is shown.
// It fits when created, when the screen changes and when the banner space
// changes, gliding there in 0.3 s.
#include <functional>

#include "engine/core/Object.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

namespace qm {

class EventManager;
class AdProvider;

class FooterFitter : public eng::Component {
 public:
  static constexpr float FIT_TIME = 0.3f;
  static constexpr float SHOP_OFFSET = 560;

  bool useBannerOffset = false;
  eng::RectTransform* rectTransform = nullptr;         // the footer (its own when not set)
  eng::Canvas* m_mainCanvas = nullptr;                 // the footer's canvas when not set
  eng::RectTransform* m_canvasRectTransform = nullptr;
  float shopOffset = 0;
  eng::Component* rectMask = nullptr;  // optional clipping of the footer, off while the shop is open
  EventManager* eventManager = nullptr;
  AdProvider* adProvider = nullptr;
  // The banner's height in screen pixels (none: no banner room).
  std::function<float()> bannerHeight;
  // In the no-ads state the footer never keeps banner room.
  bool noAdsMode = false;

  void Awake() override;
  void OnDestroy() override;

  void Fit();
  // Where the footer glides to: its anchored y in canvas units.
  float TargetY() const;
  void ShopOpen();
  void ShopClose();

 private:
  void OnBannerShown();
  void OnBannerHidden();
  bool listening_ = false;
};

}  // namespace qm
