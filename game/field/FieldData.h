#pragma once
// The logical field: a ragged grid of cells (rows may differ in length, none is
// longer than row 0), each holding at most one element. It knows how the field
// grows one cell at a time, which cells are free, the field's income, and it
// drives the periodic profit tick that makes every element pay.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/time/Scheduler.h"
#include "game/core/ElementTypes.h"
#include "game/field/Cell.h"
#include "game/field/FieldHooks.h"

namespace qm {

class EventManager;
class GameConfig;
class GameManager;
class AnalyticsManager;
class Element;

class FieldData {
 public:
  // Rows and cells live in deques: adding a cell or a row never moves the
  // others, so a Cell* stays valid until the whole grid is replaced.
  using Row = std::deque<Cell>;
  using Grid = std::deque<Row>;

  // `scheduler` runs the profit tick (game time); it must outlive the field.
  FieldData(EventManager* eventManager, GameConfig* config, GameManager* gameManager,
            AnalyticsManager* analyticsManager, eng::Scheduler* scheduler);
  ~FieldData();
  FieldData(const FieldData&) = delete;
  FieldData& operator=(const FieldData&) = delete;

  // Missing until the saved state is loaded or an empty field is built.
  std::optional<Grid> Rows;
  int32_t currentProfitColumn = 0;
  EventManager* eventManager = nullptr;
  GameConfig* config = nullptr;
  GameManager* gameManager = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  // The managers built elsewhere that the field and its elements call.
  FieldHooks hooks;

  // --- Building and growth.
  // `height` rows of `width` chessboard cells, the gold tile at (0,0); raises EMPTY_LEVEL_BUILT.
  void BuildEmpty(int32_t width, int32_t height);
  // Takes a loaded grid: each cell's position becomes its place in the grid, and
  // cell (0,0) becomes the gold tile.
  void SetRows(Grid rows);
  eng::Vector3Int GetNextCellPosition() const;
  // Adds the next cell of the growth rule (a pay cell when `isPay`) and returns its position.
  eng::Vector3Int NewCell(bool isPay);
  void AddRow();
  // A pay cell becomes an ordinary cell; raises NEW_CELL_CREATED.
  void ActivateCell(Cell& cell);
  void SetCellTypeByPosition(Cell& cell);
  CellType GetNextCellType() const;

  // --- Queries.
  Cell* GetCell(int32_t x, int32_t y);
  const Cell* GetCell(int32_t x, int32_t y) const;
  Cell* GetCell(eng::Vector3Int p) { return GetCell(p.x, p.y); }
  const Cell* GetCell(eng::Vector3Int p) const { return GetCell(p.x, p.y); }
  // Inside the grid and an ordinary (Ground or Grass) cell.
  bool CellExists(int32_t x, int32_t y) const;
  bool CellExists(eng::Vector3Int p) const { return CellExists(p.x, p.y); }
  int32_t GetMaxWidth() const;
  int32_t GetMaxHeight() const;
  Row* GetRow(int32_t index);
  Row* GetLastRow();
  int32_t GetRowLength(int32_t index) const;  // -1 out of range
  int32_t GetLastRowLength() const;
  int32_t GetColumnHeight(int32_t column) const;  // rows longer than the column index
  bool CellIsLastInColumn(int32_t x, int32_t y) const;
  bool LastColumnComplete() const;
  bool LastRowComplete() const;
  int32_t GetNumberOfCells() const;  // neither PayCell nor Invisible
  // Kept like the free cells (the tile price asks for it every frame).
  int32_t GetNumberOfCellsOfType(CellType type) const;
  bool HasFreeCell() const { return FreeCellCount() > 0; }
  // How many cells are free. Counted again only after a cell changed (CellVersion),
  // so asking every frame costs a comparison.
  int32_t FreeCellCount() const;
  // A free cell drawn uniformly (stream "field_free_cell"), or nullptr.
  Cell* GetRandomFreeCell();
  std::vector<Cell*> GetBusyCells();
  Cell* GetCellWithElement(const Element* element);
  int32_t GetRowId(const Cell* cell) const;
  bool RemoveElement(const Element* element);
  // Elements that are not crates, of one kind or all, row by row.
  std::vector<Element*> GetElements(std::optional<ElementType> type = std::nullopt);
  // Cells whose element has the id's kind and index and is not a crate.
  std::vector<Cell*> FindCellsWithElementsWithId(const ElementId& id);
  // The highest element of a kind (crates included) above index 0, or nullptr.
  Element* GetMaximumElementOfType(ElementType type);
  Element* GetRandomElement();
  Cell* GetRandomChestCell();
  void OpenRandomChest();

  // --- Income.
  double GetProfitPerSecond(ElementType type) const;
  // Starts the endless profit tick: every `profitPeriod` seconds of game time the
  // columns are paid from left to right within one second, and half a period plus
  // one second after each tick a crate jumps. Calling it again restarts the tick.
  void Init();
  void Stop();
  void ProfitCallback();
  void ColumnProfit();
  void ChestAnim();

  // The profit period in use (the configuration's, or 1 second when it is not a positive number).
  double ProfitPeriod() const;

 private:
  void SetGoldTile();
  void RebuildSweep(int32_t width);
  template <class F>
  void ForEachCell(F&& f);
  template <class F>
  void ForEachCell(F&& f) const;

  eng::Scheduler* scheduler_ = nullptr;
  eng::TimerHandle profitTimer_;
  eng::TimerHandle chestTimer_;
  // Repeating sweep calls of columns 1 .. W-1 (column 0 is paid by the tick itself).
  std::vector<eng::TimerHandle> sweepTimers_;
  int32_t sweepWidth_ = -1;
  // The free cells and the cells of each type as last counted, and the cell
  // version and grid they were counted at.
  static constexpr size_t kCellTypes = 5;
  struct CellTally {
    uint64_t version = 0;
    const Grid* grid = nullptr;
    int32_t free = 0;
    int32_t ofType[kCellTypes] = {};
  };
  mutable CellTally tally_;
  const CellTally& Tally() const;
  // GetNextCellPosition as last worked out, with the cell version and grid it holds for.
  struct NextCell {
    uint64_t version = 0;
    const Grid* grid = nullptr;
    size_t rows = 0;
    eng::Vector3Int position;
  };
  mutable NextCell nextCell_;
  eng::Vector3Int FindNextCellPosition() const;
};

}  // namespace qm
