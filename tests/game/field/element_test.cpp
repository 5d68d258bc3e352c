/*
 * Drives elements on a 4 by 4 field through earning, evolving, dropping, tapping and unboxing,
 * then checks the grid, the raised events and the values recorded by the fixture. A test usually
 * spawns elements into chosen cells, triggers one action and runs the engine long enough for
 * slides and delays to end. Drops enter either directly through DragTo or through simulated input,
 * which also exercises selection and marking. Two parameterised suites hold the rule tables for
 * dropping on another element and for tapping crates. The tutorial preference and the highest
 * unlocked index change outcomes, so they are set before the action.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "tests/game/field/field_fixture.h"

namespace qm::testing {
namespace {

using State = Element::State;

class ElementTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    // The cell at (0, 0) becomes the gold tile, which cannot hold an element, so the tests spawn
    // everywhere but there.
    field->BuildEmpty(4, 4);
    Frames(1);
  }
};

// --- Worth and income -------------------------------------------------------

TEST(ElementProfit, FollowsTheExponentSteps) {
  struct Row {
    int index;
    double exponent;
  };
  // The exponent is not simply the index: 11 earns the same as 10, 15 uses 14, and 16 adds only
  // half a step to reach 14.5. The same steps apply to both kinds; only the base differs.
  const Row rows[] = {{0, 0}, {10, 10}, {11, 10}, {15, 14}, {16, 14.5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_DOUBLE_EQ(Element::ProfitOf(ElementType::Inanimate, r.index), std::pow(2.05, r.exponent));
    EXPECT_DOUBLE_EQ(Element::ProfitOf(ElementType::Life, r.index), std::pow(2.15, r.exponent));
  }
  EXPECT_DOUBLE_EQ(Element::ProfitOf(ElementType::Life, 0), 1.0);
}

TEST_F(ElementTest, PaymentUsesTheSumOfTheMultipliers) {
  struct Row {
    int constant, temporary;
    double factor;
  };
  // The rows separate a sum from a product: 3 and 2 pay five times, not six, and 1 and 1 pay
  // twice, not once. When both are 0 the factor is 1, so an element without multipliers still
  // earns its plain profit.
  const Row rows[] = {{1, 0, 1}, {3, 2, 5}, {0, 0, 1}, {1, 1, 2}, {0, 4, 4}};
  Element& e = Spawn(1, 1, ElementType::Life, 10);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.constant) + "+" + std::to_string(r.temporary));
    boost->constantMultiplier = r.constant;
    boost->temporaryMultiplier = r.temporary;
    // Emptied for each row so that the comparison below sees a single payment.
    balance.clear();
    e.GiveProfit();
    EXPECT_DOUBLE_EQ(balance[ElementType::Life], std::pow(2.15, 10) * r.factor);
    // Uses count because indexing the map would itself create the entry.
    EXPECT_EQ(balance.count(ElementType::Inanimate), 0u);
  }
}

TEST_F(ElementTest, CratesAndBusyElementsPayNothing) {
  Element& crate = Spawn(1, 0, ElementType::Life, 3, BoxType::CHEST);
  Element& falling = Spawn(2, 0, ElementType::Life, 3, BoxType::CHEST);
  // A crate that is also falling, so both reasons to pay nothing hold at once.
  falling.Fall();
  Element& moving = Spawn(3, 0, ElementType::Life, 3);
  // The state is written directly, without a real move, so that the state alone decides whether
  // the element pays.
  moving.state = State::Move;
  Element& merging = Spawn(0, 1, ElementType::Life, 3);
  merging.state = State::Evolute;
  for (Element* e : {&crate, &falling, &moving, &merging}) e->GiveProfit();
  EXPECT_TRUE(payments.empty());
}

TEST_F(ElementTest, PaymentWobblesOnlyWhenAllowed) {
  Element& e = Spawn(1, 1, ElementType::Life, 1);
  Frames(1);  // started: wobbling is allowed
  e.GiveProfit();
  // Six frames are about a tenth of a second, early enough to catch the wobble while the scale is
  // still away from rest.
  Frames(6);
  EXPECT_NE(e.gameObject().transform.localScale, (eng::Vector3{1, 1, 1}));
  Run(0.6);
  // Compared exactly: the wobble has to end on the original scale, or repeated payments would
  // slowly change the element's size.
  EXPECT_EQ(e.gameObject().transform.localScale, (eng::Vector3{1, 1, 1}));
  e.canWobbleAnim = false;
  e.GiveProfit();
  Frames(6);
  EXPECT_EQ(e.gameObject().transform.localScale, (eng::Vector3{1, 1, 1}));
}

// --- Evolution --------------------------------------------------------------

TEST_F(ElementTest, EvolutionRaisesDiscoveryAndRecordsTheMerge) {
  Record({GameEvent_NEW_ELEMENT_UNLOCKED});
  Element& e = Spawn(1, 1, ElementType::Inanimate, 10);
  // Both values are put into their mid-merge condition first, so the checks below show that
  // Evolution itself returns the element to idle and makes it draggable again.
  e.state = State::Evolute;
  e.dragEnabled = false;
  e.Evolution();
  EXPECT_EQ(e.Index(), 11);
  // Index 10 was already unlocked, so 11 is a discovery and raises the event once.
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Inanimate), 11);
  EXPECT_EQ(catalogue->lastMerge, ElementId(ElementType::Inanimate, 11));
  EXPECT_EQ(Raised(GameEvent_NEW_ELEMENT_UNLOCKED), 1);
  EXPECT_EQ(e.state, State::Idle);
  EXPECT_TRUE(e.dragEnabled);
  EXPECT_EQ(collectionSaves, 1);
  EXPECT_EQ(e.spriteRenderer->sprite, "emoji:i11");
}

TEST_F(ElementTest, EvolvingTheLastElementKeepsItsIndexButStillChecksDiscoveryAndWobbles) {
  Record({GameEvent_NEW_ELEMENT_UNLOCKED});
  // The last valid index. There is nothing to evolve into, yet the discovery check still runs, and
  // since this index had not been unlocked the event is raised.
  Element& e = Spawn(1, 1, ElementType::Life, kLineLength - 1);
  e.Evolution();
  EXPECT_EQ(e.Index(), kLineLength - 1);
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Life), kLineLength - 1);
  EXPECT_EQ(Raised(GameEvent_NEW_ELEMENT_UNLOCKED), 1);
  Frames(6);
  EXPECT_NE(e.gameObject().transform.localScale, (eng::Vector3{1, 1, 1}));
  e.Evolution();  // already discovered: no second event
  EXPECT_EQ(Raised(GameEvent_NEW_ELEMENT_UNLOCKED), 1);
}

TEST_F(ElementTest, EvolutionIntoACollectionPictureOpensTheSkin) {
  Record({GameEvent_NEW_SKIN_OPENED});
  // `giveSkin` decides whether the draw yields the second picture, and `skinNewlyOpened` whether
  // that picture is new to the collection. Both are needed for the event and the dialog.
  giveSkin = true;
  skinNewlyOpened = true;
  Element& e = Spawn(1, 1, ElementId(ElementType::Life, 3, ElementId::SKIN::WOMAN));
  e.Evolution();
  ASSERT_EQ(skinDraws.size(), 1u);
  EXPECT_EQ(skinDraws[0], ElementId(ElementType::Life, 4));  // drawn for the new id, default picture
  EXPECT_EQ(e.ElementSkin(), ElementId::SKIN::WOMAN);
  EXPECT_EQ(e.spriteRenderer->sprite, "emoji:l4w");
  EXPECT_EQ(Raised(GameEvent_NEW_SKIN_OPENED), 1);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].at("open_collection"), "true");
  // Without the draw the default picture comes back.
  giveSkin = false;
  // Evolves from 4 to 5. The earlier picture is not carried over: each evolution draws again, and
  // a failed draw resets it. The event count stays at 1.
  e.Evolution();
  EXPECT_EQ(e.ElementSkin(), ElementId::SKIN::MAN);
  EXPECT_EQ(Raised(GameEvent_NEW_SKIN_OPENED), 1);
}

TEST_F(ElementTest, EvolutionToMaxGoesOneAboveTheHighestOfItsKind) {
  Element& e = Spawn(1, 0, ElementType::Life, 0);
  // Returns -1 and leaves the element alone, because an index of 0 does not count as a highest
  // element.
  EXPECT_EQ(e.EvolutionToMax(), -1);  // only index 0 of its kind
  EXPECT_EQ(e.Index(), 0);
  Spawn(2, 0, ElementType::Life, 6);
  Spawn(3, 0, ElementType::Inanimate, 12);
  // The highest Life element is 6, so the result is 7. The Inanimate element at 12 is of another
  // kind and has no influence.
  EXPECT_EQ(e.EvolutionToMax(), 7);
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Life), 10);  // 7 was discovered already
  Spawn(0, 1, ElementType::Life, kLineLength - 1);
  EXPECT_EQ(e.EvolutionToMax(), kLineLength - 1);  // clamped to the line
}

// --- Dropping -----------------------------------------------------------------

TEST_F(ElementTest, DropOnAnEmptyCellMergesWithAnEqualElementElsewhere) {
  Record({GameEvent_MERGE});
  Element& moving = Spawn(1, 0, ElementType::Life, 2);
  // The partner stands away from the drop cell (2, 2). The dragged element still goes to it, so
  // both the start cell and the drop cell end up empty.
  Element& partner = Spawn(3, 3, ElementType::Life, 2);
  moving.DragTo(field->GetCell(2, 2));
  Run(0.5);
  EXPECT_EQ(partner.Index(), 3);
  EXPECT_FALSE(moving.gameObject().activeSelf());
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(At(2, 2), nullptr);
  EXPECT_EQ(At(3, 3), &partner);
  EXPECT_EQ(Raised(GameEvent_MERGE), 1);
  EXPECT_GE(elementSaves, 1);
}

TEST_F(ElementTest, DropOnAnEmptyCellMovesWithoutAnEqualElement) {
  Element& moving = Spawn(1, 0, ElementType::Life, 2);
  // Two near matches, one with the same kind but another index and one with the same index but
  // another kind. Neither may attract the dragged element.
  Spawn(3, 3, ElementType::Life, 3);
  Spawn(3, 2, ElementType::Inanimate, 2);
  moving.DragTo(field->GetCell(2, 2));
  // The state changes as soon as the drop is accepted, before the slide runs, and returns to Idle
  // once the slide is over.
  EXPECT_EQ(moving.state, State::Move);
  Run(0.5);
  EXPECT_EQ(At(2, 2), &moving);
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(moving.state, State::Idle);
  EXPECT_EQ(moving.gameObject().Position(), moving.CellWorldPosition(*field->GetCell(2, 2)));
}

TEST_F(ElementTest, BeforeTheTutorialADropOnAnEmptyCellOnlyMoves) {
  // The layout is that of the merging test above; only this preference differs, so it alone turns
  // the merge into a plain move.
  prefs.SetInt(Element::TUTORIAL_COMPLETE_KEY, 0);
  Element& moving = Spawn(1, 0, ElementType::Life, 2);
  Element& partner = Spawn(3, 3, ElementType::Life, 2);
  moving.DragTo(field->GetCell(2, 2));
  Run(0.5);
  EXPECT_EQ(At(2, 2), &moving);
  EXPECT_EQ(partner.Index(), 2);
}

// One row of the drop table. The moving element starts at (1, 0) and the target stands at (2, 2),
// so the outcome can be read from these two cells.
struct DropCase {
  const char* name;
  ElementId moving;
  ElementId target;
  BoxType targetBox;
  State targetState;
  enum Outcome { Merged, Swapped, Returned } outcome;
};

class DropOnElement : public ElementTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOnElement, FollowsTheDropRules) {
  const DropCase& c = GetParam();
  Element& moving = Spawn(1, 0, c.moving);
  Element& target = Spawn(2, 2, c.target, c.targetBox);
  // Set after spawning and before the drop, because the drop rules look at the target's state when
  // the element is released.
  target.state = c.targetState;
  moving.DragTo(field->GetCell(2, 2));
  Run(0.5);
  switch (c.outcome) {
    case DropCase::Merged:
      EXPECT_FALSE(moving.gameObject().activeSelf());
      EXPECT_EQ(At(1, 0), nullptr);
      EXPECT_EQ(At(2, 2), &target);
      // The target is the one that evolves and keeps its cell; the dragged element is consumed.
      EXPECT_EQ(target.Index(), c.target.index + 1);
      break;
    case DropCase::Swapped:
      EXPECT_EQ(At(2, 2), &moving);
      EXPECT_EQ(At(1, 0), &target);
      EXPECT_EQ(target.Index(), c.target.index);
      // Both objects have to slide in a swap, so the positions are checked as well as the cells:
      // the grid could be right while a picture stands in the wrong place.
      EXPECT_EQ(moving.gameObject().Position(), moving.CellWorldPosition(*field->GetCell(2, 2)));
      EXPECT_EQ(target.gameObject().Position(), target.CellWorldPosition(*field->GetCell(1, 0)));
      break;
    case DropCase::Returned:
      EXPECT_EQ(At(1, 0), &moving);
      EXPECT_EQ(At(2, 2), &target);
      EXPECT_EQ(moving.gameObject().Position(), moving.CellWorldPosition(*field->GetCell(1, 0)));
      break;
  }
  // A save is expected for each outcome, including a return that leaves the grid as it was.
  EXPECT_GE(elementSaves, 1);
}

// L2 and L3 differ only in index, L2 and I2 only in kind, so each swap row breaks equality in one
// way.
const ElementId L2(ElementType::Life, 2), L3(ElementType::Life, 3), I2(ElementType::Inanimate, 2);
// The busy and crate rows use an equal pair, so the state or the box must be what prevents the
// merge. The name of a row becomes part of the test name and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, DropOnElement,
    ::testing::Values(DropCase{"equal", L2, L2, BoxType::NONE, State::Idle, DropCase::Merged},
                      DropCase{"same_kind_other_index", L2, L3, BoxType::NONE, State::Idle, DropCase::Swapped},
                      DropCase{"other_kind_same_index", L2, I2, BoxType::NONE, State::Idle, DropCase::Swapped},
                      DropCase{"equal_but_busy", L2, L2, BoxType::NONE, State::Move, DropCase::Returned},
                      DropCase{"crate", L2, L2, BoxType::CHEST, State::Idle, DropCase::Returned}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementTest, DropOnItselfReturnsToItsCell) {
  Element& moving = Spawn(1, 0, ElementType::Life, 2);
  // Moves the object off its cell first, so that the return has a distance to cover. The drop cell
  // holds the dragged element itself, whose id naturally equals its own, and that must not lead to
  // a merge.
  moving.gameObject().SetPosition({1.7f, 0.3f, 0});
  moving.DragTo(field->GetCell(1, 0));
  Run(0.5);
  EXPECT_EQ(At(1, 0), &moving);
  EXPECT_EQ(moving.gameObject().Position(), moving.CellWorldPosition(*field->GetCell(1, 0)));
}

TEST_F(ElementTest, FinalPairMergesAndBothCellsEmptyAtTheirDelays) {
  Record({GameEvent_MERGE});
  Element& life = Spawn(1, 0, ElementType::Life, kLineLength - 1);
  Element& universe = Spawn(2, 2, ElementType::Inanimate, kLineLength - 1);
  // The question is asked from both sides because either half of the pair can be the one that is
  // dragged.
  EXPECT_TRUE(life.IsFinal(field->GetCell(2, 2)));
  EXPECT_TRUE(universe.IsFinal(field->GetCell(1, 0)));
  life.DragTo(field->GetCell(2, 2));
  Run(0.3);  // the slide has ended: the moving element is gone at once
  EXPECT_FALSE(life.gameObject().activeSelf());
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(Raised(GameEvent_MERGE), 1);
  // The Inanimate element shows the rocket in place of its own picture and keeps its cell occupied
  // until the delay has passed.
  EXPECT_TRUE(universe.rocketSpine->activeSelf());
  EXPECT_FALSE(universe.spriteRenderer->visible);
  EXPECT_EQ(At(2, 2), &universe);
  EXPECT_EQ(universe.Index(), kLineLength - 1);  // a final merge evolves nothing
  // The rocket's cell empties 2 seconds of real time after the merge, even with game time stopped.
  engine.time.SetTimeScale(0);
  // Taken after the merge, so the later comparison can only be satisfied by a save made while the
  // cell empties.
  const int savesBefore = elementSaves;
  // This check falls 2.1 seconds after the drop and the next one 2.4 seconds after it. The delay
  // starts when the slide ends, not at the drop, so its 2 seconds run out between the two.
  Run(1.8);
  EXPECT_EQ(At(2, 2), &universe);
  Run(0.3);
  EXPECT_EQ(At(2, 2), nullptr);
  EXPECT_GT(elementSaves, savesBefore);  // the emptied cell is saved
  // Game time runs again before the object itself is expected to be inactive; only the cell had to
  // empty while it stood still.
  engine.time.SetTimeScale(1);
  Run(2);
  EXPECT_FALSE(universe.gameObject().activeSelf());
  EXPECT_TRUE(universe.dragEnabled);
}

// The mirror of the previous test: here the Life element stays and receives the Inanimate one, and
// its cell empties much sooner.
TEST_F(ElementTest, FinalMergeOntoTheTappedElementEmptiesItsCellAfterAFifthOfASecond) {
  Element& universe = Spawn(1, 0, ElementType::Inanimate, kLineLength - 1);
  Element& life = Spawn(2, 2, ElementType::Life, kLineLength - 1);
  ASSERT_TRUE(life.AutoMergeToMe(field->GetCell(1, 0)));
  // Both elements are claimed before the slide starts, the moving one as Move and the receiving
  // one as Evolute, so other actions find them busy.
  EXPECT_EQ(universe.state, State::Move);
  EXPECT_EQ(life.state, State::Evolute);
  Run(0.2);  // slid in 0.15 s: the consumed element's cell is empty at once
  EXPECT_FALSE(universe.gameObject().activeSelf());
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(At(2, 2), &life);
  // The slide takes 0.15 seconds and the delay 0.2, so the cell empties at about 0.35. The checks
  // stand at 0.2 and 0.45, on either side of that moment.
  Run(0.25);
  EXPECT_EQ(At(2, 2), nullptr);
}

// --- Dropping off the field, through the input routing --------------------------

TEST_F(ElementTest, DraggingOnTheFieldMovesThroughTheInputRouting) {
  Element& e = Spawn(1, 1, ElementType::Life, 2);
  int selections = 0;
  // Replaces the fixture's hook to count how often the cell under the drag is highlighted; the
  // number depends on the frames, so one call is enough.
  field->hooks.drawSelection = [&](eng::Vector3Int) { ++selections; };
  DragCell(1, 1, 3, 2);
  EXPECT_GT(selections, 0);
  Run(0.5);
  EXPECT_EQ(At(3, 2), &e);
  EXPECT_EQ(At(1, 1), nullptr);
  // This pointer is shared by all draggable items, so it must be released after the drop or the
  // next drag would start with a stale item.
  EXPECT_EQ(Drag::draggedItem, nullptr);
  EXPECT_EQ(marked, nullptr);  // a drag never marks
}

TEST_F(ElementTest, DroppedOffTheFieldBeforeTheTutorialReturns) {
  prefs.SetInt(Element::TUTORIAL_COMPLETE_KEY, 0);
  Element& e = Spawn(1, 1, ElementType::Life, 2);
  // The point lies outside the grid, so no cell receives the drop.
  DragToWorld(1, 1, {-3, 3, 0});
  Run(0.5);
  EXPECT_TRUE(e.gameObject().activeSelf());
  EXPECT_EQ(At(1, 1), &e);
  EXPECT_EQ(e.gameObject().Position(), e.CellWorldPosition(*field->GetCell(1, 1)));
}

TEST_F(ElementTest, DroppedOffTheFieldAnOldElementIsDestroyedAndARecentOneAsks) {
  Record({GameEvent_ELEMENT_DESTROYED, GameEvent_ASK_TO_DESTROY_ELEMENT});
  SetUnlocked(ElementType::Life, 10);  // recent: index 7 and above
  // With 10 unlocked the limit is 7, which makes 6 the highest index destroyed without a question.
  // The checks follow without running the engine, so the removal is immediate.
  Element& old = Spawn(1, 1, ElementType::Life, 6);
  DragToWorld(1, 1, {-3, 3, 0});
  EXPECT_FALSE(old.gameObject().activeSelf());
  EXPECT_EQ(At(1, 1), nullptr);
  EXPECT_EQ(Raised(GameEvent_ELEMENT_DESTROYED), 1);
  EXPECT_EQ(Raised(GameEvent_ASK_TO_DESTROY_ELEMENT), 0);

  Element& recent = Spawn(2, 1, ElementType::Life, 7);
  DragToWorld(2, 1, {-3, 3, 0});
  EXPECT_TRUE(recent.gameObject().activeSelf());
  // The cell stays occupied while the question is open; otherwise a cancel would have no cell to
  // return to.
  EXPECT_EQ(At(2, 1), &recent);
  EXPECT_EQ(Raised(GameEvent_ASK_TO_DESTROY_ELEMENT), 1);
  EXPECT_EQ(selected, &recent);  // the destroy dialog asks about the selected element
  EXPECT_EQ(marked, nullptr);
  recent.ReturnToStartCell();  // the player cancels
  Run(0.5);
  EXPECT_EQ(recent.gameObject().Position(), recent.CellWorldPosition(*field->GetCell(2, 1)));
}

TEST_F(ElementTest, SwipeOverACrateNeitherMovesNorMergesIt) {
  Element& crate = Spawn(1, 1, ElementType::Life, 2, BoxType::BOX);
  // An equal element waits on the drop cell, so a crate that could be dragged would show up as a
  // merge.
  Element& equal = Spawn(3, 1, ElementType::Life, 2);
  DragCell(1, 1, 3, 1);
  Run(0.5);
  EXPECT_EQ(At(1, 1), &crate);
  EXPECT_EQ(At(3, 1), &equal);
  EXPECT_EQ(equal.Index(), 2);
  EXPECT_EQ(crate.gameObject().Position(), crate.CellWorldPosition(*field->GetCell(1, 1)));
}

// --- Taps ------------------------------------------------------------------------

TEST_F(ElementTest, TapMarkTapMergesIntoTheSecondElement) {
  Record({GameEvent_MERGE});
  Element& first = Spawn(1, 1, ElementType::Life, 4);
  Element& second = Spawn(3, 2, ElementType::Life, 4);
  Tap(1, 1);
  EXPECT_EQ(marked, &first);
  EXPECT_TRUE(first.IsSelected());
  EXPECT_TRUE(first.selectImg->activeSelf());
  Tap(3, 2);
  // The mark goes away with the second tap itself, before the slide ends, so a third tap cannot
  // reuse the first element.
  EXPECT_EQ(marked, nullptr);
  EXPECT_FALSE(first.IsSelected());
  Run(0.3);
  EXPECT_EQ(second.Index(), 5);
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_EQ(At(1, 1), nullptr);
  EXPECT_EQ(At(3, 2), &second);
  EXPECT_EQ(Raised(GameEvent_MERGE), 1);
}

TEST_F(ElementTest, TappingTheMarkedElementAgainUnmarksIt) {
  Element& first = Spawn(1, 1, ElementType::Life, 4);
  Tap(1, 1);
  ASSERT_EQ(marked, &first);
  Tap(1, 1);
  EXPECT_EQ(marked, nullptr);
  EXPECT_FALSE(first.IsSelected());
  EXPECT_FALSE(first.selectImg->activeSelf());
}

TEST_F(ElementTest, TappingADifferentElementMovesTheMark) {
  Element& first = Spawn(1, 1, ElementType::Life, 4);
  Element& other = Spawn(2, 1, ElementType::Life, 5);
  // The indexes differ, so the second tap cannot merge and marks the new element in place of the
  // old one. Only one element is marked at a time.
  Tap(1, 1);
  Tap(2, 1);
  EXPECT_EQ(marked, &other);
  EXPECT_FALSE(first.IsSelected());
  EXPECT_TRUE(other.IsSelected());
  EXPECT_EQ(first.Index(), 4);
}

TEST_F(ElementTest, LockedClicksIgnoreTaps) {
  Element& e = Spawn(1, 1, ElementType::Life, 4, BoxType::CHEST);
  // Blocks the unboxing and the selection alike; the same tap does both once the lock is lifted.
  lockClicks = true;
  Tap(1, 1);
  EXPECT_EQ(e.Box(), BoxType::CHEST);
  EXPECT_EQ(selected, nullptr);
  lockClicks = false;
  Tap(1, 1);
  EXPECT_EQ(e.Box(), BoxType::NONE);
  EXPECT_EQ(selected, &e);
}

TEST_F(ElementTest, BeforeTheTutorialATapNeverMarks) {
  prefs.SetInt(Element::TUTORIAL_COMPLETE_KEY, 0);
  Spawn(1, 1, ElementType::Life, 4);
  Tap(1, 1);
  EXPECT_EQ(marked, nullptr);
}

TEST_F(ElementTest, DestroyingTheMarkedElementClearsTheMarkAndSelection) {
  Element& e = Spawn(1, 1, ElementType::Life, 4);
  // Equal to the destroyed element on purpose: a mark left behind would turn the next tap into a
  // merge attempt.
  Element& equal = Spawn(2, 1, ElementType::Life, 4);
  Tap(1, 1);
  ASSERT_EQ(marked, &e);
  e.DestroyElement();
  EXPECT_EQ(marked, nullptr);
  EXPECT_EQ(selected, nullptr);
  EXPECT_EQ(At(1, 1), nullptr);
  Tap(2, 1);  // marks instead of merging with a destroyed element
  EXPECT_EQ(marked, &equal);
  EXPECT_EQ(equal.Index(), 4);
}

// --- Crates ----------------------------------------------------------------------

TEST_F(ElementTest, FallingCrateLandsThenWaitsToBeOpened) {
  Record({GameEvent_CHEST_LANDED});
  Element& crate = Spawn(2, 2, ElementType::Life, 0, BoxType::CHEST);
  crate.Fall();
  EXPECT_TRUE(crate.isFalling());
  EXPECT_FALSE(crate.dragEnabled);
  // The crate starts above its cell and falls onto it, while the grid already holds it in that
  // cell.
  EXPECT_GT(crate.gameObject().Position().y, crate.CellWorldPosition(*field->GetCell(2, 2)).y);
  Run(0.6);
  EXPECT_EQ(crate.state, State::Idle);
  EXPECT_EQ(Raised(GameEvent_CHEST_LANDED), 1);
  // Landing makes the crate idle but not draggable; opening it does that.
  EXPECT_FALSE(crate.dragEnabled);
  EXPECT_EQ(crate.gameObject().Position(), crate.CellWorldPosition(*field->GetCell(2, 2)));
  ASSERT_FALSE(haptics.empty());
  // The last haptic and the first sound are checked, which leaves room for others around them.
  EXPECT_EQ(haptics.back(), Haptic::HeavyImpact);
  EXPECT_EQ(sounds.front(), crate.chestDrop);
}

// One row of the crate table: the box and index before the tap, the highest unlocked index, and
// what the tap is expected to leave, raise and report.
struct ActionCase {
  const char* name;
  BoxType box;
  int32_t index;
  int32_t maxUnlocked;
  BoxType boxAfter;
  GameEvent event;  // GameEvent_APPLICATION_PAUSE: none expected
  int gacha;        // 0: no report
};

class CrateAction : public ElementTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(CrateAction, TapDoesWhatTheBoxTypeSays) {
  const ActionCase& c = GetParam();
  const GameEvent watched[] = {GameEvent_BONUS_CHEST_OPENED, GameEvent_CROSS_PROMO_CHEST_OPENED,
                               GameEvent_GOLD_CHEST_OPENED, GameEvent_GOLD_CHEST_FREE_OPENED,
                               GameEvent_ELEMENT_UNBOXED};
  // The callbacks receive no argument, so each one captures its own event to know what to record.
  for (GameEvent e : watched)
    events.StartListening(e, ListenerKey::Of(this, "record"), MyEvent::Empty([this, e] { raised.push_back(e); }));
  SetUnlocked(ElementType::Life, c.maxUnlocked);
  Element& crate = Spawn(1, 1, ElementType::Life, c.index, c.box);
  // Dragging is switched off first, so that its return below can be credited to the unboxing.
  crate.dragEnabled = false;
  crate.Action();
  EXPECT_EQ(crate.Box(), c.boxAfter);
  if (c.event == GameEvent_APPLICATION_PAUSE)
    EXPECT_TRUE(raised.empty());
  else
    EXPECT_EQ(raised, std::vector<GameEvent>{c.event});
  if (c.gacha)
    EXPECT_EQ(gachaOpenings, std::vector<int>{c.gacha});
  else
    EXPECT_TRUE(gachaOpenings.empty());
  // Applies only when a box was really opened. Rows that keep a crate, and the plain element that
  // never had one, have no new picture or save to check.
  if (c.boxAfter == BoxType::NONE && c.box != BoxType::NONE) {
    EXPECT_TRUE(crate.dragEnabled);
    EXPECT_EQ(crate.spriteRenderer->sprite, "emoji:l" + std::to_string(c.index));
    EXPECT_GE(elementSaves, 1);
  }
}

// Stands for "no event"; it works because this event is not among the watched ones.
constexpr GameEvent kNone = GameEvent_APPLICATION_PAUSE;
// The bonus and gold rows sit on both sides of a limit: with 10 unlocked, index 7 opens at once,
// while 6 keeps its crate, raises an event and reports a number. The free gold chest depends on
// the unlocked index instead, opening at 6 but not at 7. A cross promo chest is not opened but
// turned into a bonus chest.
INSTANTIATE_TEST_SUITE_P(
    BoxTypes, CrateAction,
    ::testing::Values(
        ActionCase{"box", BoxType::BOX, 2, 10, BoxType::NONE, GameEvent_ELEMENT_UNBOXED, 0},
        ActionCase{"chest", BoxType::CHEST, 0, 10, BoxType::NONE, GameEvent_ELEMENT_UNBOXED, 0},
        ActionCase{"bonus_below_shop", BoxType::BONUS_CHEST, 6, 10, BoxType::BONUS_CHEST, GameEvent_BONUS_CHEST_OPENED, 3},
        ActionCase{"bonus_at_shop_top", BoxType::BONUS_CHEST, 7, 10, BoxType::NONE, GameEvent_ELEMENT_UNBOXED, 0},
        ActionCase{"cross_promo", BoxType::CROSS_PROMO_CHEST, 2, 10, BoxType::BONUS_CHEST,
                   GameEvent_CROSS_PROMO_CHEST_OPENED, 0},
        ActionCase{"gold_at_shop_top", BoxType::GOLD_CHEST, 7, 10, BoxType::NONE, GameEvent_ELEMENT_UNBOXED, 0},
        ActionCase{"gold_below_shop", BoxType::GOLD_CHEST, 6, 10, BoxType::GOLD_CHEST, GameEvent_GOLD_CHEST_OPENED, 6},
        ActionCase{"free_gold_early", BoxType::GOLD_CHEST_FREE, 5, 6, BoxType::NONE, GameEvent_ELEMENT_UNBOXED, 0},
        ActionCase{"free_gold_later", BoxType::GOLD_CHEST_FREE, 5, 7, BoxType::GOLD_CHEST_FREE,
                   GameEvent_GOLD_CHEST_FREE_OPENED, 6},
        ActionCase{"plain", BoxType::NONE, 3, 10, BoxType::NONE, kNone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementTest, UnboxingGivesTheCollectedSecondPictureExceptFromAStandardChest) {
  // The box and the chest share this setting, so their different pictures come from the box type.
  // The gold chest runs with it off, which shows that its type alone does not give the second
  // picture.
  skinOpened = true;
  Element& box = Spawn(1, 1, ElementType::Life, 4, BoxType::BOX);
  box.Unbox();
  EXPECT_EQ(box.ElementSkin(), ElementId::SKIN::WOMAN);
  EXPECT_EQ(box.spriteRenderer->sprite, "emoji:l4w");
  EXPECT_EQ(skinDraws.size(), 1u);
  Element& chest = Spawn(2, 1, ElementType::Life, 4, BoxType::CHEST);
  chest.Unbox();
  EXPECT_EQ(chest.ElementSkin(), ElementId::SKIN::MAN);
  skinOpened = false;
  Element& gold = Spawn(3, 1, ElementType::Life, 4, BoxType::GOLD_CHEST);
  gold.Unbox();
  EXPECT_EQ(gold.ElementSkin(), ElementId::SKIN::MAN);
}

TEST_F(ElementTest, CratePicturesComeFromTheLook) {
  // Two pictures serve two types each: RESERVED_5 looks like a cross promo chest, and the free
  // gold chest like the paid one.
  const std::pair<BoxType, std::string> rows[] = {
      {BoxType::BOX, "sprites/crates/box"},
      {BoxType::CHEST, "sprites/crates/chest"},
      {BoxType::BONUS_CHEST, "sprites/crates/bonus_chest"},
      {BoxType::CROSS_PROMO_CHEST, "sprites/crates/cross_promo_chest"},
      {BoxType::RESERVED_5, "sprites/crates/cross_promo_chest"},
      {BoxType::GOLD_CHEST, "sprites/crates/gold_chest"},
      {BoxType::GOLD_CHEST_FREE, "sprites/crates/gold_chest"},
  };
  Element& e = Spawn(1, 1, ElementType::Life, 4);
  for (const auto& [box, sprite] : rows) {
    e.SetBox(box);
    EXPECT_EQ(e.spriteRenderer->sprite, sprite) << BoxTypeName(box);
  }
  // Removing the box restores the element's own picture, which the crate pictures had replaced
  // without touching the id.
  e.SetBox(BoxType::NONE);
  EXPECT_EQ(e.spriteRenderer->sprite, "emoji:l4");
}

TEST_F(ElementTest, ElementOutsideItsLineShowsTheEmptyPictureAndLogsOnce) {
  // Has to exist before the spawn, since a message logged there would otherwise be missed.
  eng::LogCapture log;
  Element& e = Spawn(1, 1, ElementType::Life, kLineLength + 3);
  e.UpdateSprite();
  e.UpdateSprite();
  EXPECT_EQ(e.spriteRenderer->sprite, "sprites/ui/empty");
  // Repeated updates must not repeat the message, or a bad element would fill the log.
  EXPECT_EQ(log.Count("outside its line"), 1);
  e.Evolution();  // clamps into the line
  EXPECT_EQ(e.Index(), kLineLength - 1);
}

TEST_F(ElementTest, AutomaticMergeToMePicksAnIdleEqualElement) {
  Element& me = Spawn(1, 1, ElementType::Inanimate, 5);
  EXPECT_FALSE(me.AutoMergeToMe());  // nothing equal
  Element& busy = Spawn(2, 1, ElementType::Inanimate, 5);
  // A busy partner is passed over even though its id matches. Once it is idle again the same pair
  // merges, so the state was the only obstacle.
  busy.state = State::Move;
  EXPECT_FALSE(me.AutoMergeToMe());  // the only equal one is busy
  busy.state = State::Idle;
  me.AutoMerge();
  Run(0.3);
  // The element that asks is the receiver: it evolves, survives and becomes selected, while the
  // other one is consumed.
  EXPECT_EQ(me.Index(), 6);
  EXPECT_FALSE(busy.gameObject().activeSelf());
  EXPECT_EQ(selected, &me);
}

}  // namespace
}  // namespace qm::testing
