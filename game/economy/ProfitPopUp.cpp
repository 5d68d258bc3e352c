/*
 * Moves and fades a floating income label by its age. Show stores text, icon and start time and
 * has Center lay them out; the overlay callback added in Awake then runs Animate and Draw, in that
 * order, at each drawing. ShowFor is the way in for an element: it reuses one label, so a new
 * payment during a rise starts that rise again from the bottom.
 */
#include "game/economy/ProfitPopUp.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/tween/Ease.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Element.h"

namespace qm {

namespace {
constexpr int kDrawOrder = 40;  // over the world, under the UI
}

void ProfitPopUp::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!resourceManager) resourceManager = r->ResourceManager();
    if (!skinController) skinController = r->SkinController();
  }
  // The default endColor has alpha 0, so Draw returns early until the first Show.
  textColor = iconColor = endColor;
  drawer_ = engine().overlays.Add(
      [this](eng::DrawList& list) {
        Animate();
        Draw(list);
      },
      kDrawOrder);
}

void ProfitPopUp::OnDestroy() {
  // The callback captured `this`, so it must leave the overlay before the object goes.
  if (drawer_) engine().overlays.Remove(drawer_);
  drawer_ = 0;
}

void ProfitPopUp::Center() {
  // The icon and the text side by side, centred together.
  const eng::Camera* cam = engine().MainCamera();
  // Text is measured in pixels, so the world font size is converted to pixels and the width back
  // again. Without a camera 0.01 units per pixel is assumed.
  const float upp = cam ? cam->UnitsPerPixel(engine().screen) : 0.01f;
  const float px = upp > 0 ? fontSize / upp : 32;
  const float textWidth = engine().overlays.MeasureText(text, px).x * upp;
  const float iconWidth = iconSize * iconScale;
  const float x = -(iconWidth * 0.5f + textWidth) * 0.5f;
  iconX = x;
  // Half of each width between the two centres makes the text begin where the icon ends.
  textX = x + iconWidth * 0.5f + textWidth * 0.5f;
}

// Order matters: Center measures the text and icon scale set above it, and Animate needs shownAt_
// and rising_ to put the label at its start.
void ProfitPopUp::Show(ElementType type, double value) {
  gameObject().SetActive(true);
  iconScale = skinController ? 1.f : SMALL_ICON_SCALE;
  iconSprite = resourceManager ? resourceManager->GetResourceIcon(type) : std::string();
  text = DoubleExtension::ToShortenedString(value, engine().loc);
  shownAt_ = engine().time.GameTime();
  rising_ = true;
  Center();
  Animate();
}

void ProfitPopUp::Animate() {
  if (!rising_) return;
  // The look is a function of the label's age in game time: nothing runs for it
  // between drawings, and a paused game holds it where it is.
  const double age = engine().time.GameTime() - shownAt_;
  auto eased = [this](double t) {
    // A `time` of 0 or less counts as finished, which also avoids dividing by zero.
    const float f = time > 0 ? float(std::clamp(t / time, 0.0, 1.0)) : 1.f;
    return eng::Ease(eng::EaseType::OutSine, f);
  };
  gameObject().transform.localPosition = {0, RISE * eased(age), 0};
  // With time = 1 the rise ends at age 1, while the fade runs from 0.5 to 1.5. Before 0.5 the
  // negative argument is clamped to 0, which holds startColor.
  const float fade = eased(age - time * 0.5);
  auto mix = [fade](float a, float b) { return a + (b - a) * fade; };
  textColor = iconColor = {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
                           mix(startColor.a, endColor.a)};
  // Tested after the look is set, so the last pass leaves the label exactly at its end position
  // and endColor.
  if (!(age < time * 1.5)) rising_ = false;
}

float ProfitPopUp::Age() const { return rising_ ? float(engine().time.GameTime() - shownAt_) : -1.f; }

void ProfitPopUp::ShowFor(Element& element, double value) {
  ProfitPopUp* popUp = element.profitPopUp ? element.profitPopUp->GetComponent<ProfitPopUp>() : nullptr;
  if (!popUp) {
    // An element may already have the child object without the component; that object is then used
    // rather than a second one made.
    eng::GameObject& o = element.profitPopUp ? *element.profitPopUp : element.gameObject().CreateChild("profitPopUp");
    element.profitPopUp = &o;
    popUp = &o.AddComponent<ProfitPopUp>();
  }
  popUp->Show(element.Type(), value);
}

void ProfitPopUp::Draw(eng::DrawList& list) const {
  if (!gameObject().activeInHierarchy() || (textColor.a <= 0 && iconColor.a <= 0)) return;
  const eng::Camera* cam = const_cast<eng::Engine&>(engine()).MainCamera();
  if (!cam) return;
  const auto& screen = engine().screen;
  const float upp = cam->UnitsPerPixel(screen);
  if (upp <= 0) return;
  const eng::Vector3 p = gameObject().Position();
  const float iconPx = iconSize * iconScale / upp;
  const float fontPx = fontSize / upp;
  const eng::Vector2 ic = cam->WorldToScreen({p.x + iconX, p.y, p.z}, screen);
  if (!iconSprite.empty() && iconColor.a > 0)
    list.Picture(iconSprite, {ic.x - iconPx * 0.5f, ic.y - iconPx * 0.5f, iconPx, iconPx}, iconColor);
  const eng::Vector2 tc = cam->WorldToScreen({p.x + textX, p.y, p.z}, screen);
  // Measured again at the current scale, so the text stays centred on textX if the camera's zoom
  // has changed since Center ran.
  const eng::Vector2 size = engine().overlays.MeasureText(text, fontPx);
  list.Text(text, {tc.x - size.x * 0.5f, tc.y - fontPx * 0.5f, size.x, fontPx}, fontPx, textColor);
}

}  // namespace qm
