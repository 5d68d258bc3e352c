/*
 * Steps an engine through fixed 60 Hz frames and checks what the visual effects have done after a
 * given time: currency icons in flight, the tile and merge effects on field cells, and spinning
 * objects. The currency and field tests load the real main scene and take the FXManager from its
 * registry, with the random generator seeded first. The tests of looks and rotation register a
 * small scene of their own, so they depend on nothing else in the game. Effects advance only when
 * frames are run, so each check belongs to the simulated seconds before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/SkinController.h"
#include "game/core/StartScene.h"
#include "game/economy/MyRandom.h"
#include "game/field/FieldDrawer.h"
#include "game/field/Pool.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/CurrencyFlyFX.h"
#include "game/ui/FXManager.h"
#include "game/ui/RotateObject.h"
#include "tests/game/ui/flying_icons.h"

namespace qm {
namespace {

constexpr double FRAME = 1.0 / 60;

class FxTest : public ::testing::Test {
 protected:
  // The stores and the scene registrations are set before the main scene loads, because its
  // objects may use them while being built. The fixed seed makes icon counts and flight times
  // repeat from run to run.
  void SetUp() override {
    MyRandom::Reset();
    MyRandom::SetSeed(7);
    engine.prefs = &prefs;
    engine.wallClock = &clock;
    RegisterGameScenes(engine.scenes);
    ASSERT_TRUE(engine.scenes.LoadSceneNow(StartScene::MAIN_SCENE_NAME));
    registry = GlobalDataManager::Of(engine);
    ASSERT_NE(registry, nullptr);
    fx = registry->FxManager();
    ASSERT_NE(fx, nullptr);
    engine.Frame(FRAME);
  }
  // The generator is static and shared by the whole test program, so the seed must not leak into
  // later tests.
  void TearDown() override { MyRandom::Reset(); }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 1.9 seconds is 114 frames
    // even if the division lands just below that.
    for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) engine.Frame(FRAME);
  }
  // The icons on the effects canvas, in flight.
  std::vector<CurrencyFlyFX*> Flying() const { return testing::FlyingIcons(*fx); }

  // The engine keeps plain pointers to prefs and clock. They are declared before it so that they
  // are destroyed after it.
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  eng::Engine engine;
  GlobalDataManager* registry = nullptr;
  FXManager* fx = nullptr;
};

// The inclusive range of icons expected for an amount; the two bounds are equal where the count is
// not random.
struct AmountCase {
  int amount;
  int atLeast, atMost;
};

class FxAmounts : public FxTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(FxAmounts, FliesAHandfulOfIconsAndCallsBackOnceWhenTheLastLands) {
  const AmountCase& c = GetParam();
  int callbacks = 0;
  int sent = fx->CurrencyMoveTo(FXManager::eCurrencyType::Hard, {100, 200}, {600, 1200}, c.amount,
                                [&] { ++callbacks; });
  EXPECT_GE(sent, c.atLeast);
  EXPECT_LE(sent, c.atMost);
  EXPECT_EQ(static_cast<int>(Flying().size()), sent);
  EXPECT_EQ(fx->coinsFXPool->ActiveCount(), sent);
  // An icon flies for 1 to 2 seconds and then grows and fades for about one more, so it is done
  // between 2 and 3 seconds. At 1.9 none has finished, and at 3.1 all have.
  Run(1.9);
  EXPECT_EQ(callbacks, 0);  // every icon lives at least 2 seconds
  Run(1.2);
  // With nothing sent there is no last icon, so the callback does not run at all.
  EXPECT_EQ(callbacks, sent > 0 ? 1 : 0);
  EXPECT_EQ(fx->coinsFXPool->ActiveCount(), 0);  // every icon is back in its pool
  EXPECT_TRUE(Flying().empty());
}

// From 10 upwards the count is drawn from 10 to 19, below that it equals the amount, and zero or a
// negative amount sends nothing.
INSTANTIATE_TEST_SUITE_P(Amounts, FxAmounts,
                         ::testing::Values(AmountCase{100, 10, 19}, AmountCase{10, 10, 19}, AmountCase{9, 9, 9},
                                           AmountCase{3, 3, 3}, AmountCase{1, 1, 1}, AmountCase{0, 0, 0},
                                           AmountCase{-4, 0, 0}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so -4 becomes "Minus4".
                           int a = info.param.amount;
                           return a < 0 ? "Minus" + std::to_string(-a) : std::to_string(a);
                         });

TEST_F(FxTest, BigAmountsDrawTheirIconCountFromTenToNineteen) {
  std::set<int> seen;
  // No frame runs between the calls, so every icon is still in flight at the end and the pool must
  // hold the sum of all 60 bursts. Null is accepted as the callback.
  for (int i = 0; i < 60; ++i) {
    int sent = fx->CurrencyMoveTo(FXManager::eCurrencyType::Life, {0, 0}, {10, 10}, 1000, nullptr);
    ASSERT_GE(sent, 10);
    ASSERT_LE(sent, 19);
    seen.insert(sent);
  }
  // Ten counts are possible; more than five different ones show that the number is really drawn.
  EXPECT_GT(seen.size(), 5u);
  EXPECT_EQ(fx->lifeFXPool->ActiveCount(), static_cast<int>(Flying().size()));
}

TEST_F(FxTest, AnIconBendsOnItsWayLandsAtItsFlightTimeThenGrowsAndFades) {
  const eng::Vector2 from{100, 200}, to{620, 1150};
  bool landed = false;
  ASSERT_EQ(fx->CurrencyMoveTo(FXManager::eCurrencyType::Inanimate, from, to, 1, [&] { landed = true; }), 1);
  auto flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  CurrencyFlyFX* icon = flying[0];
  const float d = icon->flightTime();
  ASSERT_GE(d, 1.0f);
  ASSERT_LE(d, 2.0f);
  EXPECT_NEAR(icon->ScreenPosition().x, from.x, 0.5f);
  EXPECT_NEAR(icon->ScreenPosition().y, from.y, 0.5f);

  // Half-way it is off the straight line, on the side of the bend point.
  Run(d / 2);
  eng::Vector2 p = icon->ScreenPosition();
  eng::Vector2 line = to - from;
  // The cross product of the flight line with the point's offset from the start; its sign names
  // the side. The line is (520, 950), so the point (100, 300) gives 520 * 100 - 950 * 0 = 52000,
  // and dividing by the length of about 1083 makes it 48 pixels off the line.
  auto side = [&](eng::Vector2 q) { return line.x * (q.y - from.y) - line.y * (q.x - from.x); };
  float off = side(p) / line.Length();
  EXPECT_GT(std::abs(off), 1.0f);
  // The product is positive only if both lie on the same side, whichever side the random bend
  // took.
  EXPECT_GT(side(p) * side(icon->bendPoint()), 0);
  EXPECT_EQ(icon->gameObject().transform.localScale.x, 1.0f);

  // The extra 0.02 seconds, about one frame, makes up for rounding to whole frames so that the
  // icon has surely arrived.
  Run(d / 2 + 0.02);
  EXPECT_NEAR(icon->ScreenPosition().x, to.x, 1.0f);
  EXPECT_NEAR(icon->ScreenPosition().y, to.y, 1.0f);
  // Arriving is not yet landing for the caller: the callback waits until the icon has also grown
  // and faded, about one second later.
  EXPECT_FALSE(landed);
  Run(0.95);
  EXPECT_GT(icon->gameObject().transform.localScale.x, 1.8f);
  EXPECT_FALSE(landed);
  Run(0.1);
  EXPECT_TRUE(landed);
  EXPECT_FALSE(icon->gameObject().activeSelf());
  for (eng::Image* img : icon->m_images) EXPECT_EQ(img->color.a, 0.0f);
}

TEST_F(FxTest, TheShortFormStartsEveryIconAroundTheScreenCentre) {
  // The size changes after the scene has loaded, so the centre (400, 700) has to come from the
  // screen as it is at the call.
  engine.screen.width = 800;
  engine.screen.height = 1400;
  int sent = fx->CurrencyMoveTo(FXManager::eCurrencyType::Hard, {400, 1300}, 8, nullptr);
  ASSERT_EQ(sent, 8);
  std::set<float> xs;
  for (CurrencyFlyFX* icon : Flying()) {
    eng::Vector2 p = icon->ScreenPosition();
    EXPECT_LE((p - eng::Vector2{400, 700}).Length(), 400.5f);  // width / 2 around the centre
    xs.insert(p.x);
  }
  EXPECT_GT(xs.size(), 1u);  // each its own point
}

TEST_F(FxTest, TileAppearFollowsTheFieldsCheckerboardBelowTheCell) {
  ASSERT_NE(fx->tileAppearFX, nullptr);
  FieldDrawer* drawer = registry->FieldDrawer();
  ASSERT_NE(drawer, nullptr);
  struct Cell {
    eng::Vector3Int cell;
    const char* trigger;
  };
  // The trigger follows the parity of x + y: {1, 0} and {2, 3} have odd sums and are Green, {1, 1}
  // and {0, 0} have even sums and are Brown.
  for (Cell c : {Cell{{1, 0}, "Green"}, Cell{{2, 3}, "Green"}, Cell{{1, 1}, "Brown"}, Cell{{0, 0}, "Brown"}}) {
    fx->ShowTileAppearFX(c.cell);
    EXPECT_EQ(fx->tileAppearFX->lastTrigger(), c.trigger);
    eng::Vector3 want = drawer->CellWorldPosition(c.cell);
    want.y -= 1.5f;
    eng::Vector3 got = fx->tileAppearFX->gameObject().Position();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
  }
  // The clip ends and the popped tile fades away again.
  int ends = fx->tileAppearFX->completedClips();
  Run(1.0);
  EXPECT_GT(fx->tileAppearFX->completedClips(), ends);
}

TEST_F(FxTest, MergeBurstComesFromItsPoolOnTheCellAndGoesBack) {
  FieldDrawer* drawer = registry->FieldDrawer();
  fx->ShowMergeFX({1, 2});
  fx->ShowMergeFX({0, 0});
  EXPECT_EQ(fx->mergeFXPool->ActiveCount(), 2);
  bool placed = false;
  // Exact comparison works because the burst is placed at the very position the drawer returns for
  // the cell. The order of objects in the pool does not matter.
  for (eng::GameObject* o : fx->mergeFXPool->objects)
    if (o->activeSelf() && o->Position().x == drawer->CellWorldPosition({1, 2}).x &&
        o->Position().y == drawer->CellWorldPosition({1, 2}).y)
      placed = true;
  EXPECT_TRUE(placed);
  Run(1.0);
  EXPECT_EQ(fx->mergeFXPool->ActiveCount(), 0);
}

// --- Looks and spinners in a scene of their own -------------------------------------

struct LookCase {
  const char* name;
  SkinController::SKINS skin;
};

class FxLook : public ::testing::TestWithParam<LookCase> {
 protected:
  eng::Engine engine;
};

TEST_P(FxLook, UsesTheTileAnimatorOfTheCurrentLookOnly) {
  FXManager* fx = nullptr;
  // The scene has a skin controller and the effects but no field, which is enough to pick the
  // animator and also exercises the effect without a place to show it.
  engine.scenes.Register("look", [&](eng::Scene& s) {
    auto& skins = s.CreateObject("SkinController").AddComponent<SkinController>();
    skins.skin = GetParam().skin;
    fx = &FXManager::CreateObject(s);
    fx->skinController = &skins;
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("look"));
  bool tapwright = GetParam().skin == SkinController::SKINS::TAPWRIGHT;
  ClipAnimator* used = tapwright ? fx->tileAppearFX_Tapwright : fx->tileAppearFX_MergeEvolution;
  ClipAnimator* other = tapwright ? fx->tileAppearFX_MergeEvolution : fx->tileAppearFX_Tapwright;
  EXPECT_EQ(fx->tileAppearFX, used);
  EXPECT_TRUE(used->gameObject().activeSelf());
  EXPECT_FALSE(other->gameObject().activeSelf());
  // Without a field view the effect is logged, not placed.
  fx->ShowTileAppearFX({0, 0});
  EXPECT_EQ(used->lastTrigger(), "");
}

INSTANTIATE_TEST_SUITE_P(Looks, FxLook,
                         ::testing::Values(LookCase{"MergeEvolution", SkinController::SKINS::MERGE_EVOLUTION},
                                           LookCase{"Tapwright", SkinController::SKINS::TAPWRIGHT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FxRotate, TurnsAtItsSpeedAboutItsAxis) {
  eng::Engine engine;
  RotateObject* z = nullptr;
  RotateObject* y = nullptr;
  engine.scenes.Register("spin", [&](eng::Scene& s) {
    z = &s.CreateObject("z").AddComponent<RotateObject>();
    z->speed = -90;
    y = &s.CreateObject("y").AddComponent<RotateObject>();
    y->axe = RotateObject::eAxis::Y;
    y->speed = 60;
    // Starting at 2 instead of 1 shows that the narrowing multiplies the object's own scale: 2 *
    // cos(60°) = 1.
    y->gameObject().transform.localScale = {2, 1, 1};
  });
  ASSERT_TRUE(engine.scenes.LoadSceneNow("spin"));
  // Sixty frames make one second, so each speed in degrees per second equals the angle turned.
  for (int i = 0; i < 60; ++i) engine.Frame(FRAME);
  EXPECT_NEAR(z->gameObject().transform.localRotation, -90, 1e-3f);
  EXPECT_EQ(y->m_aroundAxe, (eng::Vector3{0, 1, 0}));
  // Seen edge-on: 60 degrees about y narrows the picture to half its width.
  EXPECT_NEAR(y->gameObject().transform.localScale.x, 1.0f, 1e-3f);
  // A turn about y shows only as a narrower picture; the flat rotation in the screen plane stays
  // untouched.
  EXPECT_EQ(y->gameObject().transform.localRotation, 0.0f);
}

}  // namespace
}  // namespace qm
