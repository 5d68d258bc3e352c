#include "game/field/FieldDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/core/SkinController.h"
#include "game/field/CameraLerp.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/ScreenResizeDetector.h"

namespace qm {
namespace {

SkinContainer TestSkin() {
  SkinContainer s;
  s.cellSize = {1, 1};
  s.tileAnchor = {0.5f, 0.5f, 0};
  s.shallowTile = "shallow";
  s.groundTile = "ground";
  s.grassTile = "grass";
  s.goldTile = "gold";
  s.waterTile = {"water_0", "water_1"};
  s.selectionTile = "selection";
  s.similarHighlightTile = "similar";
  s.addCellTile = "add_cell";
  s.invisibleCellTile = "invisible";
  s.in_tutor_fieldsY = -0.5f;
  s.after_tutor_fieldsY = 0.25f;
  return s;
}

// A ragged grid: row y has lengths[y] chessboard cells; (0,0) becomes the gold tile.
FieldData::Grid Ragged(std::vector<int> lengths) {
  FieldData::Grid g;
  for (int y = 0; y < static_cast<int>(lengths.size()); ++y) {
    FieldData::Row row;
    for (int x = 0; x < lengths[y]; ++x) row.emplace_back(eng::Vector3Int{x, y, 0}, ChessboardCellType(x, y));
    g.push_back(std::move(row));
  }
  return g;
}

std::set<std::pair<int, int>> Cells(const eng::Tilemap& t) {
  std::set<std::pair<int, int>> out;
  for (auto& [c, tile] : t.tiles()) out.insert({c.x, c.y});
  return out;
}

class FieldDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    engine.scenes.Register("field", [this](eng::Scene& s) {
      auto& skinObject = s.CreateObject("Skins");
      skins = &skinObject.AddComponent<SkinController>();
      skins->skin = look;
      skins->UseSkins(TestSkin(), TestSkin());
      lerp = &CameraLerp::CreateObject(s);
      lerp->Bind(&bus);
      drawer = &FieldDrawer::CreateObject(s, lerp);
      drawer->Bind(&field, &bus, skins);
      drawer->smoothCameraMovement = false;
      auto& detector = s.CreateObject("ScreenResizeDetector").AddComponent<ScreenResizeDetector>();
      detector.Bind(&bus);
    });
  }
  void Load() { ASSERT_TRUE(engine.scenes.LoadSceneNow("field")); }
  eng::Camera& camera() { return *lerp->camera(); }
  eng::Vector3 cameraPos() { return lerp->gameObject().Position(); }
  void RunReal(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine.Frame(1.0 / 60);
  }

  EventManager bus;  // outlives the scene, whose objects stop listening when destroyed
  eng::MemoryPreferenceStore prefs;
  eng::Engine engine;
  FieldData field{&bus, nullptr, nullptr, nullptr, &engine.scheduler()};
  SkinController::SKINS look = SkinController::SKINS::MERGE_EVOLUTION;
  SkinController* skins = nullptr;
  CameraLerp* lerp = nullptr;
  FieldDrawer* drawer = nullptr;
};

TEST(FieldDrawerCameraSize, AspectRulesSafeAreaAndShop) {
  struct Case {
    const char* what;
    int w, h;
    bool alternative, shop;
    float safeY;
    float expected;  // for a field 4 units on its larger side
  };
  const Case cases[] = {
      {"16:9 (1.78)", 720, 1280, false, false, 0, 4 * 0.95f},
      {"19.5:9 (2.17)", 1080, 2340, false, false, 0, 4 * 1.17f},
      {"exactly 2.0", 1080, 2160, false, false, 0, 4 * 1.05f},
      {"2.1 is still the middle band", 1000, 2100, false, false, 0, 4 * 1.15f},
      {"1.5 unchanged", 1000, 1500, false, false, 0, 4},
      {"landscape unchanged", 1280, 720, false, false, 0, 4},
      {"2.125 rounds to even 2.12", 800, 1700, false, false, 0, 4 * 1.12f},
      {"shop open enlarges by 1.2", 720, 1280, false, true, 0, 4 * 0.95f * 1.2f},
      {"safe area above the bottom adds 1", 720, 1280, false, false, 48, 4 * 0.95f + 1},
      {"shop and safe area", 1080, 2340, false, true, 48, 4 * 1.17f * 1.2f + 1},
      {"alternative look: 1.1 whatever the aspect", 1080, 2340, true, false, 0, 4 * 1.1f},
      {"alternative look with safe area", 720, 1280, true, false, 10, 4 * 1.1f + 1},
  };
  for (const Case& c : cases) {
    eng::Screen screen;
    screen.width = c.w;
    screen.height = c.h;
    screen.safeArea = {0, c.safeY, float(c.w), float(c.h) - c.safeY};
    EXPECT_NEAR(FieldDrawer::CameraSizeFor(4, screen, c.alternative, c.shop), c.expected, 1e-5) << c.what;
  }
}

TEST(FieldDrawerCameraSize, AspectIsRoundedToTwoDecimalsHalvesToEvenAndLogged) {
  struct Case {
    int w, h;
    double aspect;
  } cases[] = {{720, 1280, 1.78}, {1080, 2340, 2.17}, {800, 1700, 2.12}, {800, 1300, 1.62}, {800, 900, 1.12}};
  for (auto c : cases) {
    eng::Screen s;
    s.width = c.w;
    s.height = c.h;
    EXPECT_DOUBLE_EQ(FieldDrawer::ScreenAspect(s), c.aspect) << c.w << "x" << c.h;
  }
  eng::LogCapture log;
  eng::Screen s;
  FieldDrawer::CameraSizeFor(3, s, false, false);
  EXPECT_TRUE(log.Contains("Camera aspect: 1.78"));
}

TEST_F(FieldDrawerTest, DrawPutsEdgeAndWaterUnderTheLastCellOfEveryColumnOfARaggedField) {
  Load();
  auto rows = Ragged({4, 4, 2});
  rows[1][3].type = CellType::PayCell;
  rows[2][1].type = CellType::Invisible;
  field.SetRows(std::move(rows));
  drawer->Draw();

  // Columns 0 and 1 end in row 2, columns 2 and 3 in row 1: grid (x, -y).
  const std::set<std::pair<int, int>> edge{{0, -2}, {1, -2}, {2, -1}, {3, -1}};
  EXPECT_EQ(Cells(*drawer->shallowTilemap), edge);
  EXPECT_EQ(Cells(*drawer->waterTilemap), edge);
  EXPECT_EQ(drawer->waterTilemap->GetTile({2, -1, 0})->frames, (std::vector<std::string>{"water_0", "water_1"}));
  EXPECT_EQ(drawer->groundTilemap->tiles().size(), 10u);

  auto ground = [&](int x, int y) { return drawer->groundTilemap->GetTile({x, -y, 0})->frames[0]; };
  EXPECT_EQ(ground(0, 0), "gold");
  EXPECT_EQ(ground(1, 0), "ground");  // a grass cell keeps its ground base
  EXPECT_EQ(ground(0, 1), "ground");
  EXPECT_EQ(ground(3, 1), "add_cell");
  EXPECT_EQ(ground(1, 2), "invisible");
  // Grass only on grass cells; (1,2) was one but is invisible now.
  const std::set<std::pair<int, int>> grass{{1, 0}, {3, 0}, {0, -1}, {2, -1}};
  EXPECT_EQ(Cells(*drawer->surfaceTilemap), grass);
}

TEST_F(FieldDrawerTest, DrawClearsWhatTheLastDrawingLeftAndEdgeLayersSitOneCellLower) {
  Load();
  field.BuildEmpty(3, 3);
  drawer->Draw();
  field.NewCell(false);  // (3, 0): column 3 ends in row 0, the rest in row 2
  drawer->Draw();
  EXPECT_EQ(Cells(*drawer->shallowTilemap), (std::set<std::pair<int, int>>{{0, -2}, {1, -2}, {2, -2}, {3, 0}}));
  EXPECT_FLOAT_EQ(drawer->shallowTilemap->gameObject().transform.localPosition.y, -1);
  EXPECT_FLOAT_EQ(drawer->waterTilemap->gameObject().transform.localPosition.y, -1);
  EXPECT_FLOAT_EQ(drawer->groundTilemap->gameObject().transform.localPosition.y, 0);
}

TEST_F(FieldDrawerTest, DrawTileBaseMovesTheEdgeUnderTheBoughtCell) {
  Load();
  field.BuildEmpty(3, 3);
  drawer->Draw();
  // Buy (0,3): the water under (0,2) goes, the new cell gets its edge.
  field.SetRows(Ragged({3, 3, 3, 1}));
  drawer->DrawTileBase({0, 3, 0});
  EXPECT_FALSE(drawer->waterTilemap->HasTile({0, -2, 0}));
  EXPECT_TRUE(drawer->waterTilemap->HasTile({1, -2, 0}));
  EXPECT_TRUE(drawer->shallowTilemap->HasTile({0, -3, 0}));
  // The camera already frames the taller field.
  EXPECT_FLOAT_EQ(cameraPos().y, (1 - 3) * 0.5f);
}

TEST_F(FieldDrawerTest, CameraCentresOnTheFieldAndMovesDownAQuarterWhileTheShopIsOpen) {
  Load();
  field.BuildEmpty(4, 4);
  drawer->Draw();
  // Bounds: x 0..4, y -3..1 (row 0 spans 0..1, rows go down).
  EXPECT_FLOAT_EQ(cameraPos().x, 2);
  EXPECT_FLOAT_EQ(cameraPos().y, -1);
  EXPECT_FLOAT_EQ(cameraPos().z, -10);  // the camera keeps its depth
  EXPECT_NEAR(camera().orthographicSize, 4 * 0.95f, 1e-5);

  bus.TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  RunReal(0.1);
  EXPECT_FALSE(drawer->crystalShopOpen);
  EXPECT_FLOAT_EQ(cameraPos().y, -1);
  RunReal(0.15);
  EXPECT_TRUE(drawer->crystalShopOpen);
  EXPECT_FLOAT_EQ(cameraPos().y, -1 - 4 * 0.25f);
  EXPECT_NEAR(camera().orthographicSize, 4 * 0.95f * 1.2f, 1e-5);

  bus.TriggerEvent(GameEvent_CRYSTAL_SHOP_CLOSED);
  RunReal(0.25);
  EXPECT_FALSE(drawer->crystalShopOpen);
  EXPECT_FLOAT_EQ(cameraPos().y, -1);
  EXPECT_NEAR(camera().orthographicSize, 4 * 0.95f, 1e-5);
}

TEST_F(FieldDrawerTest, ShopDelayRunsOnRealTimeEvenWhileTheGameIsPaused) {
  Load();
  field.BuildEmpty(4, 4);
  drawer->Draw();
  engine.time.SetPaused(true);
  bus.TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  RunReal(0.25);
  EXPECT_TRUE(drawer->crystalShopOpen);
}

TEST_F(FieldDrawerTest, SmoothMovementGlidesWithTheOffsetInsteadOfJumping) {
  Load();
  lerp->offset = {0, 0.5f, 0};
  field.BuildEmpty(4, 4);
  drawer->smoothCameraMovement = true;
  drawer->Draw();
  EXPECT_EQ(lerp->position, (eng::Vector3{2, -0.5f, -10}));
  EXPECT_FLOAT_EQ(cameraPos().x, 0);  // not there yet
}

TEST_F(FieldDrawerTest, AGlideLandsExactlyOnItsGoalAndThenHoldsStill) {
  Load();
  field.BuildEmpty(4, 4);
  drawer->smoothCameraMovement = true;
  drawer->Draw();
  RunReal(3);
  // A picture that moves by a hair every frame is redrawn every frame: the camera must arrive.
  EXPECT_EQ(cameraPos(), lerp->position);
  const eng::Vector3 arrived = cameraPos();
  RunReal(1);
  EXPECT_EQ(cameraPos(), arrived);
}

TEST_F(FieldDrawerTest, ScreenChangeReframesTheField) {
  Load();
  field.BuildEmpty(4, 4);
  drawer->Draw();
  eng::Screen tall;
  tall.width = 1080;
  tall.height = 2340;
  tall.safeArea = {0, 0, 1080, 2340};
  engine.SetScreen(tall);
  RunReal(0.05);  // the screen settles first
  EXPECT_NEAR(camera().orthographicSize, 4 * 0.95f, 1e-5);
  RunReal(0.1);
  EXPECT_NEAR(camera().orthographicSize, 4 * 1.17f, 1e-5);
}

TEST_F(FieldDrawerTest, FieldRootFollowsTheFirstTutorial) {
  Load();
  EXPECT_FLOAT_EQ(drawer->gameObject().transform.localPosition.y, -0.5f);
  bus.TriggerEvent(GameEvent_TUTORIAL_FIRST_COMPLETED);
  EXPECT_FLOAT_EQ(drawer->gameObject().transform.localPosition.y, 0.25f);
}

TEST_F(FieldDrawerTest, FieldRootStartsAfterTheTutorialWhenItIsComplete) {
  prefs.SetInt("tutorial_complete", 1);
  Load();
  EXPECT_FLOAT_EQ(drawer->gameObject().transform.localPosition.y, 0.25f);
}

TEST_F(FieldDrawerTest, CellPositionsMapBothWaysAndToTheScreen) {
  prefs.SetInt("tutorial_complete", 1);
  Load();
  field.BuildEmpty(3, 3);
  drawer->Draw();
  // Root at y 0.25: cell (2,1) is grid (2,-1), centred at (2.5, -0.25).
  EXPECT_EQ(drawer->CellWorldPosition({2, 1, 0}), (eng::Vector3{2.5f, -0.25f, 0}));
  EXPECT_EQ(drawer->WorldToCell({2.9f, -0.7f, 0}), (eng::Vector3Int{2, 1, 0}));
  EXPECT_EQ(drawer->WorldToCell({0.1f, 1.2f, 0}), (eng::Vector3Int{0, 0, 0}));
  // The hooks the elements use reach the drawer.
  EXPECT_EQ(field.hooks.cellWorldPosition(*field.GetCell(2, 1)), (eng::Vector3{2.5f, -0.25f, 0}));

  // Screen: origin at the bottom-left; the camera centre is the screen centre.
  const eng::Screen& s = engine.screen;
  eng::Vector2 centre = drawer->CellScreenPosition({1, 1, 0});  // (1.5, -0.25): camera at (1.5, -0.5)
  float ppu = s.height / (2 * camera().orthographicSize);
  EXPECT_NEAR(centre.x, s.width / 2.0f, 1e-3);
  EXPECT_NEAR(centre.y, s.height / 2.0f + 0.25f * ppu, 1e-2);
  // The ground's top edge is row 0's top, y 1.25 in the world.
  EXPECT_NEAR(drawer->GetUpperBoundScreenPosition(), s.height / 2.0f + 1.75f * ppu, 1e-2);
}

TEST_F(FieldDrawerTest, SelectionShowsOneCellAndHides) {
  Load();
  drawer->DrawSelection({1, 2, 0});
  drawer->DrawSelection({2, 0, 0});
  EXPECT_EQ(Cells(*drawer->selectionTilemap), (std::set<std::pair<int, int>>{{2, 0}}));
  drawer->HideSelection();
  EXPECT_TRUE(drawer->selectionTilemap->tiles().empty());
}

TEST_F(FieldDrawerTest, DrawWithDelayWaitsOnRealTime) {
  Load();
  field.BuildEmpty(3, 3);
  drawer->DrawWithDelay(0.5);
  RunReal(0.4);
  EXPECT_TRUE(drawer->groundTilemap->tiles().empty());
  RunReal(0.2);
  EXPECT_EQ(drawer->groundTilemap->tiles().size(), 9u);
}

TEST_F(FieldDrawerTest, DestroyedDrawerLeavesHarmlessHooks) {
  Load();
  field.BuildEmpty(2, 2);
  engine.scenes.UnloadCurrent();
  EXPECT_EQ(field.hooks.cellWorldPosition(*field.GetCell(1, 1)), (eng::Vector3{}));
  field.hooks.drawSelection({0, 0, 0});  // no crash
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The band between the header and the footer: the camera keeps the field in it.
TEST(FieldDrawerBand, FieldIsKeptInTheFreeBandAndCentredInIt) {
  struct Case {
    const char* what;
    eng::Vector2 field;  // world units
    float top, bottom;   // pixels of a 720 x 1280 screen
    float size;          // the size the aspect rules gave
    float expectSize, expectOffsetY;
  };
  const float keep = 1 - 2 * FieldDrawer::BAND_MARGIN;
  const Case cases[] = {
      // 3 units high at size 2.85 (4 units high on screen... 3 / 5.7 of 1280 = 674 px) fits 1280 - 400.
      {"fits: size kept, centre moves up by half the difference", {3, 3}, 200, 100, 2.85f, 2.85f,
       50 * 2 * 2.85f / 1280},
      {"no band: nothing changes", {3, 3}, 0, 0, 2.85f, 2.85f, 0},
      {"too tall for the band: the view widens", {3, 6}, 200, 200, 2.85f, 6 * 1280 / (2 * 880 * keep), 0},
      {"too wide for the screen: the view widens", {8, 3}, 0, 0, 2.85f, 8 * 1280 / (2 * 720 * keep), 0},
      {"a band that leaves less than a quarter is ignored", {3, 6}, 600, 400, 2.85f, 2.85f, 0},
      {"a band larger than the screen is clipped, then ignored", {3, 3}, 5000, -20, 2.85f, 2.85f, 0},
  };
  eng::Screen screen;  // 720 x 1280
  for (const Case& c : cases) {
    float size = c.size, dy = -1;
    FieldDrawer::FitInBand(c.field, screen, {c.top, c.bottom}, size, dy);
    EXPECT_NEAR(size, c.expectSize, 1e-4) << c.what;
    EXPECT_NEAR(dy, c.expectOffsetY, 1e-4) << c.what;
  }
}

TEST_F(FieldDrawerTest, CameraFramesTheFieldBetweenHeaderAndFooter) {
  Load();
  field.BuildEmpty(3, 3);
  drawer->reservedBand = [](const eng::Screen&) { return FieldDrawer::ScreenBand{200, 200}; };
  drawer->Draw();
  // The 3 x 3 field with its edge row (3 x 4 units) on the default screen, seen
  // through the camera: its top and bottom edges stay inside the band.
  eng::Vector3 min, max;
  ASSERT_TRUE(drawer->FieldBounds(min, max));
  const eng::Vector3 root = drawer->gameObject().Position();
  float topPx = camera().WorldToScreen(eng::Vector3{0, root.y + max.y, 0}, engine.screen).y;
  float bottomPx = camera().WorldToScreen(eng::Vector3{0, root.y + min.y, 0}, engine.screen).y;
  EXPECT_GE(topPx, 200 - 0.5f);
  EXPECT_LE(bottomPx, 1280 - 200 + 0.5f);
  // Without the band the edge row reaches into the footer's place.
  drawer->reservedBand = nullptr;
  drawer->UpdateCameraPosition();
  bottomPx = camera().WorldToScreen(eng::Vector3{0, root.y + min.y, 0}, engine.screen).y;
  EXPECT_GT(bottomPx, 1280 - 200);
}

TEST_F(FieldDrawerTest, ElementsOnTheFieldMoveWithTheFieldRoot) {
  // The save puts elements on their cells before the root takes its height (and
  // the first tutorial's end moves it again): the elements go along.
  Load();
  field.BuildEmpty(3, 3);
  drawer->Draw();
  Element& element = Element::CreateObject(*engine.scenes.Current());
  Cell& cell = *field.GetCell(1, 2);
  cell.element = &element;
  const eng::Vector3 before = drawer->CellWorldPosition(cell.position);
  element.gameObject().SetPosition(before);
  bus.TriggerEvent(GameEvent_TUTORIAL_FIRST_COMPLETED);  // the root rises from -0.5 to 0.25
  eng::Vector3 now = element.gameObject().Position(), want = drawer->CellWorldPosition(cell.position);
  EXPECT_NEAR(want.y - before.y, 0.75f, 1e-5);
  EXPECT_NEAR(now.x, want.x, 1e-5);
  EXPECT_NEAR(now.y, want.y, 1e-5);
}

TEST_F(FieldDrawerTest, ScreenResizedComesATenthOfASecondAfterEachFrameThatChanged) {
  std::vector<double> raised;  // real time of each event
  bus.StartListening(GameEvent_SCREEN_RESIZED, ListenerKey::Of(this, "resized"),
                     MyEvent::Empty([&] { raised.push_back(engine.time.RealTime()); }));
  auto screen = [](int w, int h) {
    eng::Screen s;
    s.width = w;
    s.height = h;
    s.safeArea = {0, 0, float(w), float(h)};
    return s;
  };
  Load();
  const double frame = 1.0 / 60;
  // The first frame always counts as a change.
  engine.Frame(frame);
  const double first = engine.time.RealTime();
  RunReal(0.05);
  EXPECT_TRUE(raised.empty());
  RunReal(0.1);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_NEAR(raised[0] - first, 0.1, frame + 1e-9);
  // Nothing changes: nothing is raised.
  RunReal(0.5);
  EXPECT_EQ(raised.size(), 1u);
  // One change: one event 0.1 s after the frame that saw it.
  engine.SetScreen(screen(1280, 720));
  engine.Frame(frame);
  const double turned = engine.time.RealTime();
  RunReal(0.3);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_NEAR(raised[1] - turned, 0.1, frame + 1e-9);
  // A change spread over three frames: one event for each of them.
  for (int w : {1000, 1100, 1200}) {
    engine.SetScreen(screen(w, 720));
    engine.Frame(frame);
  }
  RunReal(0.3);
  EXPECT_EQ(raised.size(), 5u);
  // The same size and orientation with another safe area is not a resize.
  eng::Screen notch = screen(1200, 720);
  notch.safeArea = {40, 0, 1160, 720};
  engine.SetScreen(notch);
  RunReal(0.3);
  EXPECT_EQ(raised.size(), 5u);
  bus.StopAllOf(this);
}

}  // namespace
}  // namespace qm
