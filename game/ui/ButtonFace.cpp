/*
 * Picks button pictures by colour and swaps them as the button's state changes. LateUpdate
 * compares the state now with the one last shown and calls Refresh on a difference; Refresh sets
 * the picture and moves the label from the rest height that Awake recorded.
 */
#include "game/ui/ButtonFace.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace qm {

ButtonStyle ButtonStyleFor(const eng::Color& c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Washed-out colours (little saturation) are the grey of a button at rest.
  if (hi <= 0 || (hi - lo) / hi < 0.25f) return ButtonStyle::Grey;
  if (c.b >= hi - 1e-4f) return ButtonStyle::Blue;
  // Yellow tones count as orange: red 0.9 with green 1.0 passes the 0.85 limit, red 0.3 with green
  // 0.8 stays green.
  if (c.g >= hi - 1e-4f) return c.r > c.g * 0.85f ? ButtonStyle::Orange : ButtonStyle::Green;
  // Red leads: orange when green is well up, else red.
  return c.g > c.r * 0.4f ? ButtonStyle::Orange : ButtonStyle::Red;
}

std::string ButtonSprite(ButtonStyle style, bool pressed) {
  const char* name = "green";
  switch (style) {
    case ButtonStyle::Green: name = "green"; break;
    case ButtonStyle::Blue: name = "blue"; break;
    case ButtonStyle::Orange: name = "orange"; break;
    case ButtonStyle::Red: name = "red"; break;
    case ButtonStyle::Grey: return ButtonFace::DISABLED_SPRITE;
  }
  return std::string("sprites/ui/dialog/button_") + name + (pressed ? "_pressed" : "");
}

void ButtonFace::Awake() {
  if (!button) button = gameObject().GetComponent<eng::Button>();
  if (!image) image = gameObject().GetComponent<eng::Image>();
  // The label must be set before Awake, or its rest height stays 0.
  if (label) labelRestY_ = label->anchoredPosition.y;
  Refresh();
}

ButtonFace::State ButtonFace::StateNow() const {
  // Tested first, so a button locked while held turns grey at once.
  if (button && !button->interactable) return State::Disabled;
  if (button && button->IsPressed()) return State::Held;
  return State::Rest;
}

// Asked every frame by thirty-odd buttons: the look is only put together again
// when the state moved.
void ButtonFace::LateUpdate() {
  if (!shown_ || StateNow() != state_) Refresh();
}

void ButtonFace::Refresh() {
  const State now = StateNow();
  // New sprite names therefore show only at the next change of state.
  if (shown_ && now == state_) return;
  shown_ = true;
  state_ = now;
  if (image) {
    const std::string& sprite = now == State::Held ? pressedSprite : now == State::Disabled ? disabledSprite
                                                                                            : normalSprite;
    if (!sprite.empty()) image->sprite = sprite;
  }
  if (label) {
    float h = 0;
    if (auto* rt = gameObject().GetComponent<eng::RectTransform>()) h = rt->sizeDelta.y;
    // Measured from the rest height, so presses never add up: a button 100 high drops its label by
    // 7.
    label->anchoredPosition.SetY(labelRestY_ - (now == State::Held ? h * PRESS_DROP : 0));
  }
}

}  // namespace qm
