// Every dialog of the game, as the main scene builds it, fits inside the safe
// area of each screen the game supports: portrait, landscape, a 4:3 tablet and
// a phone with a notch. The rectangle checked is the panel with all it shows
// (the title plate over its top edge, the close button, every widget).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalDataManager.h"
#include "game/ui/DialogFit.h"
#include "game/ui/MessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

TEST(DialogFitTest, EveryDialogFitsInsideTheSafeAreaOfEveryScreen) {
  struct Size {
    const char* what;
    int w, h;
    eng::Rect safe;  // origin bottom-left
  };
  const Size sizes[] = {
      {"portrait 720x1280", 720, 1280, {0, 0, 720, 1280}},
      {"landscape 1280x720", 1280, 720, {0, 0, 1280, 720}},
      {"tablet 1024x768", 1024, 768, {0, 0, 1024, 768}},
      {"notched phone 1080x2340", 1080, 2340, {0, 102, 1080, 2340 - 102 - 132}},
      {"notched landscape 2340x1080", 2340, 1080, {132, 60, 2340 - 264, 1080 - 60}},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    qmtest::TempDir dir("qm-dialog-fit");
    AppOptions o;
    o.headless = true;
    o.dataDir = (dir.path() / "data").string();
    o.seed = 3;
    eng::Screen screen;
    screen.width = size.w;
    screen.height = size.h;
    screen.safeArea = size.safe;
    Application app(o, std::make_unique<eng::HeadlessBackend>(screen), std::make_unique<eng::ManualWallClock>());
    ASSERT_TRUE(app.Start());
    WindowsManager* windows = GlobalDataManager::Of(app.engine())->WindowsManager();
    ASSERT_NE(windows, nullptr);
    ASSERT_GE(windows->Dialogs().size(), 3u);
    // Safe area in screen pixels, origin top-left as ScreenRect gives them.
    const float left = size.safe.x, right = size.safe.x + size.safe.w;
    const float top = float(size.h) - (size.safe.y + size.safe.h), bottom = float(size.h) - size.safe.y;
    for (MessageBox* dialog : windows->Dialogs()) {
      SCOPED_TRACE(dialog->gameObject().name());
      ASSERT_NE(dialog->canvas, nullptr);
      ASSERT_NE(dialog->window, nullptr);
      dialog->FitToScreen();
      const eng::Rect c = DialogExtent(*dialog->window);  // canvas units
      const eng::Rect px = dialog->canvas->ToScreen(c);
      EXPECT_GE(px.x, left - 0.5f);
      EXPECT_LE(px.x + px.w, right + 0.5f);
      EXPECT_GE(px.y, top - 0.5f);
      EXPECT_LE(px.y + px.h, bottom + 0.5f);
      // At most 92 % of the width and 90 % of the height, and not shrunk for nothing.
      EXPECT_LE(px.w, size.safe.w * DIALOG_MAX_WIDTH + 1);
      EXPECT_LE(px.h, size.safe.h * DIALOG_MAX_HEIGHT + 1);
      // A shrunk dialog reaches as far from the safe area's centre as it may on one side.
      const float cx = (left + right) / 2, cy = (top + bottom) / 2;
      const float reachX = std::max(cx - px.x, px.x + px.w - cx), reachY = std::max(cy - px.y, px.y + px.h - cy);
      if (dialog->canvas->extraScale < 1) {
        EXPECT_TRUE(reachX > size.safe.w * DIALOG_MAX_WIDTH / 2 - 2 || reachY > size.safe.h * DIALOG_MAX_HEIGHT / 2 - 2)
            << "shrunk to " << dialog->canvas->extraScale << " though it would fit";
      }
    }
    app.Quit();
  }
}

}  // namespace
}  // namespace qm
