#pragma once
// The look of a dialog button through its states: its face picture while it
// rests, a picture with the face sunk onto its lip while it is held (the label
// sinks with it), and a grey face without a lip while it cannot be used.
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class RectTransform;
}  // namespace eng

namespace qm {

// The dialog buttons' colours, after the game's palette: take, buy, OK
// (green), video or double (blue), coins (orange), danger (red), and the grey
// of a button that cannot be used.
enum class ButtonStyle { Green, Blue, Orange, Red, Grey };

// The style closest to a face colour (a dialog's button colour of old).
ButtonStyle ButtonStyleFor(const eng::Color& face);
// "sprites/ui/dialog/button_green" and the like; `pressed` the held face.
std::string ButtonSprite(ButtonStyle style, bool pressed = false);

class ButtonFace : public eng::Component {
 public:
  static constexpr const char* DISABLED_SPRITE = "sprites/ui/dialog/button_grey";
  // How far the face sinks while held, as a fraction of the button's height.
  static constexpr float PRESS_DROP = 0.07f;

  eng::Button* button = nullptr;  // on the same object when not set
  eng::Image* image = nullptr;
  eng::RectTransform* label = nullptr;  // optional: sinks with the face
  std::string normalSprite, pressedSprite, disabledSprite = DISABLED_SPRITE;

  enum class State { Rest, Held, Disabled };
  State state() const { return state_; }

  void Awake() override;
  void LateUpdate() override;
  // Shows the state the button is in now.
  void Refresh();

 private:
  State StateNow() const;
  State state_ = State::Rest;
  bool shown_ = false;
  float labelRestY_ = 0;
};

}  // namespace qm
