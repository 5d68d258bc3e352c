// The game in its real window on the offscreen driver: what the player sees
// matches the model. Pixels are sampled where the field view says the cells are.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

using qmtest::Rgb;

class GameScreenTest : public ::testing::Test {
 protected:
  void StartGame(int w, int h) {
    ASSERT_TRUE(game_.Start(w, h));
    registry_ = game_.registry();
    ASSERT_NE(registry_->FieldDrawer(), nullptr);
  }
  // A returning player on an empty saved field: the first run quits at once (saving
  // it), so the first tutorial's overlay is not over the picture.
  void StartReturning(int w, int h) {
    StartGame(w, h);
    Frames(1);
    game_.Quit();
    ASSERT_TRUE(game_.Start(w, h));
    registry_ = game_.registry();
  }
  void Frames(int n) { game_.Frames(n); }
  // One picture per test: the tests run side by side and must not write one file.
  void Capture() {
    ASSERT_TRUE(game_.Capture(std::string("game_screen_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // The colour at a point of the world picture, given in the field view's
  // screen coordinates (origin bottom-left).
  Rgb At(eng::Vector2 bottomUp) const {
    return game_.At(int(bottomUp.x), game_.engine().screen.height - 1 - int(bottomUp.y));
  }
  // A point inside the cell, away from its centre picture (the crown, an element).
  eng::Vector2 InCell(int x, int y, float dx = 0.36f, float dy = -0.3f) const {
    auto* drawer = registry_->FieldDrawer();
    eng::Vector2 c = drawer->CellScreenPosition({x, y, 0});
    eng::Vector2 right = drawer->CellScreenPosition({x + 1, y, 0});
    float cell = right.x - c.x;
    return {c.x + dx * cell, c.y + dy * cell};
  }

  mutable qmtest::WindowGame game_;
  GlobalDataManager* registry_ = nullptr;
};

bool IsGold(Rgb c) { return c.r > 200 && c.g > 120 && c.b < 110; }
bool IsGrass(Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool IsSand(Rgb c) { return c.r > 180 && c.r > c.g && c.g > c.b && c.b > 90; }

TEST_F(GameScreenTest, TheStartFieldShowsNineTilesWithTheGoldTileAtTheCorner) {
  StartReturning(720, 1280);
  Frames(30);
  Capture();
  FieldData* field = registry_->FieldData();
  ASSERT_EQ(field->GetNumberOfCells(), 9);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      Rgb c = At(InCell(x, y));
      if (x == 0 && y == 0) {
        EXPECT_TRUE(IsGold(c)) << "cell 0,0: " << c.r << "," << c.g << "," << c.b;
      } else if ((x + y) % 2 == 1) {
        EXPECT_TRUE(IsGrass(c)) << "cell " << x << "," << y << ": " << c.r << "," << c.g << "," << c.b;
      } else {
        EXPECT_TRUE(IsSand(c)) << "cell " << x << "," << y << ": " << c.r << "," << c.g << "," << c.b;
      }
    }
  // Nothing of the field beyond its third column.
  EXPECT_FALSE(IsSand(At(InCell(3, 0))) || IsGrass(At(InCell(3, 0))));
}

TEST_F(GameScreenTest, ADroppedCrateAppearsOnTheCellTheModelReports) {
  StartReturning(720, 1280);
  Frames(10);
  Capture();
  ASSERT_TRUE(registry_->GameManager()->AddStandartChest(BoxType::CHEST));
  Frames(90);  // the crate falls and lands
  auto busy = registry_->FieldData()->GetBusyCells();
  ASSERT_EQ(busy.size(), 1u);
  eng::Vector3Int cell = busy[0]->position;
  // The crate covers the middle of its cell; every other cell looks as before.
  Rgb before[3][3];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) before[y][x] = At(InCell(x, y, 0.05f, -0.05f));
  Capture();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      Rgb now = At(InCell(x, y, 0.05f, -0.05f));
      int diff = std::abs(now.r - before[y][x].r) + std::abs(now.g - before[y][x].g) + std::abs(now.b - before[y][x].b);
      if (x == cell.x && y == cell.y) {
        EXPECT_GT(diff, 60) << "the crate's cell " << x << "," << y << " did not change";
      } else if (!(x == 0 && y == 0)) {  // the gold tile's crown sparkles
        EXPECT_LT(diff, 40) << "cell " << x << "," << y << " changed";
      }
    }
}

TEST_F(GameScreenTest, LandscapeKeepsHeaderAndFooterInsideTheScreenAndDrawsThem) {
  StartReturning(1280, 720);
  Frames(30);
  Capture();
  eng::Engine& e = game_.engine();
  EXPECT_EQ(e.screen.width, 1280);
  EXPECT_EQ(e.screen.height, 720);
  for (const char* name : {"Header", "Footer", "ChestButton"}) {
    auto found = e.scenes.Current()->FindBySuffix(name);
    ASSERT_FALSE(found.empty()) << name;
    auto* rt = found[0]->GetComponent<eng::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    eng::Rect r = rt->ScreenRect();
    EXPECT_GE(r.x, -0.5f) << name;
    EXPECT_GE(r.y, -0.5f) << name;
    EXPECT_LE(r.x + r.w, 1280.5f) << name;
    EXPECT_LE(r.y + r.h, 720.5f) << name;
  }
  // The chest button is drawn where its rectangle is: its middle is not the sky.
  auto* chest = e.scenes.Current()->FindBySuffix("ChestButton")[0]->GetComponent<eng::RectTransform>();
  eng::Rect r = chest->ScreenRect();
  Rgb mid = At({r.x + r.w / 2, 720 - (r.y + r.h / 2)});
  EXPECT_FALSE(mid.b > mid.r + 30 && mid.b > mid.g) << mid.r << "," << mid.g << "," << mid.b;
}

// The same seeded script makes the same field in the window as headless.
TEST(GameScreenRunTest, TheSameScriptMakesTheSameMergesInTheWindowAsHeadless) {
  qmtest::TempDir dir("qm-same-merges");
  std::string script = (dir.path() / "play.txt").string();
  // A returning player's chest button fills by time (the first run restarts at once).
  std::ofstream(script) << "frames 1\nrestart\nwait 56\ntap 1 0\ntap 0 1\ntap 1 1\ntap 0 2\ntap 2 2\nwait 1\n"
                           "drag 1 0 0 1\nwait 1\ndrag 1 1 0 2\nwait 2\ndump\n";
  auto run = [&](const std::string& mode, const std::string& data) {
    std::string out = (dir.path() / (data + ".out")).string();
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" +
                      (dir.path() / "cache").string() + "' '" + QM_BINARY + "' " + mode + " --seed 11 --data-dir '" +
                      (dir.path() / data).string() + "' --script '" + script + "' > '" + out + "'";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream f(out);
    std::string line, last;
    while (std::getline(f, line))
      if (!line.empty() && line[0] == '{') last = line;
    return nlohmann::json::parse(last, nullptr, false);
  };
  nlohmann::json headless = run("--headless", "h");
  nlohmann::json window = run("", "w");
  ASSERT_TRUE(headless.is_object());
  ASSERT_TRUE(window.is_object());
  EXPECT_EQ(headless["field"], window["field"]);
  EXPECT_EQ(headless["maxUnlocked"], window["maxUnlocked"]);
  EXPECT_EQ(headless["experience"], window["experience"]);
  // The script did merge something.
  EXPECT_GE(headless["experience"].get<int>(), 1);
}

}  // namespace
}  // namespace qm
