// The dialogs in the real window, in portrait and landscape: the one-line
// dialog and the level-up dialog open whole inside the screen, drawn with the
// game's framed panel (navy frame, cream content), the gold title plate and the
// red close button inside the frame. The pictures are kept under screenshots/.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/economy/MessageBoxLevelUp.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;

bool IsNavy(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 10 && c.r < 90; }
bool IsCream(Rgb c) { return c.r > 230 && c.g > 220 && c.b > 180 && c.b < 245; }
bool IsGold(Rgb c) { return c.r > 220 && c.g > 150 && c.b < 120; }
bool IsRed(Rgb c) { return c.r > 190 && c.g < 110 && c.b < 110; }

eng::Rect Rect(eng::GameObject &o) { return o.GetComponent<eng::RectTransform>()->ScreenRect(); }

TEST(DialogLookWindowTest, DialogsOpenWholeWithTheirFrameTitlePlateAndCloseButton) {
  struct Size {
    int w, h;
    const char *name;
  };
  for (Size size : {Size{720, 1280, "portrait"}, Size{1280, 720, "landscape"}}) {
    for (int which = 0; which < 2; ++which) {
      const char *dialogName = which == 0 ? "SimpleMessageBox" : "MessageBoxLevelUp";
      SCOPED_TRACE(std::string(size.name) + " " + dialogName);
      qmtest::WindowGame game;
      ASSERT_TRUE(game.Start(size.w, size.h));
      game.Frames(5);
      WindowsManager *windows = game.registry()->WindowsManager();
      MessageBox *dialog = nullptr;
      if (which == 0) {
        auto *simple = windows->Find<SimpleMessageBox>();
        ASSERT_NE(simple, nullptr);
        simple->ShowDialog("No more space on the field!");
        dialog = simple;
      } else {
        windows->Show<MessageBoxLevelUp>();
        dialog = windows->Find<MessageBoxLevelUp>();
      }
      ASSERT_NE(dialog, nullptr);
      game.Frames(60);  // opened, and its pop has settled
      ASSERT_TRUE(dialog->IsOpened());
      ASSERT_TRUE(game.Capture(std::string("dialog_") + dialogName + "_" + size.name));
      eng::GameObject &w = *dialog->window;
      ASSERT_NE(w.FindChild("panel"), nullptr);
      eng::Rect panel = Rect(*w.FindChild("panel"));  // the framed picture
      EXPECT_GE(panel.x, 0);
      EXPECT_GE(panel.y, 0);
      EXPECT_LE(panel.x + panel.w, size.w);
      EXPECT_LE(panel.y + panel.h, size.h);
      // The frame's ring at the middle of its left side, the cream inside it.
      const int midY = int(panel.y + panel.h * 0.6f);
      Rgb ring = game.At(int(panel.x + panel.w * 0.012f), midY);
      EXPECT_TRUE(IsNavy(ring)) << ring.r << "," << ring.g << "," << ring.b;
      Rgb inside = game.At(int(panel.x + panel.w * 0.05f), int(panel.y + panel.h * 0.85f));

      EXPECT_TRUE(IsCream(inside)) << inside.r << "," << inside.g << "," << inside.b;
      // The title plate overlaps the frame's top edge, inside the screen (a
      // plain message has none).
      if (which == 0) {
        EXPECT_FALSE(w.FindChild("titleRibbon")->activeSelf());
      } else {
        eng::Rect ribbon = Rect(*w.FindChild("titleRibbon"));
        EXPECT_LT(ribbon.y, panel.y);
        EXPECT_GT(ribbon.y + ribbon.h, panel.y);
        EXPECT_GE(ribbon.y, 0);
        Rgb plate = game.At(int(ribbon.x + ribbon.w * 0.1f), int(ribbon.y + ribbon.h * 0.5f));
        EXPECT_TRUE(IsGold(plate)) << plate.r << "," << plate.g << "," << plate.b;
      }
      // The close button sits inside the frame's top-right corner.
      eng::Rect close = Rect(*w.FindChild("btnClose"));
      EXPECT_LE(close.x + close.w, panel.x + panel.w + 1);
      EXPECT_GE(close.y, panel.y - 1);
      Rgb red = game.At(int(close.x + close.w * 0.2f), int(close.y + close.h * 0.5f));
      EXPECT_TRUE(IsRed(red)) << red.r << "," << red.g << "," << red.b;
    }
  }
}

}  // namespace
}  // namespace qm
