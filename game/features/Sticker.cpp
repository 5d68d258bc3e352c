/*
 * Hangs a hidden label pill on a button and hands back both parts, so that the caller decides when
 * it shows.
 */
#include "game/features/Sticker.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

Sticker AddSticker(eng::GameObject& button, const std::string& labelKey) {
  auto* parentRect = button.GetComponent<eng::RectTransform>();
  const eng::Vector2 size = parentRect ? parentRect->sizeDelta : eng::Vector2{100, 100};
  // A button of 100 by 100 gives the offset (50 - 18, 50 - 8) = (32, 42).
  eng::Image& pill = AddImage(button, "sticker", {64, 30}, {size.x * 0.5f - 18, size.y * 0.5f - 8},
                              "sprites/ui/side/sticker");
  // Neither pill nor label takes taps, so they reach the button.
  pill.raycastTarget = false;
  eng::Text& label = AddText(pill.gameObject(), "label", {60, 26}, {0, 1}, labelKey, 17);
  label.bold = true;
  label.raycastTarget = false;
  pill.gameObject().SetActive(false);
  return {&pill.gameObject(), &label};
}

}  // namespace qm
