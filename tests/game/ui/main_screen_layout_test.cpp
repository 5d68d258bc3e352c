// The main screen on the whole main scene, on screens of many shapes: the header
// and footer keep inside the safe area, nothing a player presses overlaps
// anything else, and turning the screen moves the layout to the other
// orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/features/ChestButton.h"
#include "game/ui/Footer.h"
#include "game/ui/MainScreen.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  eng::Rect safeArea;  // bottom-left origin, as the engine keeps it
};

eng::Screen MakeScreen(const ScreenCase& c) {
  eng::Screen s;
  s.width = c.width;
  s.height = c.height;
  s.safeArea = c.safeArea;
  return s;
}

// The safe area in screen pixels with the origin at the top-left, as ScreenRect gives rectangles.
eng::Rect SafeRectPx(const eng::Screen& s) {
  return {s.safeArea.x, float(s.height) - (s.safeArea.y + s.safeArea.h), s.safeArea.w, s.safeArea.h};
}

::testing::AssertionResult Inside(const std::string& what, eng::Rect r, eng::Rect outer) {
  const float e = 0.5f;
  if (r.x >= outer.x - e && r.y >= outer.y - e && r.x + r.w <= outer.x + outer.w + e &&
      r.y + r.h <= outer.y + outer.h + e)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " at (" << r.x << ", " << r.y << ", " << r.w << " x " << r.h
                                       << ") leaves the safe area (" << outer.x << ", " << outer.y << ", " << outer.w
                                       << " x " << outer.h << ")";
}

float Overlap(eng::Rect a, eng::Rect b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

class MainScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void StartOn(const eng::Screen& screen) {
    world.beforeStart = [screen](eng::Engine& e) { e.screen = screen; };
    // Past the first tutorial, which hides the footer's buttons while it runs.
    world.StartReturning();
    world.Frames(60);
  }
  MainScreen& screen() { return *world.engine().scenes.FindObjectOfType<MainScreen>(); }
  eng::Rect RectOf(eng::GameObject* o) { return o->GetComponent<eng::RectTransform>()->ScreenRect(); }
  // Everything a player can press on the main screen, and the counters.
  std::vector<eng::GameObject*> Controls() {
    std::vector<eng::GameObject*> out;
    screen().gameObject().Visit([&](eng::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (o.GetComponent<eng::Selectable>() || o.name() == "LifeCrystals" || o.name() == "InanimateCrystals" ||
          o.name() == "LevelSlot" || o.name() == "MultiplierSlot" || o.name() == "BonusChestSlot")
        out.push_back(&o);
    });
    return out;
  }
  void ExpectFits(const eng::Screen& s) {
    eng::Rect safe = SafeRectPx(s);
    EXPECT_TRUE(Inside("Header", RectOf(screen().header), safe));
    EXPECT_TRUE(Inside("Footer", RectOf(screen().footer), safe));
    auto controls = Controls();
    EXPECT_GE(controls.size(), 12u);
    for (eng::GameObject* o : controls) EXPECT_TRUE(Inside(o->name(), RectOf(o), safe));
    // A control inside the place kept for it (the bonus-chest slot's button) is no overlap.
    auto within = [](const eng::GameObject* inner, const eng::GameObject* outer) {
      for (const eng::GameObject* p = inner->parent(); p; p = p->parent())
        if (p == outer) return true;
      return false;
    };
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j)
        if (!within(controls[i], controls[j]) && !within(controls[j], controls[i])) {
          EXPECT_EQ(Overlap(RectOf(controls[i]), RectOf(controls[j])), 0)
              << controls[i]->name() << " overlaps " << controls[j]->name();
        }
    // Portrait keeps the chest button in the middle; landscape puts it in the right-hand corner.
    eng::Rect chest = RectOf(&screen().chestButton->gameObject());
    float centre = chest.x + chest.w / 2, middle = safe.x + safe.w / 2;
    if (s.width > s.height)
      EXPECT_GT(centre, middle + safe.w * 0.2f);
    else
      EXPECT_NEAR(centre, middle, 1.f);
  }

  testing::GameWorld world;
};

TEST_P(MainScreenLayoutTest, KeepsInsideTheSafeAreaWithNothingOverlapping) {
  eng::Screen s = MakeScreen(GetParam());
  StartOn(s);
  ExpectFits(s);
}

TEST_P(MainScreenLayoutTest, FollowsTheScreenWhenItTurns) {
  eng::Screen s = MakeScreen(GetParam());
  eng::Screen turned;
  turned.width = s.height;
  turned.height = s.width;
  // The safe area turns with the device: its bottom inset becomes the left one.
  float top = float(s.height) - (s.safeArea.y + s.safeArea.h);
  turned.safeArea = {s.safeArea.y, s.safeArea.x, s.safeArea.h, s.safeArea.w};
  (void)top;
  StartOn(s);
  world.engine().SetScreen(turned);
  world.Frames(30);
  ExpectFits(turned);
  world.engine().SetScreen(s);
  world.Frames(30);
  ExpectFits(s);
}

TEST_P(MainScreenLayoutTest, AHiddenFooterTakesAllItsButtonsOffTheScreen) {
  eng::Screen s = MakeScreen(GetParam());
  StartOn(s);
  screen().footerPanel->Hide();
  world.Frames(30);
  screen().footer->Visit([&](eng::GameObject& o) {
    if (o.activeInHierarchy() && o.GetComponent<eng::Selectable>()) {
      EXPECT_GE(RectOf(&o).y, float(s.height) - 0.5f) << o.name() << " is still on the screen";
    }
  });
  screen().footerPanel->Show();
  world.Frames(30);
  ExpectFits(s);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainScreenLayoutTest,
    ::testing::Values(ScreenCase{"Portrait", 720, 1280, {0, 0, 720, 1280}},
                      ScreenCase{"PortraitWithNotch", 720, 1280, {0, 100, 720, 1070}},
                      ScreenCase{"Landscape", 1280, 720, {0, 0, 1280, 720}},
                      ScreenCase{"LandscapeWithNotch", 1280, 720, {96, 40, 1088, 680}},
                      ScreenCase{"TallPhone", 1080, 2520, {0, 60, 1080, 2320}},
                      ScreenCase{"TallPhoneLandscape", 2520, 1080, {140, 0, 2320, 1080}},
                      ScreenCase{"TabletPortrait", 1536, 2048, {0, 0, 1536, 2048}},
                      ScreenCase{"TabletLandscape", 1024, 768, {0, 0, 1024, 768}},
                      ScreenCase{"Square", 1000, 1000, {0, 0, 1000, 1000}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
