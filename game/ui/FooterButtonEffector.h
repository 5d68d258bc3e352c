#pragma once
// A footer button that steps aside while the element shop is open: it shrinks
// to 0.7 of its size and, with a `moveTarget`, slides there; an optional image
// fades out and its button is disabled. When the shop closes it grows back and
// returns to `baseTarget` (or where it stood), and the image fades in again.
// The button moves by its local offset, on top of where the layout puts it, so
// a turn of the screen while the shop is open still brings it home; `startPos`
// is that offset at rest, and targets are reached by their pivot on the canvas.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class RectTransform;
}  // namespace eng

namespace qm {

class EventManager;

class FooterButtonEffector : public eng::Component {
 public:
  static constexpr float SHOP_SCALE = 0.7f;
  static constexpr float FADE_OUT_TIME = 0.1f;

  eng::Image* toDisable = nullptr;         // optional
  eng::RectTransform* moveTarget = nullptr;  // optional: where it goes while the shop is open
  eng::RectTransform* baseTarget = nullptr;  // optional: where it returns to
  eng::RectTransform* rectTransform = nullptr;
  eng::Vector2 startPos;
  float startScale = 1;
  float timeAnim = 0.25f;  // designer-set
  eng::Vector2 startPosBannerOff;
  EventManager* eventManager = nullptr;
  bool first = true;  // the shop has not opened yet

  void Start() override;
  void OnDestroy() override;

  void OnShopOpened();
  void OnShopClosed();
  void OnBannerHidden();
  void OnBannerShown() {}

 private:
  void MoveToOffset(eng::Vector2 offset);
  // The local offset that puts the button's pivot on `target`'s pivot.
  eng::Vector2 OffsetFor(const eng::RectTransform& target) const;
  void ScaleTo(float s);
  void FadeTo(float alpha, float time);
  bool listening_ = false;
};

}  // namespace qm
