/*
 * Checks the cell grid, from how it is built, grows and answers queries to how its profit sweep
 * pays column by column. Growth goes through NewCell, whose order and cell types are compared with
 * a written-out list. The sweep starts with Init and then runs on the engine's clock, so the
 * recorded payment times show its order and spacing. Counts that the field keeps between calls are
 * compared with fresh counts after different kinds of change. Hooks carry payments and reports to
 * the fixture's recorders, and one test connects them to real balances instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/log/Log.h"
#include "game/economy/ResourceManager.h"
#include "tests/game/field/field_fixture.h"

namespace qm::testing {
namespace {

using V = eng::Vector3Int;

class FieldDataTest : public FieldFixture {};

TEST_F(FieldDataTest, EmptyFieldHasTheGoldTileAndChessboardCells) {
  Record({GameEvent_EMPTY_LEVEL_BUILT});
  field->BuildEmpty(3, 3);
  EXPECT_EQ(Raised(GameEvent_EMPTY_LEVEL_BUILT), 1);
  EXPECT_EQ(field->GetNumberOfCells(), 9);
  EXPECT_EQ(field->GetNumberOfCellsOfType(CellType::Gold), 1);
  EXPECT_EQ(field->GetCell(0, 0)->type, CellType::Gold);
  EXPECT_EQ(field->GetCell(1, 0)->type, CellType::Grass);
  EXPECT_EQ(field->GetCell(0, 1)->type, CellType::Grass);
  EXPECT_EQ(field->GetCell(1, 1)->type, CellType::Ground);
  int freeCells = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) freeCells += field->GetCell(x, y)->IsFree();
  // Nine cells less the gold tile, which is never free although it counts as a cell.
  EXPECT_EQ(freeCells, 8);
  EXPECT_FALSE(field->CellExists(0, 0));  // the gold tile is not usable
}

TEST_F(FieldDataTest, GrowsFromThreeByThreeToFiveByFiveInOrderWithChessboardTypes) {
  field->BuildEmpty(3, 3);
  Record({GameEvent_NEW_CELL_CREATED});
  // A new column is filled from row 0 downwards, then a new row from the left up to and including
  // the corner. From 3 by 3 that gives column 3, then row 3 ending at (3, 3), then column 4 and
  // row 4.
  const std::vector<V> expected = {{3, 0}, {3, 1}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 0},
                                   {4, 1}, {4, 2}, {4, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    // Asked before the cell is added: the forecast position and type must match what NewCell then
    // creates.
    EXPECT_EQ(field->GetNextCellPosition(), expected[i]);
    EXPECT_EQ(field->GetNextCellType(), ChessboardCellType(expected[i].x, expected[i].y));
    const V added = field->NewCell(false);
    ASSERT_EQ(added, expected[i]);
    const Cell* cell = field->GetCell(added);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->position, added);
    // Works the colour out from the coordinates instead of calling ChessboardCellType again, so an
    // error in that function cannot hide itself.
    EXPECT_EQ(cell->type, (added.x + added.y) % 2 == 0 ? CellType::Ground : CellType::Grass);
    // The nine starting cells plus this one, so the first addition gives 10 and the sixteenth 25.
    EXPECT_EQ(field->GetNumberOfCells(), 10 + static_cast<int>(i));
  }
  EXPECT_EQ(field->GetMaxWidth(), 5);
  EXPECT_EQ(field->GetMaxHeight(), 5);
  EXPECT_EQ(Raised(GameEvent_NEW_CELL_CREATED), 16);
  EXPECT_EQ(analyticsCells.front(), 10);
  EXPECT_EQ(analyticsCells.back(), 25);
  // A full 5 by 5 square starts its next column at the top.
  EXPECT_EQ(field->GetNextCellPosition(), (V{5, 0}));
  // The named examples.
  EXPECT_EQ(field->GetCell(3, 0)->type, CellType::Grass);
  EXPECT_EQ(field->GetCell(0, 3)->type, CellType::Grass);
  EXPECT_EQ(field->GetCell(3, 1)->type, CellType::Ground);
}

TEST_F(FieldDataTest, RaggedGridQueries) {
  field->BuildEmpty(3, 3);
  field->NewCell(false);  // (3,0)
  field->NewCell(false);  // (3,1)
  // The rows now have 4, 4 and 3 cells. The width is that of the longest row, while column 3
  // exists in the first two rows only.
  EXPECT_EQ(field->GetMaxWidth(), 4);
  EXPECT_EQ(field->GetRowLength(0), 4);
  EXPECT_EQ(field->GetRowLength(2), 3);
  EXPECT_EQ(field->GetRowLength(3), -1);
  EXPECT_EQ(field->GetRowLength(-1), -1);
  EXPECT_EQ(field->GetLastRowLength(), 3);
  EXPECT_EQ(field->GetColumnHeight(3), 2);
  EXPECT_EQ(field->GetColumnHeight(0), 3);
  EXPECT_TRUE(field->CellIsLastInColumn(3, 1));
  EXPECT_FALSE(field->CellIsLastInColumn(3, 0));
  // Column 3 has two of its three cells and the last row three of its four, so neither is
  // complete.
  EXPECT_FALSE(field->LastColumnComplete());
  EXPECT_FALSE(field->LastRowComplete());
  EXPECT_EQ(field->GetCell(3, 2), nullptr);
  EXPECT_EQ(field->GetCell(4, 0), nullptr);  // one past a row of 4
  EXPECT_EQ(field->GetCell(-1, 0), nullptr);
  EXPECT_FALSE(field->CellExists(-1, 0));
  EXPECT_FALSE(field->CellExists(3, 2));
  EXPECT_EQ(field->GetRow(5), nullptr);
  const Cell* c = field->GetCell(1, 2);
  EXPECT_EQ(field->GetRowId(c), 2);
  // Belongs to no row. Cells are recognised by being in the grid, so the answer is -1 as for a
  // missing row.
  Cell stranger;
  EXPECT_EQ(field->GetRowId(&stranger), -1);
}

TEST_F(FieldDataTest, NoGridAnswersSafely) {
  EXPECT_FALSE(field->Rows.has_value());
  EXPECT_EQ(field->GetMaxWidth(), 0);
  EXPECT_EQ(field->GetNumberOfCellsOfType(CellType::Ground), 0);
  EXPECT_EQ(field->GetProfitPerSecond(ElementType::Life), 0);
  EXPECT_FALSE(field->HasFreeCell());
  EXPECT_EQ(field->GetRandomFreeCell(), nullptr);
  // With no grid there is no unfinished column, so this is true, and growth would begin at (0, 0).
  EXPECT_TRUE(field->LastColumnComplete());
  EXPECT_EQ(field->GetNextCellPosition(), (V{0, 0}));
  field->ColumnProfit();  // nothing to pay, nothing breaks
}

TEST_F(FieldDataTest, PayCellIsMarkedNotCountedAndActivatedLater) {
  field->BuildEmpty(3, 3);
  const V p = field->NewCell(true);
  EXPECT_EQ(p, (V{3, 0}));
  // The pay cell takes its place in the grid at once, but it does not exist for play or for the
  // cell count until it is activated.
  Cell* pay = field->GetCell(p);
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->type, CellType::PayCell);
  ASSERT_EQ(payCells.size(), 1u);
  EXPECT_EQ(payCells[0], p);
  EXPECT_TRUE(analyticsCells.empty());  // only ordinary cells are reported
  EXPECT_EQ(field->GetNumberOfCells(), 9);
  EXPECT_FALSE(field->CellExists(p));
  // Tells the field which cell is on offer. The next type is then that of this cell: 3 + 0 is odd,
  // so it will become grass.
  buyCell = pay;
  EXPECT_EQ(field->GetNextCellType(), CellType::Grass);  // the pay cell's own chessboard type
  field->ActivateCell(*pay);
  EXPECT_EQ(pay->type, CellType::Grass);
  EXPECT_EQ(field->GetNumberOfCells(), 10);
}

TEST_F(FieldDataTest, SetRowsPlacesCellsAndMakesTheGoldTile) {
  FieldData::Grid grid(2);
  // The positions are wrong on purpose. SetRows has to overwrite them with each cell's real column
  // and row, as the checks on (2, 0) and (0, 1) show.
  for (int x = 0; x < 3; ++x) grid[0].emplace_back(V{9, 9}, CellType::Ground);
  grid[1].emplace_back(V{9, 9}, CellType::Invisible);
  field->SetRows(std::move(grid));
  EXPECT_EQ(field->GetCell(0, 0)->type, CellType::Gold);
  EXPECT_EQ(field->GetCell(2, 0)->position, (V{2, 0}));
  EXPECT_EQ(field->GetCell(0, 1)->position, (V{0, 1}));
  // Four cells were given; the invisible one is left out and the gold one is counted.
  EXPECT_EQ(field->GetNumberOfCells(), 3);
  EXPECT_EQ(field->GetNumberOfCellsOfType(CellType::Invisible), 1);
}

TEST_F(FieldDataTest, CellPointersSurviveGrowth) {
  field->BuildEmpty(3, 3);
  Cell* c = field->GetCell(2, 2);
  // Thirty additions both lengthen existing rows and create new ones. Pointers to cells are held
  // across calls, so a container that moved its cells while growing would break their holders.
  for (int i = 0; i < 30; ++i) field->NewCell(false);
  EXPECT_EQ(c, field->GetCell(2, 2));
  EXPECT_EQ(c->position, (V{2, 2}));
}

TEST_F(FieldDataTest, RandomFreeCellWithOneOrNoFreeCell) {
  field->BuildEmpty(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (!(x == 0 && y == 0) && !(x == 2 && y == 1)) Spawn(x, y, ElementType::Life, 0);
  // Repeated because a single random draw could hit the right cell by luck.
  for (int i = 0; i < 20; ++i) {
    Cell* c = field->GetRandomFreeCell();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->position, (V{2, 1}));
  }
  Spawn(2, 1, ElementType::Life, 0);
  EXPECT_FALSE(field->HasFreeCell());
  EXPECT_EQ(field->GetRandomFreeCell(), nullptr);
}

// The free-cell count and the cells of each type are kept between questions:
// every way a cell changes must reach them. Each step changes the field, then
// the kept counts must equal a fresh count over the cells.
TEST_F(FieldDataTest, TheFreeCellCountFollowsEveryChangeOfTheCells) {
  // Walks the cells without asking the field for its kept count. It needs a grid, so it is called
  // only when there is one.
  auto counted = [&] {
    int n = 0;
    for (auto& row : *field->Rows)
      for (auto& c : row) n += c.IsFree() ? 1 : 0;
    return n;
  };
  auto countedOfType = [&](CellType type) {
    int n = 0;
    if (field->Rows)
      for (auto& row : *field->Rows)
        for (auto& c : row) n += c.type == type ? 1 : 0;
    return n;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    int free;
  };
  // Filled by the second step and used by later ones; the steps capture it by reference because it
  // is still null when the list is built.
  Element* moved = nullptr;
  // The steps run in order on one field, so each expected number builds on those before it. For
  // example, making (2, 0) invisible takes 8 to 7, the pay cell adds nothing until its activation
  // gives 8, and copying the gold tile over (1, 0) takes 9 back to 8.
  const std::vector<Step> steps = {
      {"an empty 3 x 3 field", [&] { field->BuildEmpty(3, 3); }, 8},
      {"an element placed", [&] { moved = &Spawn(1, 1, ElementType::Life, 0); }, 7},
      {"the element moves to another cell",
       [&] {
         // Writes to the cells directly, with no call on the field, so the kept count has to
         // notice plain assignments as well.
         field->GetCell(1, 1)->element = nullptr;
         field->GetCell(2, 2)->element = moved;
       },
       7},
      {"the element leaves the field", [&] { field->RemoveElement(moved); }, 8},
      {"a cell made invisible", [&] { field->GetCell(2, 0)->type = CellType::Invisible; }, 7},
      {"a cell bought as a pay cell", [&] { field->NewCell(true); }, 7},
      {"the pay cell activated", [&] { field->ActivateCell(*field->GetCell(3, 0)); }, 8},
      {"an ordinary cell bought", [&] { field->NewCell(false); }, 9},
      {"an empty row added", [&] { field->AddRow(); }, 9},
      {"a cell copied over another", [&] { *field->GetCell(1, 0) = *field->GetCell(0, 0); }, 8},
      {"the whole grid replaced",
       [&] {
         // All four cells are grass at the same position. SetRows places them and turns the first
         // into gold, which leaves 3 free.
         FieldData::Grid rows(2, FieldData::Row(2, Cell({0, 0, 0}, CellType::Grass)));
         field->SetRows(std::move(rows));
       },
       3},
      {"no grid at all", [&] { field->Rows.reset(); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    (void)field->GetNextCellPosition();  // kept too: it must follow the grid's shape
    (void)field->GetNumberOfCellsOfType(CellType::Grass);
    // The questions above make the field store its answers first; a change that failed to reset
    // them would then give an old answer below.
    step.change();
    EXPECT_EQ(field->FreeCellCount(), step.free);
    for (CellType type : {CellType::Ground, CellType::Grass, CellType::Gold, CellType::PayCell, CellType::Invisible})
      EXPECT_EQ(field->GetNumberOfCellsOfType(type), countedOfType(type)) << int(type);
    if (field->Rows) {
      EXPECT_EQ(field->FreeCellCount(), counted());
      // A second field with the same rows has no stored answers, so it works out the next position
      // from the shape alone.
      FieldData fresh(nullptr, nullptr, nullptr, nullptr, nullptr);
      fresh.Rows = *field->Rows;
      EXPECT_EQ(field->GetNextCellPosition(), fresh.GetNextCellPosition());
    }
    EXPECT_EQ(field->HasFreeCell(), step.free > 0);
  }
}

TEST_F(FieldDataTest, RandomFreeCellIsUniformOverTheFreeCells) {
  field->BuildEmpty(3, 3);
  // Nine cells less the gold tile and this one.
  Spawn(1, 1, ElementType::Life, 0);  // 7 free cells remain
  std::map<std::pair<int, int>, int> counts;
  const int draws = 7000;
  for (int i = 0; i < draws; ++i) {
    Cell* c = field->GetRandomFreeCell();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->IsFree());
    ++counts[{c->position.x, c->position.y}];
  }
  // Seven different cells were drawn, so no free cell is out of reach.
  ASSERT_EQ(counts.size(), 7u);
  // A chi-square sum over the seven cells, each expected 7000 / 7 = 1000 times. A cell drawn 1050
  // times adds 2.5, so small random differences stay below the limit while a real bias exceeds it.
  double chi2 = 0;
  for (auto& [cell, n] : counts) chi2 += std::pow(n - 1000.0, 2) / 1000.0;
  EXPECT_LT(chi2, 22.5);  // 6 degrees of freedom, p = 0.001
}

TEST_F(FieldDataTest, MaximumElementIgnoresIndexZeroAndKeepsTheFirstOfTheHighest) {
  field->BuildEmpty(4, 3);
  Spawn(1, 0, ElementType::Life, 0);
  Spawn(2, 0, ElementType::Life, 0);
  Spawn(3, 0, ElementType::Inanimate, 9);
  // Both Life elements have index 0 and the 9 is of the other kind, so there is no maximum.
  EXPECT_EQ(field->GetMaximumElementOfType(ElementType::Life), nullptr);
  Element& first = Spawn(0, 1, ElementType::Life, 3);
  Spawn(1, 1, ElementType::Life, 2);
  Spawn(2, 1, ElementType::Life, 3);
  // Two elements share index 3. The search goes row by row from the left and keeps the one at (0,
  // 1), which comes before (2, 1).
  EXPECT_EQ(field->GetMaximumElementOfType(ElementType::Life), &first);
  Element& crate = Spawn(3, 2, ElementType::Life, 4, BoxType::CHEST);
  EXPECT_EQ(field->GetMaximumElementOfType(ElementType::Life), &crate);  // crates count here
}

TEST_F(FieldDataTest, ElementListsSkipCratesAndIgnoreThePictureVariant) {
  field->BuildEmpty(3, 3);
  Element& a = Spawn(1, 0, ElementType::Life, 2);
  // The other picture of the same element: it has to match a search for the default picture,
  // because the variant is not part of what makes two ids equal here.
  Element& b = Spawn(2, 0, ElementId(ElementType::Life, 2, ElementId::SKIN::WOMAN));
  Spawn(0, 1, ElementType::Life, 2, BoxType::BOX);
  Element& c = Spawn(1, 1, ElementType::Inanimate, 2);
  auto cells = field->FindCellsWithElementsWithId(ElementId(ElementType::Life, 2));
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->element, &a);
  EXPECT_EQ(cells[1]->element, &b);
  EXPECT_EQ(field->GetElements(), (std::vector<Element*>{&a, &b, &c}));
  EXPECT_EQ(field->GetElements(ElementType::Inanimate), (std::vector<Element*>{&c}));
  // The crate is missing from the element lists above but does occupy its cell, so it brings this
  // count to four.
  EXPECT_EQ(field->GetBusyCells().size(), 4u);
  EXPECT_TRUE(field->RemoveElement(&a));
  // The element has already left the grid, so a second removal finds nothing and reports false.
  EXPECT_FALSE(field->RemoveElement(&a));
  EXPECT_EQ(field->GetCellWithElement(&b), field->GetCell(2, 0));
}

TEST_F(FieldDataTest, ProfitPerSecondCountsElementsOfOneKindButNoCrates) {
  field->BuildEmpty(3, 3);
  Spawn(1, 0, ElementType::Life, 0);
  Spawn(2, 0, ElementType::Life, 10);
  Spawn(0, 1, ElementType::Life, 12, BoxType::CHEST);
  Spawn(1, 1, ElementType::Inanimate, 3);
  // Profits are summed and divided by the period of 5 seconds. Index 0 contributes 1, and the
  // crate contributes nothing despite its higher index.
  EXPECT_NEAR(field->GetProfitPerSecond(ElementType::Life), (1 + std::pow(2.15, 10)) / 5.0, 1e-9);
  EXPECT_NEAR(field->GetProfitPerSecond(ElementType::Inanimate), std::pow(2.05, 3) / 5.0, 1e-12);
}

TEST_F(FieldDataTest, ProfitSweepPaysTheColumnsOfAFourWideFieldAtQuarterSeconds) {
  field->BuildEmpty(4, 2);
  // One element per column with its own index, so each payment names its column.
  for (int x = 0; x < 4; ++x) Spawn(x, 1, ElementType::Inanimate, x);
  field->Init();
  // The tick comes at 5 seconds and the four columns follow within the next second, the last at
  // 5.75, so this stops after one complete sweep.
  Run(5.0 + 0.8 + 0.1);
  ASSERT_EQ(payments.size(), 4u);
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    EXPECT_DOUBLE_EQ(payments[x].amount, std::pow(2.05, x));
    // The columns are spread over one second, so a width of 4 gives steps of 0.25, and column 0 is
    // paid at the tick itself.
    EXPECT_NEAR(payments[x].time, 5.0 + x * 0.25, 1e-9);
  }
  // The next tick repeats the same sweep one period later.
  Run(5.0);
  ASSERT_EQ(payments.size(), 8u);
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(payments[4 + x].time, 10.0 + x * 0.25, 1e-9);
  // After a sweep the index stands one past the last column.
  EXPECT_EQ(field->currentProfitColumn, 4);
}

// The sweep pays through the crystal balances: every element pays its own
// amount, the balance is saved once per column call, and the store holds the
// exact total as soon as the call returns (so a commit at the frame's end
// never misses a payment).
TEST_F(FieldDataTest, ASweepColumnPaysEveryElementAndSavesItsTotalOnce) {
  ResourceManager::Services s;
  s.prefs = &prefs;
  ResourceManager resources({Resource(ElementType::Inanimate), Resource(ElementType::Life)}, s);
  int saves = 0;
  // Counts change notifications. Payments between BeginBatch and EndBatch are gathered, so a
  // column gives one notification however many elements it pays.
  resources.GetResourceChangeDelegate(ElementType::Life)->Add([&] { ++saves; });
  field->hooks.addResourceValue = [&](ElementType t, double v) { resources.AddResourceValue(t, v); };
  field->hooks.beginPayments = [&] { resources.BeginBatch(); };
  field->hooks.endPayments = [&] { resources.EndBatch(); };
  field->BuildEmpty(2, 3);
  for (int y = 0; y < 3; ++y) Spawn(1, y, ElementType::Life, y);  // one column of three
  Spawn(0, 1, ElementType::Life, 0);                                // and one in the first column
  double total = 1;  // after the first column, then each of the second's payments in row order
  for (int y = 0; y < 3; ++y) total += Element::ProfitOf(ElementType::Life, y);
  // The sweep is stepped by hand, without Init, so each ColumnProfit call pays exactly one column
  // and the balance can be read in between.
  field->currentProfitColumn = 0;
  field->ColumnProfit();
  EXPECT_DOUBLE_EQ(resources.GetResourceValue(ElementType::Life), 1);
  EXPECT_EQ(prefs.GetString("Life"), "1");
  field->ColumnProfit();
  // Exact equality is possible because `total` was added up in the same order as the payments;
  // another order could round differently.
  EXPECT_EQ(resources.GetResourceValue(ElementType::Life), total);
  EXPECT_EQ(prefs.GetString("Life"), StoredNumber::Format(total));
  EXPECT_EQ(saves, 2);  // one per column call, not one per payment
}

TEST_F(FieldDataTest, SweepFollowsAWiderFieldFromTheNextTick) {
  field->BuildEmpty(4, 4);
  field->Init();
  // Lets the first tick and its sweep pass, so the wider field first matters at the tick at 10
  // seconds.
  Run(5.5);
  field->NewCell(false);  // (4,0): the field is now 5 wide
  Spawn(4, 0, ElementType::Life, 1);
  Spawn(0, 3, ElementType::Life, 0);
  payments.clear();
  Run(5.5);
  ASSERT_EQ(payments.size(), 2u);
  EXPECT_NEAR(payments[0].time, 10.0, 1e-9);        // column 0
  // Five columns make the step 1 / 5 = 0.2 seconds, and the fifth column is four steps after the
  // tick.
  EXPECT_NEAR(payments[1].time, 10.0 + 0.8, 1e-9);  // column 4 of 5
}

TEST_F(FieldDataTest, SweepRunsOnGameTime) {
  field->BuildEmpty(3, 3);
  Spawn(1, 1, ElementType::Life, 0);
  field->Init();
  engine.time.SetTimeScale(0);
  // Longer than two periods of real time, yet no tick may happen while game time stands still.
  Run(12);
  EXPECT_TRUE(payments.empty());
  engine.time.SetTimeScale(1);
  Run(5.5);
  // One payment only: the stopped time is not made up for afterwards.
  EXPECT_EQ(payments.size(), 1u);
}

TEST_F(FieldDataTest, UnusableProfitPeriodFallsBackToOneSecond) {
  config.profitPeriod = 0;
  field->BuildEmpty(3, 3);
  Spawn(0, 1, ElementType::Life, 0);  // column 0: paid at each tick itself
  eng::LogCapture log;
  field->Init();
  EXPECT_TRUE(log.Contains("profit period"));
  // Ticks at 1, 2 and 3 seconds; the extra 0.05 keeps the third from falling on the edge of the
  // run.
  Run(3.05);
  EXPECT_EQ(payments.size(), 3u);
}

TEST_F(FieldDataTest, CrateJumpsHalfAPeriodAndASecondAfterEachTick) {
  field->BuildEmpty(3, 3);
  Element& crate = Spawn(2, 2, ElementType::Life, 0, BoxType::CHEST);
  const eng::Vector3 rest = crate.gameObject().transform.localPosition;
  field->Init();
  // Follows the crate frame by frame and returns its greatest distance from rest. A look at the
  // end alone would miss a jump, since the crate comes back to where it started.
  auto furthest = [&](double seconds) {
    float d = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      d = std::max(d, (crate.gameObject().transform.localPosition - rest).Length());
    }
    return d;
  };
  EXPECT_EQ(furthest(8.45), 0.0f);  // the jump is due at 5 + 2.5 + 1 = 8.5
  // This window runs from 8.45 to 8.95 seconds and so contains the start of the jump.
  EXPECT_GT(furthest(0.5), 0.05f);
  Run(0.5);
  EXPECT_EQ(crate.gameObject().transform.localPosition, rest);  // a punch ends where it began
}

}  // namespace
}  // namespace qm::testing
