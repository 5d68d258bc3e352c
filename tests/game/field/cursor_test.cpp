/*
 * Checks how the cursor keeps a separate target for each modality level and what a deselection
 * clears. The fixture loads a small scene with a real drawer, skins and arrow, so results are read
 * straight from the tilemaps and the arrow. Calls on the cursor come out through the event bus,
 * counted in `changes`, and through the field's selection hook, recorded in `selected` and
 * `selectionClears`. The scene has to load before Setup, because the load callback creates the
 * cursor and drawer that Setup uses.
 */
#include "game/field/Cursor.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/field/CameraLerp.h"
#include "game/field/ElementMoveArrow.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"

namespace qm {
namespace {

struct Counter {
  int n = 0;
  void On() { ++n; }
};

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    bus.StartListening(GameEvent_UI_SELECTION_CHANGED, &changes, &Counter::On);
    field.hooks.setSelectedElement = [this](Element* e) {
      selected = e;
      ++selectionClears;
    };
    engine.scenes.Register("cursor", [this](eng::Scene& s) {
      auto& skinObject = s.CreateObject("Skins");
      skins = &skinObject.AddComponent<SkinController>();
      SkinContainer look;
      look.selectionTile = "selection";
      look.similarHighlightTile = "similar";
      skins->UseSkins(look, look);
      drawer = &FieldDrawer::CreateObject(s, &CameraLerp::CreateObject(s));
      drawer->Bind(&field, &bus, skins);
      canvas = &s.CreateObject("StandartCanvas");
      cursor = &Cursor::CreateOn(*canvas);
      cursor->arrow = &ElementMoveArrow::CreateObject(drawer->gameObject());
      a = &canvas->CreateChild("a");
      b = &canvas->CreateChild("b");
    });
    // The callback above fills in `cursor` and `drawer` during this call, so a failed load must
    // stop here before they are dereferenced.
    ASSERT_TRUE(engine.scenes.LoadSceneNow("cursor"));
    cursor->Setup(nullptr, nullptr, &field, drawer, &bus);
  }

  EventManager bus;
  Counter changes;
  eng::MemoryPreferenceStore prefs;
  eng::Engine engine;
  // Must stay below `engine` and `bus`: members are built in declaration order, and this
  // initialiser calls engine.scheduler().
  FieldData field{&bus, nullptr, nullptr, nullptr, &engine.scheduler()};
  Element* selected = reinterpret_cast<Element*>(0x1);  // anything but nullptr
  // Counts calls of the hook whatever pointer they carry, so a repeated deselection still shows.
  int selectionClears = 0;
  SkinController* skins = nullptr;
  FieldDrawer* drawer = nullptr;
  eng::GameObject* canvas = nullptr;
  Cursor* cursor = nullptr;
  eng::GameObject *a = nullptr, *b = nullptr;
};

TEST_F(CursorTest, TheCanvasContainerPointsAtTheCursor) {
  auto* container = canvas->GetComponent<UICursorContainer>();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->Cursor, cursor);
  EXPECT_TRUE(cursor->IsSetUp());
}

TEST_F(CursorTest, TargetChangeRaisesTheEventOnlyForANewObject) {
  cursor->SetTarget(a);
  EXPECT_EQ(cursor->Target(), a);
  EXPECT_EQ(changes.n, 1);
  cursor->SetTarget(a);
  // Null is ignored rather than treated as a deselection: the target stays `a` and no event is
  // raised.
  cursor->SetTarget(nullptr);
  EXPECT_EQ(cursor->Target(), a);
  EXPECT_EQ(changes.n, 1);
  cursor->SetTarget(b);
  EXPECT_EQ(cursor->Target(), b);
  EXPECT_EQ(changes.n, 2);
}

TEST_F(CursorTest, EachModalityLevelKeepsItsOwnTarget) {
  cursor->SetTarget(a);
  cursor->ModalityLevelUp();
  EXPECT_EQ(cursor->ModalityLevel(), 1);
  EXPECT_EQ(cursor->Target(), nullptr);  // the dialog has no selection yet
  cursor->SetTarget(a);                  // not the current level's target: a change
  // One change for `a` at level 0 and one for `a` at level 1; going up a level raised nothing by
  // itself.
  EXPECT_EQ(changes.n, 2);
  cursor->SetTarget(b);
  cursor->ModalityLevelDown();
  EXPECT_EQ(cursor->ModalityLevel(), 0);
  EXPECT_EQ(cursor->Target(), a);
  // The closed dialog's selection is gone when the next dialog opens.
  cursor->ModalityLevelUp();
  EXPECT_EQ(cursor->Target(), nullptr);
}

TEST_F(CursorTest, ModalityNeverGoesBelowZeroAndEveryStepDownDeselects) {
  cursor->ModalityLevelUp();
  cursor->ModalityLevelUp();
  cursor->ModalityLevelDown();
  EXPECT_EQ(cursor->ModalityLevel(), 1);
  cursor->ModalityLevelDown();
  cursor->ModalityLevelDown();
  EXPECT_EQ(cursor->ModalityLevel(), 0);
  // Three steps down were made, 2 to 1, 1 to 0, and one at 0 that changes no level but still
  // clears the selected element.
  EXPECT_EQ(selectionClears, 3);
  // A stray step down at the bottom keeps the main screen's selection.
  cursor->SetTarget(a);
  cursor->ModalityLevelDown();
  EXPECT_EQ(cursor->Target(), a);
}

TEST_F(CursorTest, DeselectClearsTheFieldHighlightsTheSelectedElementAndHidesTheArrow) {
  drawer->DrawSelection({1, 1, 0});
  drawer->DrawSimilarElements({{0, 1, 0}, {2, 2, 0}});
  cursor->arrow->Show({0, 0, 0}, {2, 1, 0});
  // These checks prove there is something to clear, so the expectations after Deselect cannot pass
  // on an empty field.
  ASSERT_TRUE(cursor->arrow->Shown());
  ASSERT_FALSE(drawer->selectionTilemap->tiles().empty());
  ASSERT_EQ(drawer->similarElementsHighlightTilemap->tiles().size(), 2u);

  cursor->Deselect();
  EXPECT_TRUE(drawer->selectionTilemap->tiles().empty());
  EXPECT_TRUE(drawer->similarElementsHighlightTilemap->tiles().empty());
  EXPECT_EQ(selected, nullptr);
  EXPECT_FALSE(cursor->arrow->Shown());
}

}  // namespace
}  // namespace qm
