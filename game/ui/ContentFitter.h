#pragma once
// Fits a panel of the main screen to the safe area, in one of four ways: moved
// down below the top inset (TOP), left alone (BOTTOM), its anchors pulled in to
// the safe area (SAFE_AREA), or scaled down on very tall portrait screens
// (SCALE). It fits when created, on every GameEvent_SCREEN_RESIZED and when the
// banner space changes; with `onlyOne` only the first fit happens.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

namespace qm {

class EventManager;
class AdProvider;

class ContentFitter : public eng::Component {
 public:
  enum class MODE : int32_t { TOP = 0, BOTTOM = 1, SAFE_AREA = 2, SCALE = 3 };
  // Designer-set.
  MODE mode = MODE::TOP;
  bool onlyOne = false;
  // State and scene references.
  bool isFit = false;
  eng::RectTransform* rectTransform = nullptr;  // its own when not set
  EventManager* eventManager = nullptr;
  AdProvider* adProvider = nullptr;
  bool useBannerOffset = false;
  eng::RectTransform* safeAreaTransform = nullptr;  // SAFE_AREA: the rectangle whose anchors are fitted
  eng::Vector2 safeAreaTransform_anchorMin;        // its anchors as the scene set them
  eng::Vector2 safeAreaTransform_anchorMax;
  eng::Canvas* canvas = nullptr;
  // The banner's height in screen pixels (none: no banner room).
  std::function<float()> bannerHeight;

  void Awake() override;
  void OnDestroy() override;

  void Fit();

 private:
  void OnBannerShown();
  void OnBannerHidden();
  bool listening_ = false;
};

}  // namespace qm
