/*
 * Keeps the grid of cells, works out where it grows next, answers questions about its cells and
 * elements, and runs the timed payments. Building and growth change Rows, while the tallies and
 * the next position are cached against CellVersion(), so questions asked every frame need not walk
 * the grid. Init starts the repeating tick: ProfitCallback resets currentProfitColumn and pays
 * column 0, and the sweep timers then call ColumnProfit for the columns after it. These calls
 * share that one counter, so they have to run from left to right. Events and hooks report new
 * cells and payment batches.
 */
#include "game/field/FieldData.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/economy/MyRandom.h"
#include "game/field/Element.h"

namespace qm {

FieldData::FieldData(EventManager* eventManager_, GameConfig* config_, GameManager* gameManager_,
                     AnalyticsManager* analyticsManager_, eng::Scheduler* scheduler)
    : eventManager(eventManager_),
      config(config_),
      gameManager(gameManager_),
      analyticsManager(analyticsManager_),
      scheduler_(scheduler) {}

// The timers capture `this`, so they have to be cancelled before the object goes.
FieldData::~FieldData() { Stop(); }

template <class F>
void FieldData::ForEachCell(F&& f) {
  if (!Rows) return;
  for (auto& row : *Rows)
    for (auto& cell : row) f(cell);
}

template <class F>
void FieldData::ForEachCell(F&& f) const {
  if (!Rows) return;
  for (const auto& row : *Rows)
    for (const auto& cell : row) f(cell);
}

// --- Building and growth ---------------------------------------------------

void FieldData::SetGoldTile() {
  if (Cell* c = GetCell(0, 0)) c->type = CellType::Gold;
}

void FieldData::BuildEmpty(int32_t width, int32_t height) {
  // Negative sizes count as zero: -1 by 3 gives three empty rows, with no cell to turn gold.
  width = std::max(width, 0);
  height = std::max(height, 0);
  Grid grid;
  for (int32_t y = 0; y < height; ++y) {
    Row row;
    for (int32_t x = 0; x < width; ++x) row.emplace_back(eng::Vector3Int{x, y, 0}, ChessboardCellType(x, y));
    grid.push_back(std::move(row));
  }
  Rows = std::move(grid);
  SetGoldTile();
  // Raised last, so listeners find the grid complete with its gold tile.
  if (eventManager) eventManager->TriggerEvent(GameEvent_EMPTY_LEVEL_BUILT);
}

void FieldData::SetRows(Grid rows) {
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      rows[y][x].position = {static_cast<int32_t>(x), static_cast<int32_t>(y), 0};
  Rows = std::move(rows);
  SetGoldTile();
}

eng::Vector3Int FieldData::GetNextCellPosition() const {
  // The shop prices the next cell every frame; the answer depends only on the
  // grid's shape: its rows, and their lengths, which change only when a cell is
  // made or dropped.
  const Grid* grid = Rows ? &*Rows : nullptr;
  const size_t rows = Rows ? Rows->size() : 0;
  // The row count is compared too, because AddRow changes the shape without making a cell.
  if (nextCell_.version == CellVersion() && nextCell_.grid == grid && nextCell_.rows == rows)
    return nextCell_.position;
  const eng::Vector3Int p = FindNextCellPosition();
  nextCell_ = {CellVersion(), grid, rows, p};
  return p;
}

eng::Vector3Int FieldData::FindNextCellPosition() const {
  const int32_t w = GetMaxWidth();
  const int32_t h = GetMaxHeight();
  // A full field grows a column when it is square or taller than wide, otherwise a row. From 3 by
  // 3 the next cell is (3,0), then (3,1) and (3,2) fill the column; at 4 wide and 3 high the next
  // is (0,3), and row 3 then fills up to 4 by 4. An empty grid gives (0,0).
  if (LastColumnComplete() && LastRowComplete()) return h < w ? eng::Vector3Int{0, h, 0} : eng::Vector3Int{w, 0, 0};
  for (int32_t y = 0; y < h; ++y) {
    const int32_t len = GetRowLength(y);
    if (len < w) return {len, y, 0};
  }
  return {w, 0, 0};
}

void FieldData::AddRow() {
  if (!Rows) Rows.emplace();
  Rows->emplace_back();
}

eng::Vector3Int FieldData::NewCell(bool isPay) {
  if (!Rows) Rows.emplace();
  // Asked before a row is added: for a full field 4 wide and 3 high the answer is (0,3), and the
  // loop below then makes row 3 for it.
  const eng::Vector3Int pos = GetNextCellPosition();
  while (GetMaxHeight() <= pos.y) AddRow();
  Row& row = (*Rows)[static_cast<size_t>(pos.y)];
  if (static_cast<int32_t>(row.size()) != pos.x)  // cannot happen with the growth rule
    eng::Log::Error("FIELD: new cell at column " + std::to_string(pos.x) + " of a row of " +
                    std::to_string(row.size()) + " cells");
  row.emplace_back(pos, isPay ? CellType::PayCell : ChessboardCellType(pos.x, pos.y));
  Cell& cell = row.back();
  // A pay cell is handed to its hook before the event goes out; for an ordinary cell the newCell
  // hook follows the event and gets the cell count, which leaves pay cells out.
  if (isPay && hooks.createPayCell) hooks.createPayCell(cell);
  if (eventManager) eventManager->TriggerEvent(GameEvent_NEW_CELL_CREATED);
  if (!isPay && hooks.newCell) hooks.newCell(GetNumberOfCells());
  return pos;
}

void FieldData::SetCellTypeByPosition(Cell& cell) { cell.type = ChessboardCellType(cell.position.x, cell.position.y); }

void FieldData::ActivateCell(Cell& cell) {
  // The cell already has its place, so just its type changes and the grid keeps its shape. The
  // newCell hook is not called here.
  SetCellTypeByPosition(cell);
  if (eventManager) eventManager->TriggerEvent(GameEvent_NEW_CELL_CREATED);
}

CellType FieldData::GetNextCellType() const {
  // A pay cell that the hook returns is the next one to become ordinary, so its position decides
  // the type; the growth rule is asked when there is none.
  if (hooks.buyCell)
    if (const Cell* pay = hooks.buyCell()) return ChessboardCellType(pay->position.x, pay->position.y);
  const eng::Vector3Int p = GetNextCellPosition();
  return ChessboardCellType(p.x, p.y);
}

// --- Queries ---------------------------------------------------------------

const Cell* FieldData::GetCell(int32_t x, int32_t y) const {
  // Negative values are refused before the casts to size_t, which would turn them into huge
  // indexes. The column is then checked against its own row, since rows differ in length.
  if (!Rows || x < 0 || y < 0 || y >= static_cast<int32_t>(Rows->size())) return nullptr;
  const Row& row = (*Rows)[static_cast<size_t>(y)];
  if (x >= static_cast<int32_t>(row.size())) return nullptr;
  return &row[static_cast<size_t>(x)];
}

Cell* FieldData::GetCell(int32_t x, int32_t y) {
  // Casting const away is sound here because this overload is called on a field that is not const.
  return const_cast<Cell*>(static_cast<const FieldData*>(this)->GetCell(x, y));
}

bool FieldData::CellExists(int32_t x, int32_t y) const {
  const Cell* c = GetCell(x, y);
  return c && IsOrdinaryCellType(c->type);
}

int32_t FieldData::GetMaxWidth() const {
  size_t w = 0;
  if (Rows)
    for (const auto& row : *Rows) w = std::max(w, row.size());
  return static_cast<int32_t>(w);
}

int32_t FieldData::GetMaxHeight() const { return Rows ? static_cast<int32_t>(Rows->size()) : 0; }

FieldData::Row* FieldData::GetRow(int32_t index) {
  if (!Rows || index < 0 || index >= static_cast<int32_t>(Rows->size())) return nullptr;
  return &(*Rows)[static_cast<size_t>(index)];
}

// Without rows the index is -1, which GetRow answers with nullptr.
FieldData::Row* FieldData::GetLastRow() { return GetRow(GetMaxHeight() - 1); }

int32_t FieldData::GetRowLength(int32_t index) const {
  if (!Rows || index < 0 || index >= static_cast<int32_t>(Rows->size())) return -1;
  return static_cast<int32_t>((*Rows)[static_cast<size_t>(index)].size());
}

int32_t FieldData::GetLastRowLength() const { return GetRowLength(GetMaxHeight() - 1); }

// Rows are counted wherever they stand, so a short row does not end the count: lengths 4, 2 and 3
// give column 2 a height of 2.
int32_t FieldData::GetColumnHeight(int32_t column) const {
  int32_t n = 0;
  if (Rows && column >= 0)
    for (const auto& row : *Rows)
      if (static_cast<int32_t>(row.size()) > column) ++n;
  return n;
}

// Looks one cell down and no further. It is also true for a position outside the grid that has no
// cell below it.
bool FieldData::CellIsLastInColumn(int32_t x, int32_t y) const { return GetCell(x, y + 1) == nullptr; }

// True when all rows are equally long. A missing or empty grid counts as complete, which lets the
// growth rule start at (0,0).
bool FieldData::LastColumnComplete() const {
  const int32_t w = GetMaxWidth();
  if (Rows)
    for (const auto& row : *Rows)
      if (static_cast<int32_t>(row.size()) != w) return false;
  return true;
}

bool FieldData::LastRowComplete() const {
  if (GetMaxHeight() == 0) return true;
  return GetLastRowLength() == GetMaxWidth();
}

int32_t FieldData::GetNumberOfCells() const {
  int32_t n = 0;
  ForEachCell([&](const Cell& c) {
    if (c.type != CellType::PayCell && c.type != CellType::Invisible) ++n;
  });
  return n;
}

int32_t FieldData::GetNumberOfCellsOfType(CellType type) const {
  const auto kind = static_cast<size_t>(type);
  // A type value outside the tally's array is counted by a walk instead of being used as an index.
  if (kind < kCellTypes) return Tally().ofType[kind];
  int32_t n = 0;
  ForEachCell([&](const Cell& c) {
    if (c.type == type) ++n;
  });
  return n;
}

const FieldData::CellTally& FieldData::Tally() const {
  const Grid* grid = Rows ? &*Rows : nullptr;
  // Rows holds the grid in its own storage, so the pointer tells a missing grid from a present one
  // but stays the same when one grid replaces another. That change has to show in the version. The
  // initial tally, all zeros with a null grid, already fits a missing grid.
  if (tally_.version == CellVersion() && tally_.grid == grid) return tally_;
  CellTally t{CellVersion(), grid};
  ForEachCell([&](const Cell& c) {
    if (c.IsFree()) ++t.free;
    const auto kind = static_cast<size_t>(static_cast<CellType>(c.type));
    if (kind < kCellTypes) ++t.ofType[kind];
  });
  tally_ = t;
  return tally_;
}

int32_t FieldData::FreeCellCount() const { return Tally().free; }

Cell* FieldData::GetRandomFreeCell() {
  const int32_t count = FreeCellCount();
  if (count == 0) return nullptr;
  // The draw gives a rank among the free cells and the walk counts it down: with rank 2 of 5, two
  // free cells are passed and the third is taken. The range excludes `count`.
  int32_t rank = MyRandom::GetRandom("field_free_cell", 0, count);
  Cell* found = nullptr;
  ForEachCell([&](Cell& c) {
    // ForEachCell cannot stop early, so after the find the remaining cells are just skipped.
    if (found || !c.IsFree()) return;
    if (rank-- == 0) found = &c;
  });
  return found;
}

std::vector<Cell*> FieldData::GetBusyCells() {
  std::vector<Cell*> out;
  ForEachCell([&](Cell& c) {
    // Crates are included here, unlike in GetElements, so GetRandomElement may return one.
    if (c.element) out.push_back(&c);
  });
  return out;
}

Cell* FieldData::GetCellWithElement(const Element* element) {
  // Empty cells hold a null element, so a null argument would match the first of them.
  if (!element) return nullptr;
  Cell* found = nullptr;
  ForEachCell([&](Cell& c) {
    if (!found && c.element == element) found = &c;
  });
  return found;
}

// Compares addresses, so a copy of a cell gives -1 even when its position matches.
int32_t FieldData::GetRowId(const Cell* cell) const {
  if (!Rows || !cell) return -1;
  for (size_t y = 0; y < Rows->size(); ++y)
    for (const auto& c : (*Rows)[y])
      if (&c == cell) return static_cast<int32_t>(y);
  return -1;
}

bool FieldData::RemoveElement(const Element* element) {
  Cell* c = GetCellWithElement(element);
  if (!c) return false;
  // Just the cell's link is cleared; the element object itself is not destroyed here.
  c->element = nullptr;
  return true;
}

std::vector<Element*> FieldData::GetElements(std::optional<ElementType> type) {
  std::vector<Element*> out;
  ForEachCell([&](Cell& c) {
    if (!c.element || c.element->Box() != BoxType::NONE) return;
    if (type && c.element->Type() != *type) return;
    out.push_back(c.element);
  });
  return out;
}

std::vector<Cell*> FieldData::FindCellsWithElementsWithId(const ElementId& id) {
  std::vector<Cell*> out;
  ForEachCell([&](Cell& c) {
    if (c.element && c.element->Box() == BoxType::NONE && c.element->id.SameElement(id)) out.push_back(&c);
  });
  return out;
}

Element* FieldData::GetMaximumElementOfType(ElementType type) {
  Element* best = nullptr;
  int32_t bestIndex = 0;
  ForEachCell([&](Cell& c) {
    // The comparison is strict, so among equal indexes the first in row order wins.
    if (c.element && c.element->Type() == type && c.element->Index() > bestIndex) {
      best = c.element;
      bestIndex = c.element->Index();
    }
  });
  return best;
}

Element* FieldData::GetRandomElement() {
  std::vector<Cell*> busy = GetBusyCells();
  if (busy.empty()) return nullptr;
  return busy[static_cast<size_t>(MyRandom::GetRandom("field_random_element", 0, static_cast<int32_t>(busy.size())))]
      ->element;
}

Cell* FieldData::GetRandomChestCell() {
  std::vector<Cell*> chests;
  ForEachCell([&](Cell& c) {
    // A crate that is still falling is left out, so it is neither opened nor made to jump.
    if (c.element && c.element->Box() != BoxType::NONE && !c.element->isFalling()) chests.push_back(&c);
  });
  if (chests.empty()) return nullptr;
  return chests[static_cast<size_t>(MyRandom::GetRandom("field_chest_cell", 0, static_cast<int32_t>(chests.size())))];
}

void FieldData::OpenRandomChest() {
  Cell* cell = GetRandomChestCell();
  if (!cell || !cell->element || cell->element->Box() == BoxType::NONE) return;
  cell->element->OpenAnim();
  cell->element->Action();
}

// --- Income ----------------------------------------------------------------

double FieldData::ProfitPeriod() const {
  const double p = config ? static_cast<double>(config->profitPeriod) : 1.0;
  // Zero, negative, infinite and NaN periods all become 1, so the timers get a usable period and
  // GetProfitPerSecond can divide by it.
  return std::isfinite(p) && p > 0 ? p : 1.0;
}

double FieldData::GetProfitPerSecond(ElementType type) const {
  if (!Rows) return 0;
  double sum = 0;
  ForEachCell([&](const Cell& c) {
    if (c.element && c.element->Box() == BoxType::NONE && c.element->Type() == type) sum += c.element->Profit();
  });
  // Each element's profit counts once per period: three elements of 10 with a period of 2 seconds
  // make 15 per second.
  return sum / ProfitPeriod();
}

void FieldData::Init() {
  if (!scheduler_) {
    eng::Log::Error("FIELD: no scheduler; the profit tick does not run");
    return;
  }
  // Without this a second Init would leave two ticks running. It also forgets the sweep, which the
  // next tick builds again.
  Stop();
  const double period = ProfitPeriod();
  if (config && static_cast<double>(config->profitPeriod) != period)
    eng::Log::Error("FIELD: profit period " + std::to_string(config->profitPeriod) + " is not usable; 1 second is used");
  profitTimer_ = scheduler_->Every(period, [this] { ProfitCallback(); }, eng::TimeKind::Game, this);
  // With a period of 4 seconds the first jump comes 4 + 2 + 1 = 7 seconds after the start and then
  // repeats every 4, staying 3 seconds behind a tick.
  chestTimer_ = scheduler_->Every(period, period + period * 0.5 + 1.0, [this] { ChestAnim(); }, eng::TimeKind::Game, this);
}

void FieldData::Stop() {
  if (scheduler_) scheduler_->CancelAll(this);
  profitTimer_ = {};
  chestTimer_ = {};
  sweepTimers_.clear();
  // No field has width -1, so the next tick rebuilds the sweep even for an unchanged or zero
  // width.
  sweepWidth_ = -1;
}

// The sweep of a tick pays column i at i / W seconds after the tick. Column 0 is
// paid by the tick itself; the others have repeating timers that keep the
// tick's period, so a tick schedules nothing new (and allocates nothing) until
// the field's width changes.
void FieldData::RebuildSweep(int32_t width) {
  // Cancelled one by one: CancelAll(this) would also end the tick that is calling this method.
  for (auto h : sweepTimers_) scheduler_->Cancel(h);
  sweepTimers_.clear();
  sweepWidth_ = width;
  const double period = ProfitPeriod();
  // A width of 4 makes three timers, at 0.25, 0.5 and 0.75 seconds after the tick.
  for (int32_t i = 1; i < width; ++i)
    sweepTimers_.push_back(scheduler_->Every(period, static_cast<double>(i) / width, [this] { ColumnProfit(); },
                                             eng::TimeKind::Game, this));
}

void FieldData::ProfitCallback() {
  const int32_t width = GetMaxWidth();
  currentProfitColumn = 0;
  // The width is compared once per tick, so a column added during a sweep gets its timer at the
  // next tick.
  if (scheduler_ && width != sweepWidth_) RebuildSweep(width);
  if (width > 0) ColumnProfit();
}

void FieldData::ColumnProfit() {
  // The counter moves on even when there is no grid, so each call stands for one column.
  const int32_t column = currentProfitColumn++;
  if (!Rows) return;
  // Every element pays on its own; the balance is saved and shown once for the column.
  if (hooks.beginPayments) hooks.beginPayments();
  for (auto& row : *Rows) {
    // A row that ends before this column has nothing to pay, but later rows may be longer.
    if (column >= static_cast<int32_t>(row.size())) continue;
    if (Element* e = row[static_cast<size_t>(column)].element) e->GiveProfit();
  }
  if (hooks.endPayments) hooks.endPayments();
}

void FieldData::ChestAnim() {
  if (Cell* c = GetRandomChestCell())
    if (c->element) c->element->ChestJumpAnim();
}

}  // namespace qm
