// The first tutorial on the whole main scene: a fresh first run led through a
// chest, a crate and a merge; the ways back to step 1; the pair it points at; the
// pulse and drag hint as timed; an overlay that never takes a press; the dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ScriptDriver.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/core/TutorialKeys.h"
#include "game/features/ChestButton.h"
#include "game/field/FieldDrawer.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep01.h"
#include "game/tutorial/TutorialStep02.h"
#include "game/tutorial/TutorialStep03.h"
#include "game/ui/MainScreen.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

// Every test gets its own started GameWorld, two listeners that note what the tutorial announces,
// and helpers that lead the player from one step to the next. The helpers build on each other:
// ToStepThree calls TapForAChest, PutTwinOf and OpenCrate in that order, and it can be called
// again whenever the tutorial stands in step 1.
class TutorialTest : public ::testing::Test {
 protected:
  // The listeners go in after Start, which must have built the world that hands out the event
  // system, and before the first frame, so that nothing announced by a running step is missed.
  void SetUp() override {
    world.Start();
    world.events().StartListening(GameEvent_TUTORIAL_STEP, ListenerKey::Of(this, "steps"),
                                  MyEvent::WithParam([this](const EventParam& p) {
                                    // The number arrives when a step is left, not when it is
                                    // entered: the expected lists below hold {1, 2} while step 1
                                    // is already running again. A parameter of another type gives
                                    // a null pointer and is not recorded.
                                    if (auto* step = p.Get<int32_t>("tutorial_step")) steps.push_back(*step);
                                  }));
    world.events().StartListening(GameEvent_TUTORIAL_FIRST_COMPLETED, ListenerKey::Of(this, "done"),
                                  MyEvent::Empty([this] { ++firstCompleted; }));
    world.Frames(1);
  }

  // This and the lookups below ask the world afresh on each call and keep no reference, so a test
  // can go on using them after world.Restart().
  TutorialManager& tutorial() { return *world.registry().TutorialManager(); }
  MainScreen& screen() { return *world.engine().scenes.FindObjectOfType<MainScreen>(); }
  ChestButton& chest() { return *screen().chestButton; }
  nlohmann::ordered_json Dump() { return ScriptDriver::Dump(world.engine()); }
  std::string State() { return tutorial().StateName(); }
  // A hidden hand fails the test but does not end it; the (-1, -1) handed back keeps the caller
  // from reading an empty optional and will not match a real target.
  eng::Vector2 Pointer() {
    auto p = tutorial().PointerScreenPosition();
    EXPECT_TRUE(p.has_value()) << "the hand is hidden";
    return p.value_or(eng::Vector2{-1, -1});
  }
  // Reads the result without a check, so the object needs a RectTransform whose centre can be
  // found.
  eng::Vector2 Centre(eng::GameObject& o) { return *TutorialManager::ScreenCentreOf(o.GetComponent<eng::RectTransform>()); }
  eng::Vector2 CellPoint(Element* e) { return *tutorial().ElementScreenPoint(e); }
  static void ExpectNear(eng::Vector2 a, eng::Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1.0f) << what;
    EXPECT_NEAR(a.y, b.y, 1.0f) << what;
  }

  // Taps the chest button, as the hand asks, until a chest has dropped; then step 2.
  Element* TapForAChest() {
    // A tap adds to the filling and may or may not drop a chest, so it taps until the state
    // changes. The frame after each click lets the state machine step, since a change is not
    // visible in the call that asks for it. After 40 taps without a chest the loop gives up and
    // the check below fails.
    for (int i = 0; i < 40 && State() == "TutorialStep01"; ++i) {
      chest().button->Click();
      world.Frames(1);
    }
    EXPECT_EQ(State(), "TutorialStep02");
    return world.game().lastCreatedElement;
  }
  // Lets the crate land, then taps it open.
  void OpenCrate(Element* crate) {
    // 45 frames are 0.75 s at 60 frames a second, time for the fall to end. The assertion that
    // follows guards Action, which is meant for a crate at rest; when it fails it leaves this
    // helper, not the test that called it.
    world.Frames(45);
    ASSERT_EQ(crate->state, Element::State::Idle);
    crate->Action();
    world.Frames(1);
  }
  // An element beside the crate equal to what the crate holds: the pair of step 3.
  Element* PutTwinOf(Element* crate) {
    // The twin takes the crate's id but no box, because a crate is no partner for a pair. The cell
    // decides what the field finds and the transform decides where the twin stands, so both are
    // set here by hand.
    Cell* cell = world.field().GetRandomFreeCell();
    Element* twin = world.game().GetElementObject();
    twin->Setup(crate->id, BoxType::NONE);
    cell->element = twin;
    twin->gameObject().transform.localPosition = tutorial().fieldDrawer->CellWorldPosition(cell->position);
    return twin;
  }
  void ToStepThree() {
    // The twin must lie on the field before the crate is opened. With the two lines swapped, the
    // opened crate would find no partner and the tutorial would return to step 1.
    Element* crate = TapForAChest();
    PutTwinOf(crate);
    OpenCrate(crate);
    ASSERT_EQ(State(), "TutorialStep03");
  }

  testing::GameWorld world;
  // Step numbers in the order the steps were left.
  std::vector<int> steps;
  int firstCompleted = 0;
};

// Follows one player through all three steps and then checks that what the tutorial had taken away
// is given back. Each section relies on the state the one before it left behind.
TEST_F(TutorialTest, AFreshFirstRunFollowingTheHandEndsAtTheFirstMergeWithTheFieldUnlocked) {
  // Step 1: the hand on the chest button, which fills only by taps; the other buttons hidden.
  EXPECT_EQ(State(), "TutorialStep01");
  EXPECT_TRUE(world.config().noChestFill);
  EXPECT_FALSE(screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(screen().coinShopButton->gameObject().activeInHierarchy());
  EXPECT_TRUE(chest().button->IsInteractable());
  ExpectNear(Pointer(), Centre(chest().gameObject()), "the hand on the chest button");
  EXPECT_EQ(tutorial().tutorialLabel->key, TutorialManager::TEXT_STEP1);
  // The comparison after these 60 frames is exact: one second of waiting must not change the
  // progress by the smallest amount.
  float before = chest().chestReadyProgress;
  world.Frames(60);
  EXPECT_EQ(chest().chestReadyProgress, before) << "time alone fills nothing in step 1";

  // Step 2: the hand on the crate; the chest button rests.
  Element* crate = TapForAChest();
  // Fatal, because the lines below read through the pointer.
  ASSERT_NE(crate, nullptr);
  EXPECT_NE(crate->Box(), BoxType::NONE);
  EXPECT_FALSE(chest().button->IsInteractable());
  ExpectNear(Pointer(), CellPoint(crate), "the hand on the crate");
  EXPECT_EQ(tutorial().tutorialLabel->key, TutorialManager::TEXT_STEP2);

  // Step 3: the hand drags from element1 to element2, the first two equal elements.
  Element* twin = PutTwinOf(crate);
  OpenCrate(crate);
  ASSERT_EQ(State(), "TutorialStep03");
  // The twin lies on a random free cell, so it can come before or after the crate. The expected
  // pair is therefore read from the field's own order and not from the order in which the two were
  // made.
  std::vector<Element*> order = world.field().GetElements();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(tutorial().element1, order[0]);
  EXPECT_EQ(tutorial().element2, order[1]);
  EXPECT_TRUE(tutorial().element1 == twin || tutorial().element2 == twin);
  EXPECT_EQ(tutorial().tutorialLabel->key, TutorialManager::TEXT_STEP3);
  EXPECT_TRUE(tutorial().elementImage->gameObject().activeInHierarchy());
  EXPECT_FALSE(tutorial().elementImage->sprite.empty());
  // The default of -1 tells a stored 0 from a key that was never written: the running tutorial
  // must have written the 0.
  EXPECT_EQ(world.prefs.GetInt(TutorialKeys::FIRST_COMPLETE, -1), 0);

  // The merge the hand shows ends the first tutorial.
  const int32_t index = tutorial().element1->Index();
  Element* mover = tutorial().element1;
  mover->DragTo(world.field().GetCellWithElement(tutorial().element2));
  world.Frames(30);
  EXPECT_EQ(State(), "TutorialIdleState");
  // Three entries although the state is now the idle one: leaving step 3 adds the 3, and the idle
  // state adds nothing.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(world.prefs.GetInt(TutorialKeys::FIRST_COMPLETE, -1), 1);
  EXPECT_EQ(firstCompleted, 1);
  ASSERT_EQ(world.field().GetElements().size(), 1u);
  EXPECT_EQ(world.field().GetElements()[0]->Index(), index + 1);
  // Everything is back: the buttons, the filling by time, the field's own rules.
  EXPECT_TRUE(screen().buyTileButton->gameObject().activeInHierarchy());
  EXPECT_TRUE(chest().button->IsInteractable());
  EXPECT_FALSE(world.config().noChestFill);
  EXPECT_FALSE(tutorial().OverlayEnabled());
  EXPECT_TRUE(Dump()["pointer"].is_null());
  EXPECT_TRUE(world.field().GetElements()[0]->TutorialComplete());
  // The merge discovered an element: its dialog is closed as the player would.
  if (auto* wm = world.registry().WindowsManager())
    while (wm->IsShowWindow()) {
      // The 30 frames let a closing window go before the loop asks again whether one is shown;
      // further windows in a queue are closed the same way.
      wm->CloseTop();
      world.Frames(30);
    }
  // Taken anew once the dialogs are gone. In contrast to step 1, time alone must now move the
  // progress.
  before = chest().chestReadyProgress;
  world.Frames(30);
  EXPECT_GT(chest().chestReadyProgress, before);
}

// No twin is placed here, so the opened crate lies alone on the field and step 3 has nothing to
// point at.
TEST_F(TutorialTest, AnOpenedCrateWithoutAPairSendsThePlayerBackForAnotherChest) {
  Element* crate = TapForAChest();
  OpenCrate(crate);
  world.Frames(1);
  EXPECT_EQ(State(), "TutorialStep01");
  // Step 1 is running for the second time but has not been left again, so its second 1 is missing
  // here. It appears in the list below, after another chest has led on to step 2.
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_TRUE(chest().button->IsInteractable());
  EXPECT_TRUE(world.config().noChestFill);
  EXPECT_EQ(world.prefs.GetInt(TutorialKeys::FIRST_COMPLETE, -1), 0);
  // Another chest goes on to step 2 again.
  TapForAChest();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 1}));
}

// Losing an element leads back to step 1 from both later steps, but with different results for the
// stored flag: it stays 0 from step 2 and becomes 1 from step 3.
TEST_F(TutorialTest, AnElementDestroyedSendsThePlayerBackToStepOne) {
  // In step 2: back, the first tutorial still running.
  Element* crate = TapForAChest();
  world.Frames(45);
  crate->DestroyElement();
  world.Frames(1);
  EXPECT_EQ(State(), "TutorialStep01");
  EXPECT_EQ(world.prefs.GetInt(TutorialKeys::FIRST_COMPLETE, -1), 0);
  // In step 3: back too, but leaving step 3 ends the first tutorial.
  ToStepThree();
  // The crate was opened and paired, so element2 is set; destroying it breaks the pair the hand is
  // showing.
  tutorial().element2->DestroyElement();
  world.Frames(2);
  EXPECT_EQ(State(), "TutorialStep01");
  // The first 1, 2 come from the round that ended with the destroyed crate, the second 1, 2 from
  // ToStepThree, and the 3 from leaving step 3 without a merge.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 1, 2, 3}));
  // Leaving step 3 is what completes the first tutorial, whatever the reason. The flag and the
  // single event therefore stand even though step 1 is shown again and its buttons are hidden.
  EXPECT_EQ(world.prefs.GetInt(TutorialKeys::FIRST_COMPLETE, -1), 1);
  EXPECT_EQ(firstCompleted, 1);
  EXPECT_FALSE(screen().buyTileButton->gameObject().activeInHierarchy());
}

// Gives FindPair small hand-made fields and checks which two elements it picks and in which order
// it returns them.
TEST_F(TutorialTest, ThePairIsTheFirstTwoElementsOfOneKindAndIndex) {
  const ElementId life0(ElementType::Life, 0), life1(ElementType::Life, 1), inanimate0(ElementType::Inanimate, 0),
      inanimate1(ElementType::Inanimate, 1), life2(ElementType::Life, 2);
  struct Case {
    const char* name;
    std::vector<std::pair<ElementId, BoxType>> elements;  // on cells (1,0), (2,0), (0,1), (1,1) in order
    int first, second;                                    // indices into `elements`, -1: no pair
  };
  // The third row settles the order. The two life2 elements at 1 and 2 are complete sooner, but
  // inanimate0 at 0 is met first and has a partner at 3, so 0 and 3 win. The first row needs kind
  // and index to agree together: life0 and life1 share a kind, and life1 and inanimate1 share an
  // index, yet neither makes a pair.
  const Case cases[] = {
      {"one kind, two indices, is no pair", {{life0, BoxType::NONE}, {inanimate1, BoxType::NONE}, {life1, BoxType::NONE}, {inanimate1, BoxType::NONE}}, 1, 3},
      {"nothing equal", {{life0, BoxType::NONE}, {life1, BoxType::NONE}}, -1, -1},
      {"the pair first met wins", {{inanimate0, BoxType::NONE}, {life2, BoxType::NONE}, {life2, BoxType::NONE}, {inanimate0, BoxType::NONE}}, 0, 3},
      {"a crate is no partner", {{inanimate0, BoxType::CHEST}, {inanimate0, BoxType::NONE}}, -1, -1},
  };
  // Listed row by row with x rising first, so that an index into `elements` follows the order of
  // the search. Another order of cells would change the expected pairs.
  const eng::Vector3Int cells[] = {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, elements of the row before could pair up with those of the next.
    world.ClearField();
    std::vector<Element*> placed;
    for (size_t i = 0; i < c.elements.size(); ++i) {
      Element* e = world.game().GetElementObject();
      e->Setup(c.elements[i].first, c.elements[i].second);
      world.field().GetCell(cells[i])->element = e;
      placed.push_back(e);
    }
    Element* a = nullptr;
    Element* b = nullptr;
    bool found = TutorialStep02::FindPair(world.field(), a, b);
    // When no pair is expected, a and b are left unchecked, since the result alone says whether
    // they mean something.
    EXPECT_EQ(found, c.first >= 0);
    if (c.first >= 0) {
      EXPECT_EQ(a, placed[size_t(c.first)]);
      EXPECT_EQ(b, placed[size_t(c.second)]);
    }
  }
}

// The pulse as a function of time into its loop, after the loop's out-sine ease.
struct PulseModel {
  float hand, circleAlpha, circleScale;
  // Works out the same three values from the step's constants alone, so the test compares the
  // running tween with a second, independent calculation.
  static PulseModel At(double t) {
    const double length = TutorialStep::PULSE_PRESS + TutorialStep::PULSE_CIRCLE;  // 0.5 s
    // The ease bends the time of the whole loop before the single parts look at it. Half-way, at t
    // = 0.25, OutSine gives sin(45°) = 0.707, so the loop is already at 0.354 s of its 0.5 s.
    const double at = eng::Ease(eng::EaseType::OutSine, float(t / length)) * length;
    // The clamp holds a part at its start value before it begins and at its end value after it is
    // over. Half-way through a part OutQuad gives 1 - 0.5 * 0.5 = 0.75.
    auto ease = [](double from, double span, double x) {
      return eng::Ease(eng::EaseType::OutQuad, float(std::clamp((x - from) / span, 0.0, 1.0)));
    };
    PulseModel m;
    // While pressing, the hand shrinks from 1 to 0.85; after that it grows back to 1 within
    // PULSE_RELEASE and stays there for the rest of the loop.
    if (at < TutorialStep::PULSE_PRESS)
      m.hand = 1 - 0.15f * ease(0, TutorialStep::PULSE_PRESS, at);
    else
      m.hand = 0.85f + 0.15f * ease(TutorialStep::PULSE_PRESS, TutorialStep::PULSE_RELEASE, at);
    // Stays 0 until the press is over, so the circle then has alpha 0.7 but scale 0 and cannot be
    // seen. At grow = 0.75 it has alpha 0.175 and scale 0.75, and at the end it has full size and
    // alpha 0.
    float grow = ease(TutorialStep::PULSE_PRESS, TutorialStep::PULSE_CIRCLE, at);
    m.circleAlpha = 0.7f * (1 - grow);
    m.circleScale = grow;
    return m;
  }
};

// Compares the running pulse with the model frame by frame, then checks the drag hint of step 3 at
// the two ends of its path.
TEST_F(TutorialTest, ThePulseAndTheDragHintKeepTheirTiming) {
  TutorialStep01* one = tutorial().GetState<TutorialStep01>();
  ASSERT_TRUE(one->pointerSequence.IsActive());
  EXPECT_NEAR(one->pointerSequence.Duration(false), 0.5, 1e-6);
  eng::Transform& hand = tutorial().pointer->gameObject().transform;
  eng::Transform& ring = tutorial().circle->gameObject().transform;
  for (int i = 0; i < 70; ++i) {  // more than two loops
    world.Frames(1);
    // (A loop that has just ended has already begun the next one.)
    double t = std::fmod(one->pointerSequence.Elapsed() + 1e-7, 0.5);
    // The tiny amount added above settles rounding at the seam: an elapsed 0.49999999 s becomes
    // almost 0 and is compared with the start of the next loop, where the hand has just begun its
    // press.
    PulseModel m = PulseModel::At(t);
    SCOPED_TRACE(t);
    EXPECT_NEAR(hand.localScale.x, m.hand, 1e-3);
    EXPECT_NEAR(tutorial().circle->color.a, m.circleAlpha, 1e-3);
    EXPECT_NEAR(ring.localScale.x, m.circleScale, 1e-3);
  }

  ToStepThree();
  TutorialStep03* three = tutorial().GetState<TutorialStep03>();
  ASSERT_TRUE(three->pointerSequence.IsActive());
  EXPECT_NEAR(three->pointerSequence.Duration(false), 1.6, 1e-6);
  EXPECT_EQ(ring.localScale.x, 0) << "no circle while the hand drags";
  const eng::Vector2 from = CellPoint(tutorial().element1), to = CellPoint(tutorial().element2);
  // The position checks run inside branches, so a drag that never reached a window would pass
  // unnoticed without these two flags. 100 frames are about 1.67 s, a little more than one drag of
  // 1.6 s, so both windows are met.
  bool sawStart = false, sawEnd = false;
  for (int i = 0; i < 100; ++i) {
    world.Frames(1);
    double t = three->pointerSequence.Elapsed();
    if (t < 0.05) {
      ExpectNear(Pointer(), from, "the drag starts on element1");
      sawStart = true;
    } else if (t >= 1.55 && t < 1.6) {
      // The upper bound of 1.6 in the condition keeps out the moment when the drag is over and the
      // hand may be back at element1.
      ExpectNear(Pointer(), to, "the drag ends on element2");
      sawEnd = true;
    }
  }
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(sawEnd);
}

// Tests this in two ways: no graphic under the tutorial's object is a raycast target, and presses
// at the places the hand points at reach the things below it.
TEST_F(TutorialTest, TheOverlayNeverTakesAPressMeantForWhatItPointsAt) {
  auto* ui = world.engine().scenes.FindObjectOfType<eng::UiSystem>(true);
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(tutorial().OverlayEnabled());
  tutorial().gameObject().Visit([](eng::GameObject& o) {
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) {
        EXPECT_FALSE(g->raycastTarget) << o.HierarchyPath();
      }
  });
  // Step 1: a press on the hand lands on the chest button, and a click there fills it.
  eng::Graphic* hit = ui->RaycastAt(Pointer());
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit->gameObject().GetComponentInParent<ChestButton>(), nullptr) << hit->gameObject().HierarchyPath();
  float before = chest().chestReadyProgress;
  // Press and release are pushed in separate frames, so the button sees a whole click as from a
  // real finger.
  world.engine().input.PushPointer(eng::PointerPhase::Down, 0, Pointer());
  world.Frames(1);
  world.engine().input.PushPointer(eng::PointerPhase::Up, 0, Pointer());
  world.Frames(1);
  EXPECT_GT(chest().chestReadyProgress, before);
  // Step 2: a press on the crate goes through to the field.
  Element* crate = TapForAChest();
  world.Frames(45);
  hit = ui->RaycastAt(CellPoint(crate));
  // A crate is not part of the UI, so hitting no graphic is the plain good case. Another graphic
  // may lie there too, as long as it has no TutorialManager above it.
  EXPECT_TRUE(hit == nullptr || hit->gameObject().GetComponentInParent<TutorialManager>() == nullptr);
}

TEST_F(TutorialTest, TheDumpShowsTheStateAndTheHandWhichSmallDialogsHide) {
  auto d = Dump();
  EXPECT_EQ(d["tutorial"]["state"], "TutorialStep01");
  EXPECT_EQ(d["tutorial"]["firstComplete"], false);
  ASSERT_TRUE(d["pointer"].is_array());
  eng::Vector2 c = Centre(chest().gameObject());
  // The dump gives the hand as an array of x and y, and as null when it is hidden.
  EXPECT_NEAR(d["pointer"][0].get<double>(), c.x, 0.1);
  EXPECT_NEAR(d["pointer"][1].get<double>(), c.y, 0.1);
  tutorial().DisablePointer();
  // No frame runs between the call and the dump, so the dump must read the present state of the
  // hand and not a value kept from the last frame.
  EXPECT_TRUE(Dump()["pointer"].is_null());
  tutorial().EnablePointer();
  EXPECT_TRUE(Dump()["pointer"].is_array());

  // A returning player rests: no hand, every button there.
  world.Restart();
  world.Frames(2);
  d = Dump();
  EXPECT_EQ(d["tutorial"]["state"], "TutorialIdleState");
  EXPECT_EQ(d["tutorial"]["firstComplete"], true);
  EXPECT_TRUE(d["pointer"].is_null());
  EXPECT_TRUE(screen().buyTileButton->gameObject().activeInHierarchy());
}

// Whether any graphic of the overlay (shade, hint, hand) is drawn this frame.
bool OverlayDrawn(eng::Engine& engine, TutorialManager& t) {
  // Asks for the list of graphics that would be drawn and walks up the parents of each until the
  // tutorial's object is met. This also sees what activeInHierarchy alone cannot tell. Without a
  // UiSystem the list stays empty and the answer is false.
  std::vector<eng::Graphic*> drawn;
  if (auto* ui = engine.scenes.FindObjectOfType<eng::UiSystem>(true)) ui->CollectDrawList(drawn);
  for (eng::Graphic* g : drawn)
    for (eng::GameObject* o = &g->gameObject(); o; o = o->parent())
      if (o == &t.gameObject()) return true;
  return false;
}

TEST_F(TutorialTest, ADialogOpenedDuringAStepCoversTheWholeOverlayUntilItCloses) {
  // The twin is there so that opening the crate under the dialog leads to step 3 and not back to
  // step 1. The crate also has to land before the dialog comes, because Action is called on it
  // later.
  Element* crate = TapForAChest();
  PutTwinOf(crate);
  world.Frames(45);
  // Shows that the overlay was drawn before the dialog; otherwise its absence afterwards would
  // prove nothing.
  ASSERT_TRUE(OverlayDrawn(world.engine(), tutorial()));
  world.registry().UISimpleMessageBox()->ShowDialog("hello");
  world.Frames(2);
  ASSERT_TRUE(world.registry().WindowsManager()->AnyDlgIsShow());
  EXPECT_FALSE(OverlayDrawn(world.engine(), tutorial())) << "the hint or the hand shows over the dialog";
  EXPECT_TRUE(Dump()["pointer"].is_null());

  // The step moves on under the dialog; the next step's overlay waits for it too.
  crate->Action();
  world.Frames(2);
  ASSERT_EQ(State(), "TutorialStep03");
  EXPECT_FALSE(OverlayDrawn(world.engine(), tutorial()));

  world.registry().WindowsManager()->CloseTop();
  // One second for the dialog to finish closing; the overlay waits until no dialog is shown.
  world.Frames(60);
  ASSERT_FALSE(world.registry().WindowsManager()->AnyDlgIsShow());
  EXPECT_TRUE(OverlayDrawn(world.engine(), tutorial()));
  EXPECT_TRUE(tutorial().hint->activeInHierarchy());
  // The text must be that of step 3, which was entered while the overlay was covered, and not the
  // one left over from step 2.
  EXPECT_EQ(tutorial().tutorialLabel->key, TutorialManager::TEXT_STEP3);
  EXPECT_TRUE(Dump()["pointer"].is_array());
}

// The flag is asked every frame and kept while the store stands still: a write
// (the tutorial's end, the driver's pref-set) or another store is seen at once.
TEST(TutorialKeysTest, TheFirstTutorialFlagFollowsEveryWrite) {
  eng::MemoryPreferenceStore prefs;
  EXPECT_FALSE(TutorialKeys::FirstComplete(&prefs));
  prefs.SetInt(TutorialKeys::FIRST_COMPLETE, 1);
  EXPECT_TRUE(TutorialKeys::FirstComplete(&prefs));
  prefs.SetInt(TutorialKeys::FIRST_COMPLETE, 0);
  EXPECT_FALSE(TutorialKeys::FirstComplete(&prefs));
  prefs.SetString(TutorialKeys::SAVED_FIELD, "3,3,3,");  // another key: the flag still says no
  EXPECT_FALSE(TutorialKeys::FirstComplete(&prefs));
  prefs.SetInt(TutorialKeys::FIRST_COMPLETE, 1);
  EXPECT_TRUE(TutorialKeys::FirstComplete(&prefs));
  // A new store, asked right after one that answered yes: an answer kept for the old store must
  // not be given for this one.
  eng::MemoryPreferenceStore fresh;
  EXPECT_FALSE(TutorialKeys::FirstComplete(&fresh));
  EXPECT_FALSE(TutorialKeys::FirstComplete(nullptr));
}

// For the first-tutorial flag a stored 0 or 1 is taken as it stands, and an odd value counts as
// complete when there is a saved field: 8 with a field is yes, 7 without one is no. The plain flag
// read by IsSet is true for 1 alone.
TEST(TutorialKeysTest, StoredValuesOtherThanZeroOrOneReadSafely) {
  struct Case {
    const char* name;
    std::optional<eng::PrefValue> stored;
    bool savedField;
    bool firstComplete, set;
  };
  const Case cases[] = {
      {"absent", std::nullopt, false, false, false},
      {"one", eng::PrefValue{int64_t(1)}, false, true, true},
      {"zero with a saved field", eng::PrefValue{int64_t(0)}, true, false, false},
      {"seven, no saved field", eng::PrefValue{int64_t(7)}, false, false, false},
      {"eight with a saved field", eng::PrefValue{int64_t(8)}, true, true, false},
      {"a text with a saved field", eng::PrefValue{std::string("yes")}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::MemoryPreferenceStore prefs;
    if (c.savedField) prefs.SetString(TutorialKeys::SAVED_FIELD, "3,3,3,");
    // The same value goes under both keys, so one row tests both ways of reading it.
    for (const char* key : {TutorialKeys::FIRST_COMPLETE, TutorialKeys::SHOP_STARTED})
      if (c.stored) {
        if (auto* i = std::get_if<int64_t>(&*c.stored))
          prefs.SetInt(key, *i);
        else
          prefs.SetString(key, std::get<std::string>(*c.stored));
      }
    // Starts after the writes, so the lines it holds come from the two reads below.
    eng::LogCapture log;
    EXPECT_EQ(TutorialKeys::FirstComplete(&prefs), c.firstComplete);
    EXPECT_EQ(TutorialKeys::IsSet(&prefs, TutorialKeys::SHOP_STARTED), c.set);
    // Odd means that something is stored and it is not the number 0 or 1: 7 and "yes" are odd, an
    // absent key is not and must not be logged.
    bool odd = c.stored && !(std::holds_alternative<int64_t>(*c.stored) &&
                             (std::get<int64_t>(*c.stored) == 0 || std::get<int64_t>(*c.stored) == 1));
    EXPECT_EQ(log.Contains("neither 0 nor 1"), odd) << log.Text();
  }
}

}  // namespace
}  // namespace qm
