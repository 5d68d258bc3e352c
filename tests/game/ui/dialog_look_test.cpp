// The dialog buttons' faces: the palette colour nearest to what a dialog asks
// for, a face that sinks while held (its label with it) and a grey one while
// the button cannot be used.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ButtonFace.h"
#include "game/ui/DialogBuilder.h"
#include "tests/game/ui/main_screen_fixture.h"

namespace qm {
namespace {

using qm::testing::MainScreenParts;

TEST(ButtonStyleTest, FaceColoursTakeTheNearestPaletteStyle) {
  struct Case {
    eng::Color face;
    ButtonStyle style;
  } cases[] = {
      {{0.36f, 0.72f, 0.33f, 1}, ButtonStyle::Green},   // the builder's default
      {{0.36f, 0.62f, 0.86f, 1}, ButtonStyle::Blue},    // claim / take of the reward dialogs
      {{0.93f, 0.71f, 0.20f, 1}, ButtonStyle::Orange},  // coins
      {{0.94f, 0.32f, 0.29f, 1}, ButtonStyle::Red},
      {{0.66f, 0.72f, 0.82f, 1}, ButtonStyle::Grey},    // a waiting button
      {{0.5f, 0.5f, 0.5f, 1}, ButtonStyle::Grey},
  };
  for (const Case& c : cases) EXPECT_EQ(ButtonStyleFor(c.face), c.style) << c.face.r << "," << c.face.g << "," << c.face.b;
  EXPECT_EQ(ButtonSprite(ButtonStyle::Blue), "sprites/ui/dialog/button_blue");
  EXPECT_EQ(ButtonSprite(ButtonStyle::Blue, true), "sprites/ui/dialog/button_blue_pressed");
}

TEST_F(MainScreenParts, ADialogButtonSinksWhileHeldAndGreysWhileItCannotBeUsed) {
  eng::Button* button = nullptr;
  Build([&](eng::GameObject& c) { button = &AddButton(c, "btnX2", {240, 100}, {}, "claim"); });
  auto* face = button->gameObject().GetComponent<ButtonFace>();
  ASSERT_NE(face, nullptr);
  auto* image = button->gameObject().GetComponent<eng::Image>();
  auto* label = button->gameObject().FindChild("label")->GetComponent<eng::RectTransform>();
  auto* text = label->gameObject().GetComponent<eng::Text>();
  EXPECT_GT(text->outlineWidth, 0);  // white with a dark edge
  EXPECT_FLOAT_EQ(text->color.r, 1);
  const float restY = label->anchoredPosition.y;
  Frames(1);
  EXPECT_EQ(image->sprite, "sprites/ui/dialog/button_green");
  eng::Vector2 at = Centre(button->gameObject());
  Press(at);
  Frames(1);
  EXPECT_EQ(face->state(), ButtonFace::State::Held);
  EXPECT_EQ(image->sprite, "sprites/ui/dialog/button_green_pressed");
  EXPECT_LT(label->anchoredPosition.y, restY);
  Release(at);
  Frames(1);
  EXPECT_EQ(image->sprite, "sprites/ui/dialog/button_green");
  EXPECT_FLOAT_EQ(label->anchoredPosition.y, restY);
  button->interactable = false;
  Frames(1);
  EXPECT_EQ(image->sprite, ButtonFace::DISABLED_SPRITE);
  button->interactable = true;
  Frames(1);
  EXPECT_EQ(image->sprite, "sprites/ui/dialog/button_green");
}

}  // namespace
}  // namespace qm
