#pragma once
// Draws the field in layered tile maps and frames it with the camera. The field
// root carries this component; the layers are tile maps on its children. Field
// cell (x, y) is grid cell (x, -y): rows run downwards from the root.
//
// Layers, back to front: water and shallow (the island's edge under the last
// cell of each column; their objects sit one cell lower than the root, so the
// edge shows below that cell), ground (every cell's base, or the gold, pay-cell
// or invisible tile), surface (grass), the equal-element highlight and the
// selection under a dragged element.
//
// Screen positions handed out here are pixels with the origin at the bottom-left
// corner and y growing upwards, like the safe area.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/render/Tilemap.h"

namespace eng {
class SpriteRenderer;
}

namespace qm {

class CameraLerp;
class EventManager;
class FieldData;
class SkinController;
struct SkinContainer;

class FieldDrawer : public eng::Component {
 public:
  static constexpr const char* TUTORIAL_COMPLETE_KEY = "tutorial_complete";
  static constexpr double SHOP_CAMERA_DELAY = 0.2;  // seconds of real time

  // Designer-set.
  CameraLerp* cameraLerp = nullptr;
  bool smoothCameraMovement = true;
  eng::GameObject* destroyIconTransform = nullptr;
  eng::SpriteRenderer* destroyIconSpriteRenderer = nullptr;
  eng::Tilemap* shallowTilemap = nullptr;
  eng::Tilemap* groundTilemap = nullptr;
  eng::Tilemap* surfaceTilemap = nullptr;
  eng::Tilemap* waterTilemap = nullptr;
  eng::Tilemap* selectionTilemap = nullptr;
  eng::Tilemap* similarElementsHighlightTilemap = nullptr;
  // The edge layers (shallow, water) sit this many cells below the root.
  float edgeLayersOffsetCells = 1;

  // The grid that maps cells to world positions: the field root and its cell size.
  struct Grid {
    eng::GameObject* root = nullptr;
    eng::Vector2 cellSize{1, 1};
  } grid;

  // The element shop screen is open (set 0.2 s after it opens or closes).
  bool crystalShopOpen = false;

  // The parts of the screen that the header and the footer cover, in pixels from
  // the top and the bottom edge. The camera frames the field in the band between
  // them: it widens its view when the field would not fit there and moves so the
  // field stands in the middle of the band. Empty: the whole screen is free.
  struct ScreenBand {
    float top = 0, bottom = 0;
  };
  std::function<ScreenBand(const eng::Screen&)> reservedBand;
  // Part of the band left free around the field on each side.
  static constexpr float BAND_MARGIN = 0.03f;

  // Drawing order of the layers (elements stand above, from 4 on).
  static constexpr int WATER_ORDER = -6, SHALLOW_ORDER = -5, GROUND_ORDER = -4, SURFACE_ORDER = -3,
                       SIMILAR_ORDER = -2, SELECTION_ORDER = -1, DESTROY_ICON_ORDER = 60;
  static constexpr const char* DESTROY_ICON_SPRITE = "sprites/ui/destroy";

  // Builds the field root "Field" with its six tile layers and the destroy icon,
  // at the scene root, framed by `cameraLerp`.
  static FieldDrawer& CreateObject(eng::Scene& scene, CameraLerp* cameraLerp);

  // Takes its grid and services; listens for screen, shop and tutorial events.
  void Awake() override;
  // Applies the look (cell size, tile anchor) and places the field root.
  void Start() override;
  void OnDestroy() override;

  // Gives the services directly (tests); call before the object wakes.
  void Bind(FieldData* field, EventManager* events, SkinController* skins) {
    fieldData_ = field;
    eventManager_ = events;
    skinController_ = skins;
    bound_ = true;
  }
  FieldData* fieldData() const { return fieldData_; }

  // Redraws every layer but the selection ones from the field, then frames it.
  void Draw();
  // Draw after `seconds` of real time.
  void DrawWithDelay(double seconds);
  // A cell was just bought at `cell` (field coordinates): the edge moves under it.
  void DrawTileBase(eng::Vector3Int cell);
  // The selection layer shows only the cell `cell` (field coordinates).
  void DrawSelection(eng::Vector3Int cell);
  void HideSelection();
  // Highlights the given cells (field coordinates) as holding equal elements.
  void DrawSimilarElements(const std::vector<eng::Vector3Int>& cells);
  void HideSimilarElements();

  // Frames the field: the centre of its bounds (moved down by a quarter of the
  // field's height while the shop is open), the size of CalcCameSize.
  void UpdateCameraPosition();
  // Half the visible height that frames the field on the current screen.
  float CalcCameSize();
  // What UpdateCameraPosition aims at: the centre and the size after the band
  // of `reservedBand` is kept free. False when nothing is drawn.
  bool CameraTarget(eng::Vector3& centre, float& size);
  // Keeps a field of `fieldSize` world units in the free band of `screen`: the
  // size grows when the field would not fit, and the centre's y offset (world
  // units) moves the field to the band's middle. False (nothing changed) when
  // the band leaves too little room to bother.
  static bool FitInBand(eng::Vector2 fieldSize, const eng::Screen& screen, ScreenBand band, float& size,
                        float& centreOffsetY);
  // The rule behind CalcCameSize for a field whose larger side is `s` world units.
  static float CameraSizeFor(float s, const eng::Screen& screen, bool alternativeLook, bool shopOpen);
  // Screen height / width taken to 2 decimals, halves to even.
  static double ScreenAspect(const eng::Screen& screen);

  // The field's bounds in world units: from cell (0,0) to the farthest cell of
  // the edge layer. False when nothing is drawn.
  bool FieldBounds(eng::Vector3& min, eng::Vector3& max) const;

  // World centre of a field cell's grid cell.
  eng::Vector3 CellWorldPosition(eng::Vector3Int cell) const;
  // The field cell (x, y) whose grid cell holds the world point.
  eng::Vector3Int WorldToCell(eng::Vector3 world) const;
  // CellWorldPosition on the screen (pixels, origin bottom-left).
  eng::Vector2 CellScreenPosition(eng::Vector3Int cell) const;
  // The screen y (pixels from the bottom) of the top edge of the ground layer.
  float GetUpperBoundScreenPosition() const;

  // The destroy icon that follows a dragged element: attached at the element's
  // centre with scale 1, or (nullptr) back under the field root.
  void AttachDestroyIcon(eng::GameObject* element);
  void ShowDestroyIcon(bool show);

 private:
  const SkinContainer* Skin() const;
  bool AlternativeLook() const;
  bool FirstTutorialComplete() const;
  // Moves the field root, and every element standing on the field with it (they
  // are not its children).
  void PlaceFieldRoot(float y);
  void OnScreenResized();
  void OnCrystalShopOpened();
  void OnCrystalShopClosed();
  void OnTutorialFirstCompleted();
  void WireFieldHooks();
  // Takes the look and places the field root, once (Start, or the first Draw if earlier).
  void ApplyLook();

  FieldData* fieldData_ = nullptr;
  EventManager* eventManager_ = nullptr;
  SkinController* skinController_ = nullptr;
  bool bound_ = false;
  bool lookApplied_ = false;
  // Cleared when this drawer goes, so the field's hooks never call a dead drawer.
  std::shared_ptr<FieldDrawer*> alive_;
};

}  // namespace qm
