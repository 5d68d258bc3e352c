/*
 * Applies the orientation components throughout the screen's object tree and tells the field
 * drawer how many pixels the header and footer take. The drawer's callback reaches this screen
 * through a shared cell that OnDestroy clears.
 */
#include "game/ui/MainScreen.h"

#include "engine/ui/Canvas.h"
#include "game/ui/EnableOnOrientationChange.h"
#include "game/ui/MainScreenLayout.h"
#include "game/ui/MoveOnOrientationChange.h"
#include "game/ui/ReplaceSpriteOnOrientationChange.h"

namespace qm {

void MainScreen::Start() { ApplyOrientation(); }

void MainScreen::OnDestroy() {
  if (alive_) *alive_ = nullptr;
}

FieldDrawer::ScreenBand MainScreen::ReservedBand(const eng::Screen& screen) const {
  const bool landscape = IsLandscape(screen);
  const float k = CanvasScale(canvas);
  const SafeInsets insets = SafeInsetsPx(screen);
  FieldDrawer::ScreenBand band;
  // In portrait at 1.5 pixels per unit with a 60 pixel top inset, this is 60 + 1.5 * 192 = 348.
  band.top = insets.top + k * (landscape ? HEADER_DEPTH_LANDSCAPE : HEADER_DEPTH_PORTRAIT);
  band.bottom = insets.bottom + k * (landscape ? FOOTER_HEIGHT_LANDSCAPE : FOOTER_HEIGHT_PORTRAIT);
  return band;
}

void MainScreen::ReserveBandOn(FieldDrawer& drawer) {
  if (!alive_) alive_ = std::make_shared<const MainScreen*>(this);
  std::weak_ptr<const MainScreen*> weak = alive_;
  drawer.reservedBand = [weak](const eng::Screen& screen) {
    auto p = weak.lock();
    // The lock fails once the screen's memory is gone; the inner pointer is null from OnDestroy
    // until then. Either way the drawer gets a default band.
    return p && *p ? (*p)->ReservedBand(screen) : FieldDrawer::ScreenBand{};
  };
}

void MainScreen::ApplyOrientation() {
  gameObject().Visit([](eng::GameObject& o) {
    for (auto& c : o.components()) {
      if (auto* m = dynamic_cast<MoveOnOrientationChange*>(c.get())) m->Apply();
      if (auto* r = dynamic_cast<ReplaceSpriteOnOrientationChange*>(c.get())) r->Apply();
    }
  });
  // Shown or hidden last: a hidden object's own components are still placed above.
  gameObject().Visit([](eng::GameObject& o) {
    if (auto* e = o.GetComponent<EnableOnOrientationChange>()) e->Apply();
  });
}

}  // namespace qm
