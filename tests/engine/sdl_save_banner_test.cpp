// The save banner in the real window, portrait and landscape: with the save file
// held by another program for more than a second, a red strip with the reason
// lies across the top of the screen, inside the safe area, over the header.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SaveHealthBanner.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

TEST(SaveBannerScreenTest, TheBannerLiesAcrossTheTopInBothOrientations) {
  struct Case {
    const char* name;
    int w, h;
  };
  for (const Case& c : {Case{"portrait", 720, 1280}, Case{"landscape", 1280, 720}}) {
    SCOPED_TRACE(c.name);
    qmtest::WindowGame game;
    game.dataName = c.name;
    ASSERT_TRUE(game.Start(c.w, c.h));
    game.Frames(2);
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open((game.engine().dataDir + "/prefs.sqlite3").c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 90; ++i) {
      game.prefs().SetInt("tick", i);
      game.Frames(1);
    }
    auto* banner = game.engine().scenes.Current()->FindObjectOfType<SaveHealthBanner>(true);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->Shown());
    ASSERT_TRUE(game.Capture(std::string("save_banner_") + c.name));
    eng::Rect r = banner->panel->GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_GE(r.x, -0.5f);
    EXPECT_LE(r.x + r.w, c.w + 0.5f);
    EXPECT_LT(r.y + r.h, c.h * 0.2f);  // at the top (screen rectangles run top-down)
    EXPECT_GT(r.w, c.w * 0.8f);
    // Its colour where no text is: the strip's red.
    qmtest::Rgb at = game.At(int(r.x + 6), int(r.y + r.h / 2));
    EXPECT_GT(at.r, 120) << int(at.r) << "," << int(at.g) << "," << int(at.b);
    EXPECT_LT(at.g, 70);
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    game.Frames(3);
    EXPECT_FALSE(banner->Shown());
  }
}

}  // namespace
}  // namespace qm
