// The small view parts around the field drawer: the merge burst, the element
// card, the redraw trigger and the move arrow.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/SkinController.h"
#include "game/field/CameraLerp.h"
#include "game/field/ElementEvolve.h"
#include "game/field/ElementMoveArrow.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/FieldUpdater.h"
#include "game/field/MergeAnimController.h"

namespace qm {
namespace {

// Builds one scene holding the small view components and checks each through its public calls.
// SetUp registers a factory that creates the objects, wires them by hand and stores raw pointers
// to them in the fixture, so those pointers are null until the scene loads. The tests then call
// Init or UpdateField directly, and Run steps frames where time matters. The arrow test at the end
// needs none of this and builds its own scene.
class ViewPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    engine.loc.Set("level", "Level");
    engine.loc.Set("spark", "Spark");
    engine.loc.Set("dove", "Dove");
    engine.loc.Set("stone", "Stone");
    engine.scenes.Register("parts", [this](eng::Scene& s) {
      SkinContainer look;
      look.emptySprite = "sprites/ui/empty";
      look.groundTile = "ground";
      look.shallowTile = "shallow";
      ElementData inanimate;
      inanimate.type = ElementType::Inanimate;
      // List position sets the level shown: spark at index 0 is Level 1, stone at index 1 is Level
      // 2.
      inanimate.elements = {{"spark", "emoji:2728", ""}, {"stone", "", ""}};
      ElementData life;
      life.type = ElementType::Life;
      life.elements = {{"dove", "emoji:1f54a", "emoji:1f426"}};
      look.data = {inanimate, life};
      skins = &s.CreateObject("Skins").AddComponent<SkinController>();
      // Both arguments are the same container, so the expectations hold whichever of the two looks
      // is active.
      skins->UseSkins(look, look);
      catalogue = &s.CreateObject("Catalogue").AddComponent<ElementDataManager>();
      catalogue->Bind(&bus, skins);
      drawer = &FieldDrawer::CreateObject(s, &CameraLerp::CreateObject(s));
      drawer->Bind(&field, &bus, skins);
      updater = &s.CreateObject("Updater").AddComponent<FieldUpdater>();

      auto& fx = s.CreateObject("MergeFX");
      fx.AddComponent<eng::SpriteRenderer>().sprite = "sprites/ui/merge_fx";
      merge = &fx.AddComponent<MergeAnimController>();

      auto& card = s.CreateObject("ElementEvolve");
      evolve = &card.AddComponent<ElementEvolve>();
      evolve->icon = &card.CreateChild("icon").AddComponent<eng::Image>();
      evolve->elementName = &card.CreateChild("elementName").AddComponent<eng::Text>();
      evolve->elementLevel = &card.CreateChild("elementLevel").AddComponent<eng::Text>();
      evolve->Bind(catalogue, skins);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("parts"));
  }
  // Steps whole frames of 1/60 s. The 1e-9 slack keeps rounding in the running sum from adding a
  // frame: 0.5 s gives 30 frames, not 31.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine.Frame(1.0 / 60);
  }

  // Members are destroyed in reverse order, so the bus and prefs outlive the engine and its scene
  // objects. The field comes after the engine because it takes the engine's scheduler.
  EventManager bus;
  eng::MemoryPreferenceStore prefs;
  eng::Engine engine;
  FieldData field{&bus, nullptr, nullptr, nullptr, &engine.scheduler()};
  SkinController* skins = nullptr;
  ElementDataManager* catalogue = nullptr;
  FieldDrawer* drawer = nullptr;
  FieldUpdater* updater = nullptr;
  MergeAnimController* merge = nullptr;
  ElementEvolve* evolve = nullptr;
};

TEST_F(ViewPartsTest, MergeBurstPlaysOnceThenHandsItsObjectBack) {
  merge->Init();
  EXPECT_TRUE(merge->Listening());
  Run(merge->duration * 0.5);
  EXPECT_TRUE(merge->gameObject().activeSelf());
  EXPECT_GT(merge->gameObject().transform.localScale.x, merge->startScale);
  // Brings the total to 1.5 durations, well past the end, so frame rounding cannot decide the
  // result.
  Run(merge->duration);
  EXPECT_FALSE(merge->gameObject().activeSelf());
  EXPECT_FALSE(merge->Listening());
}

TEST_F(ViewPartsTest, MergeBurstIgnoresOtherAnimationsAndLateNotices) {
  merge->Init();
  merge->OnAnimationComplete("idle");
  EXPECT_TRUE(merge->gameObject().activeSelf());
  // A name that merely starts with merge also ends the burst, so the match must not demand the
  // exact string.
  merge->OnAnimationComplete("merge_big");
  EXPECT_FALSE(merge->gameObject().activeSelf());
  // Reused from the pool: a notice from before Init does not end the new play.
  merge->gameObject().SetActive(true);
  // No Init has run since the completion above, so the burst is not listening and the object stays
  // active.
  merge->OnAnimationComplete("merge");
  EXPECT_TRUE(merge->gameObject().activeSelf());
}

TEST_F(ViewPartsTest, ElementCardShowsPictureNameAndLevel) {
  ASSERT_TRUE(evolve->Init(ElementId(ElementType::Life, 0, ElementId::SKIN::WOMAN)));
  EXPECT_EQ(evolve->icon->sprite, "emoji:1f426");  // the shown variant's picture
  EXPECT_EQ(evolve->elementName->Plain(), "Dove");
  EXPECT_EQ(evolve->elementLevel->Plain(), "Level 1");

  ASSERT_TRUE(evolve->Init(ElementId(ElementType::Inanimate, 1)));
  EXPECT_EQ(evolve->icon->sprite, "sprites/ui/empty");  // no picture of its own
  EXPECT_EQ(evolve->elementLevel->Plain(), "Level 2");

  eng::LogCapture log;
  // Only indexes 0 and 1 exist for this type, so 7 must return false and log rather than read past
  // the list.
  EXPECT_FALSE(evolve->Init(ElementId(ElementType::Inanimate, 7)));
  EXPECT_TRUE(log.Contains("ELEMENT EVOLVE"));
}

TEST_F(ViewPartsTest, FieldUpdaterRedrawsThroughTheDrawerItFound) {
  field.BuildEmpty(2, 2);
  // Nothing in SetUp hands the drawer to the updater; it has to locate it in the scene by itself.
  EXPECT_EQ(updater->fieldDrawer, drawer);
  EXPECT_TRUE(updater->UpdateField());
  // One ground tile per cell: 2 x 2 gives 4.
  EXPECT_EQ(drawer->groundTilemap->tiles().size(), 4u);
}

TEST(ElementMoveArrow, CurveRunsFromStartToEndBentToOneSide) {
  eng::Engine engine;
  eng::Scene scene("arrow", &engine);
  auto& root = scene.CreateObject("Field");
  auto& arrow = ElementMoveArrow::CreateObject(root);
  // Set before Show, which moves and turns the head along with the curve.
  arrow.head = &root.CreateChild("head");
  EXPECT_FALSE(arrow.Shown());
  arrow.Show({0, 0, 0}, {4, 0, 0});
  // Segments join neighbouring points, so there is one more point than segments; 10 segments would
  // need 11 points.
  ASSERT_EQ(arrow.points.size(), static_cast<size_t>(arrow.segments) + 1);
  EXPECT_EQ(arrow.points.front(), (eng::Vector3{0, 0, 0}));
  EXPECT_EQ(arrow.points.back(), (eng::Vector3{4, 0, 0}));
  // The bulge scales with the arrow's length, here 4. Travelling along +x, left is +y, so the
  // middle point's height is 4 times bend.
  EXPECT_NEAR(arrow.points[arrow.points.size() / 2].y, 4 * arrow.bend, 1e-5);  // bulge to the left
  EXPECT_EQ(arrow.head->Position(), (eng::Vector3{4, 0, 0}));
  EXPECT_LT(arrow.head->transform.localRotation, 0);  // coming down onto the end
  arrow.Hide();
  EXPECT_FALSE(arrow.Shown());
  EXPECT_TRUE(arrow.points.empty());
}

}  // namespace
}  // namespace qm
