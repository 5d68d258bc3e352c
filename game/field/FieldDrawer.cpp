/*
 * Draws the field on stacked tilemaps, frames it with the camera and converts between cells, world
 * positions and screen positions. Awake finds the model, events and skins and fills the model's
 * hooks, through which the model reaches the drawer. ApplyLook sizes the layers once, before Draw
 * repaints the terrain from the model. The extent of the shallow layer decides what the camera
 * frames, so both methods that paint it end with UpdateCameraPosition. Model cells and tile cells
 * differ in the direction of their rows, and InverseY converts wherever one becomes the other.
 */
#include "game/field/FieldDrawer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Scheduler.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/TutorialKeys.h"
#include "game/economy/Vector3IntExtension.h"
#include "game/field/CameraLerp.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"

namespace qm {

namespace {

// An empty sprite name leaves the tile that is already there, so a skin without a gold tile shows
// the plain ground under it.
void SetTileIfAny(eng::Tilemap* layer, eng::Vector3Int cell, const std::string& sprite) {
  if (layer && !sprite.empty()) layer->SetTile(cell, sprite);
}

std::string ShortNumber(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no closing zero, so the end of the text comes from the returned pointer.
  return std::string(buf, r.ptr);
}

}  // namespace

// --- Lifecycle ---------------------------------------------------------------

FieldDrawer& FieldDrawer::CreateObject(eng::Scene& scene, CameraLerp* lerp) {
  eng::GameObject& root = scene.CreateObject("Field");
  auto layer = [&root](const char* name, int order) -> eng::Tilemap* {
    auto& t = root.CreateChild(name).AddComponent<eng::Tilemap>();
    t.sortingOrder = order;
    return &t;
  };
  // Children back to front, so that equal drawing orders still stack right.
  eng::Tilemap* water = layer("Water", WATER_ORDER);
  eng::Tilemap* shallow = layer("Shallow", SHALLOW_ORDER);
  eng::Tilemap* ground = layer("Ground", GROUND_ORDER);
  eng::Tilemap* surface = layer("Surface", SURFACE_ORDER);
  // The island and its sea stand still behind everything that moves.
  for (eng::Tilemap* still : {water, shallow, ground, surface}) still->backdrop = true;
  eng::Tilemap* similar = layer("SimilarElementsHighlight", SIMILAR_ORDER);
  eng::Tilemap* selection = layer("Selection", SELECTION_ORDER);
  eng::GameObject& icon = root.CreateChild("DestroyIcon");
  auto& iconSprite = icon.AddComponent<eng::SpriteRenderer>();
  iconSprite.sprite = DESTROY_ICON_SPRITE;
  iconSprite.size = {0.6f, 0.6f};
  iconSprite.sortingOrder = DESTROY_ICON_ORDER;
  iconSprite.visible = false;
  // The layers are assigned after the component is added. Awake reads none of them; ApplyLook and
  // Draw are the first to need them.
  auto& drawer = root.AddComponent<FieldDrawer>();
  drawer.cameraLerp = lerp;
  drawer.waterTilemap = water;
  drawer.shallowTilemap = shallow;
  drawer.groundTilemap = ground;
  drawer.surfaceTilemap = surface;
  drawer.similarElementsHighlightTilemap = similar;
  drawer.selectionTilemap = selection;
  drawer.destroyIconTransform = &icon;
  drawer.destroyIconSpriteRenderer = &iconSprite;
  return drawer;
}

void FieldDrawer::Awake() {
  // PlaceFieldRoot does nothing without a root, so the drawer's own object stands in for one that
  // was not set.
  if (!grid.root) grid.root = &gameObject();
  // Services handed in beforehand are kept as given, null ones included.
  if (!bound_) {
    if (auto* registry = GlobalDataManager::Of(engine())) {
      fieldData_ = registry->FieldData();
      eventManager_ = registry->EventManager();
      skinController_ = registry->SkinController();
    }
    if (!skinController_) skinController_ = engine().scenes.FindObjectOfType<SkinController>(true);
  }
  if (!fieldData_) eng::Log::Error("FIELD DRAWER: no field model; the field stays empty");
  if (eventManager_) {
    eventManager_->StartListening(GameEvent_SCREEN_RESIZED, this, &FieldDrawer::OnScreenResized);
    eventManager_->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &FieldDrawer::OnCrystalShopOpened);
    eventManager_->StartListening(GameEvent_CRYSTAL_SHOP_CLOSED, this, &FieldDrawer::OnCrystalShopClosed);
    eventManager_->StartListening(GameEvent_TUTORIAL_FIRST_COMPLETED, this, &FieldDrawer::OnTutorialFirstCompleted);
  }
  WireFieldHooks();
}

void FieldDrawer::Start() { ApplyLook(); }

void FieldDrawer::OnDestroy() {
  // The hooks stay behind in the model, so their shared pointer is cleared to make later calls
  // harmless. Event listeners and delayed calls also hold `this` and are dropped for the same
  // reason.
  if (alive_) *alive_ = nullptr;
  if (eventManager_) eventManager_->StopAllOf(this);
  engine().scheduler().CancelAll(this);
}

void FieldDrawer::ApplyLook() {
  // Start and Draw both call this, and whichever comes first does the work. The flag is set before
  // the skin is looked up, so a missing skin is reported once and not tried again.
  if (lookApplied_) return;
  lookApplied_ = true;
  if (const SkinContainer* skin = Skin()) {
    grid.cellSize = skin->cellSize;
    for (eng::Tilemap* layer : {shallowTilemap, groundTilemap, surfaceTilemap, waterTilemap, selectionTilemap,
                                similarElementsHighlightTilemap})
      if (layer) layer->cellSize = skin->cellSize;
    if (groundTilemap) groundTilemap->tileAnchor = skin->tileAnchor;
    if (surfaceTilemap) surfaceTilemap->tileAnchor = skin->tileAnchor;
  } else {
    eng::Log::Error("FIELD DRAWER: no skin; the field keeps its default cell size");
  }
  // The edge shows below the last cell of its column.
  for (eng::Tilemap* layer : {shallowTilemap, waterTilemap})
    if (layer && &layer->gameObject() != grid.root)
      layer->gameObject().transform.localPosition.SetY(-edgeLayersOffsetCells * grid.cellSize.y);
  const SkinContainer* skin = Skin();
  float y = 0;
  // The height depends on the tutorial's progress at this moment; OnTutorialFirstCompleted moves
  // the root when that changes later.
  if (skin) y = FirstTutorialComplete() ? skin->after_tutor_fieldsY : skin->in_tutor_fieldsY;
  PlaceFieldRoot(y);
}

void FieldDrawer::WireFieldHooks() {
  if (!fieldData_) return;
  // The hooks hold a weak reference to this small shared pointer and not to the drawer, so they do
  // not keep it alive.
  alive_ = std::make_shared<FieldDrawer*>(this);
  std::weak_ptr<FieldDrawer*> weak = alive_;
  // Each hook asks this first and gets null once the drawer is gone; it then does nothing or
  // returns a neutral value.
  auto live = [weak]() -> FieldDrawer* {
    auto p = weak.lock();
    return p ? *p : nullptr;
  };
  FieldHooks& h = fieldData_->hooks;
  h.cellWorldPosition = [live](const Cell& c) {
    FieldDrawer* d = live();
    return d ? d->CellWorldPosition(c.position) : eng::Vector3{};
  };
  // The fallback (-1,-1) lies outside the grid, so FieldData::GetCell answers it with nullptr.
  h.worldToCell = [live](eng::Vector3 w) {
    FieldDrawer* d = live();
    return d ? d->WorldToCell(w) : eng::Vector3Int{-1, -1, 0};
  };
  h.drawSelection = [live](eng::Vector3Int c) {
    if (FieldDrawer* d = live()) d->DrawSelection(c);
  };
  h.hideSelection = [live] {
    if (FieldDrawer* d = live()) d->HideSelection();
  };
  h.attachDestroyIcon = [live](Element* e) {
    if (FieldDrawer* d = live()) d->AttachDestroyIcon(e ? &e->gameObject() : nullptr);
  };
  h.showDestroyIcon = [live](bool show) {
    if (FieldDrawer* d = live()) d->ShowDestroyIcon(show);
  };
}

const SkinContainer* FieldDrawer::Skin() const {
  if (!skinController_) return nullptr;
  // Loading comes before the address is taken, so the caller does not see a skin that is still
  // unloaded. The pointer leads into the controller and is good no longer than the controller is.
  skinController_->EnsureLoaded();
  return &skinController_->currentSkin;
}

bool FieldDrawer::AlternativeLook() const {
  return skinController_ && skinController_->skin == SkinController::SKINS::TAPWRIGHT;
}

bool FieldDrawer::FirstTutorialComplete() const { return TutorialKeys::FirstComplete(engine().prefs); }

void FieldDrawer::PlaceFieldRoot(float y) {
  if (!grid.root) return;
  // The shift is measured in world space before and after the move, because a parent of the root
  // may scale or turn the local height.
  const eng::Vector3 before = grid.root->Position();
  grid.root->transform.localPosition = {0, y, 0};
  const eng::Vector3 delta = grid.root->Position() - before;
  // Placing the root at the height it already has gives no shift, so a repeated call does not move
  // the elements twice.
  if (delta.x == 0 && delta.y == 0 && delta.z == 0) return;
  // Saved elements may already stand on their cells (the save loads before the
  // field takes its height): they go along with the tiles.
  if (!fieldData_ || !fieldData_->Rows) return;
  for (auto& row : *fieldData_->Rows)
    for (Cell& cell : row)
      if (cell.element) {
        eng::GameObject& go = cell.element->gameObject();
        go.SetPosition(go.Position() + delta);
      }
}

// --- Events ------------------------------------------------------------------

void FieldDrawer::OnScreenResized() { UpdateCameraPosition(); }

// The flag changes together with the camera, after the delay. Until then a resize or redraw still
// frames the field as if the shop were closed. Real time keeps the delay independent of the game
// clock.
void FieldDrawer::OnCrystalShopOpened() {
  engine().scheduler().After(
      SHOP_CAMERA_DELAY,
      [this] {
        crystalShopOpen = true;
        UpdateCameraPosition();
      },
      eng::TimeKind::Real, this);
}

// Uses the same delay as opening, so a shop closed soon after it opened still has its two changes
// made in the right order.
void FieldDrawer::OnCrystalShopClosed() {
  engine().scheduler().After(
      SHOP_CAMERA_DELAY,
      [this] {
        crystalShopOpen = false;
        UpdateCameraPosition();
      },
      eng::TimeKind::Real, this);
}

void FieldDrawer::OnTutorialFirstCompleted() {
  if (const SkinContainer* skin = Skin()) PlaceFieldRoot(skin->after_tutor_fieldsY);
}

// --- Drawing -----------------------------------------------------------------

void FieldDrawer::Draw() {
  // Draw may come before Start, and tiles need the skin's cell size.
  ApplyLook();
  // Clearing precedes the checks below, so a missing model or skin leaves the terrain empty.
  // Selection and highlight layers are not touched.
  for (eng::Tilemap* layer : {shallowTilemap, groundTilemap, surfaceTilemap, waterTilemap})
    if (layer) layer->ClearAllTiles();
  const SkinContainer* skin = Skin();
  if (!fieldData_ || !fieldData_->Rows || !skin) {
    eng::Log::Trace("FIELD DRAWER: nothing to draw yet");
    return;
  }
  std::optional<eng::Tile> water = skin->WaterTile();
  for (const auto& row : *fieldData_->Rows)
    for (const Cell& cell : row) {
      const eng::Vector3Int g = Vector3IntExtension::InverseY(cell.position);
      const bool last = fieldData_->CellIsLastInColumn(cell.position.x, cell.position.y);
      if (last) SetTileIfAny(shallowTilemap, g, skin->shallowTile);
      SetTileIfAny(groundTilemap, g, skin->groundTile);
      // The ground tile is already down. Grass goes over it on the surface layer, while gold, pay
      // and invisible cells replace it on the ground layer when the skin has a tile for them.
      switch (cell.type) {
        case CellType::Grass: SetTileIfAny(surfaceTilemap, g, skin->grassTile); break;
        case CellType::Gold: SetTileIfAny(groundTilemap, g, skin->goldTile); break;
        case CellType::PayCell: SetTileIfAny(groundTilemap, g, skin->addCellTile); break;
        case CellType::Invisible: SetTileIfAny(groundTilemap, g, skin->invisibleCellTile); break;
        case CellType::Ground: break;
      }
      if (last && water && waterTilemap) waterTilemap->SetTile(g, *water);
    }
  // Comes after the tiles, because the camera measures the shallow layer as painted.
  UpdateCameraPosition();
}

// The call is owned by `this`, so OnDestroy cancels a draw that is still waiting.
void FieldDrawer::DrawWithDelay(double seconds) {
  engine().scheduler().After(seconds, [this] { Draw(); }, eng::TimeKind::Real, this);
}

void FieldDrawer::DrawTileBase(eng::Vector3Int cell) {
  const eng::Vector3Int g = Vector3IntExtension::InverseY(cell);
  // Draw puts water on the last cell of a column. With a new base here, the cell above, one tile
  // row higher, is no longer last and loses its water. The new cell gets just its shallow tile;
  // ground and water come with the next Draw.
  if (waterTilemap) waterTilemap->RemoveTile({g.x, g.y + 1, g.z});
  if (const SkinContainer* skin = Skin()) SetTileIfAny(shallowTilemap, g, skin->shallowTile);
  UpdateCameraPosition();
}

void FieldDrawer::DrawSelection(eng::Vector3Int cell) {
  if (!selectionTilemap) return;
  // One cell is selected at a time, so the former mark goes first, and it stays gone if there is
  // no skin.
  selectionTilemap->ClearAllTiles();
  if (const SkinContainer* skin = Skin())
    SetTileIfAny(selectionTilemap, Vector3IntExtension::InverseY(cell), skin->selectionTile);
}

void FieldDrawer::HideSelection() {
  if (selectionTilemap) selectionTilemap->ClearAllTiles();
}

void FieldDrawer::DrawSimilarElements(const std::vector<eng::Vector3Int>& cells) {
  if (!similarElementsHighlightTilemap) return;
  // The list replaces the former highlights, so an empty list removes them all.
  similarElementsHighlightTilemap->ClearAllTiles();
  const SkinContainer* skin = Skin();
  if (!skin) return;
  for (const auto& c : cells)
    SetTileIfAny(similarElementsHighlightTilemap, Vector3IntExtension::InverseY(c), skin->similarHighlightTile);
}

void FieldDrawer::HideSimilarElements() {
  if (similarElementsHighlightTilemap) similarElementsHighlightTilemap->ClearAllTiles();
}

// --- Camera ------------------------------------------------------------------

bool FieldDrawer::FieldBounds(eng::Vector3& min, eng::Vector3& max) const {
  if (!shallowTilemap) return false;
  eng::Vector3Int lo, hi;
  // False until a shallow tile is painted; the callers then leave the camera alone or use a size
  // of 0.
  if (!shallowTilemap->CellBounds(lo, hi)) return false;
  // From cell (0,0) (grid cell (0,0) spans 0..1) to the farthest edge cell.
  lo.x = std::min(lo.x, 0);
  lo.y = std::min(lo.y, 0);
  hi.x = std::max(hi.x, 1);
  hi.y = std::max(hi.y, 1);
  // In the field's own space: the camera frames the field as if its root were
  // at the origin, so the designer's root height moves the field on screen.
  min = {lo.x * grid.cellSize.x, lo.y * grid.cellSize.y, 0};
  // The upper corner is exclusive: lo (0,-2) and hi (3,1) with cells of size 1 give a field 3 wide
  // and 3 high.
  max = {hi.x * grid.cellSize.x, hi.y * grid.cellSize.y, 0};
  return true;
}

double FieldDrawer::ScreenAspect(const eng::Screen& screen) {
  // A screen without size gives 0, which falls in none of the ranges CameraSizeFor tests.
  if (screen.width <= 0 || screen.height <= 0) return 0;
  // Height over width, so portrait screens lie above 1: 1080 by 1920 gives 1.777..., rounded below
  // to 1.78.
  float a = static_cast<float>(screen.height) / static_cast<float>(screen.width);
  // Two decimals, an exact half going to the even neighbour.
  return std::nearbyint(static_cast<double>(a) * 100.0) / 100.0;
}

float FieldDrawer::CameraSizeFor(float s, const eng::Screen& screen, bool alternativeLook, bool shopOpen) {
  double size = s;
  // This look uses one fixed factor and ignores both the screen's shape and the shop.
  if (alternativeLook) {
    size = s * 1.1;
  } else {
    double a = ScreenAspect(screen);
    eng::Log::Trace("Camera aspect: " + ShortNumber(a));
    // For a field size of 10, aspect 1.78 gives 9.5, 2.05 gives 10 * 1.1 = 11 and 2.17 gives 11.7.
    // Aspects outside these ranges, such as 1.5 or 1.95, keep 10.
    if (std::fabs(a - 1.77) <= 0.15)
      size = s * 0.95;
    else if (a >= 2 && a <= 2.1)
      size = s * (a - 0.95);
    else if (a > 2.1)
      size = s * (a - 1);
    // Applied on top of the aspect factor: 9.5 becomes 11.4.
    if (shopOpen) size *= 1.2;
  }
  // A notch or a system bar at the bottom: one more unit of room.
  if (screen.safeArea.y != 0) size += 1;
  return static_cast<float>(size);
}

float FieldDrawer::CalcCameSize() {
  eng::Vector3 min, max;
  float s = 0;
  // The longer side serves as half the visible height. A 5 by 3 field gives 5; on a 1080 by 1920
  // screen that becomes 4.75, which shows 9.5 units in height and about 5.3 in width.
  if (FieldBounds(min, max)) s = std::max(max.x - min.x, max.y - min.y);
  return CameraSizeFor(s, engine().screen, AlternativeLook(), crystalShopOpen);
}

bool FieldDrawer::FitInBand(eng::Vector2 fieldSize, const eng::Screen& screen, ScreenBand band, float& size,
                            float& centreOffsetY) {
  // Set before the first return, so a refused band leaves the centre where it was.
  centreOffsetY = 0;
  const float h = float(screen.height), w = float(screen.width);
  // Written as a negation so that a NaN size is refused too.
  if (h <= 0 || w <= 0 || !(size > 0)) return false;
  band.top = std::clamp(band.top, 0.f, h);
  band.bottom = std::clamp(band.bottom, 0.f, h);
  // Each bar is held within the screen, but together they may exceed it; the result is then
  // negative and the test below refuses it.
  const float free = h - band.top - band.bottom;
  // A band too thin to hold a field (a tiny window) is ignored rather than
  // shrinking the field to nothing.
  if (free < h * 0.25f) return false;
  // The margin is taken from both sides. Leaving it out, a field 6 units high with 600 of 1000
  // pixels free needs size 6 * 1000 / (2 * 600) = 5: 10 units are visible and 6 of them fall in
  // the free part.
  const float keep = 1 - 2 * BAND_MARGIN;
  // Visible height 2 * size spans h pixels: the field must fit in free pixels
  // high and w pixels wide.
  size = std::max(size, fieldSize.y * h / (2 * free * keep));
  // Both steps can only raise the size, so a view that already has room keeps its scale.
  size = std::max(size, fieldSize.x * h / (2 * w * keep));
  const float unitsPerPixel = 2 * size / h;
  // A taller top bar raises the camera, which lowers the field on screen. At size 5 on 1000
  // pixels, bars of 300 and 100 give 200 * 0.5 * 0.01 = 1 unit.
  centreOffsetY = (band.top - band.bottom) * 0.5f * unitsPerPixel;
  return true;
}

bool FieldDrawer::CameraTarget(eng::Vector3& centre, float& size) {
  eng::Vector3 min, max;
  if (!FieldBounds(min, max)) return false;
  centre = (min + max) * 0.5f;
  // While the shop is open the field moves up on the screen.
  if (crystalShopOpen) centre.y -= (max.y - min.y) * 0.25f;
  size = CalcCameSize();
  // The band is not used while the shop is open, since the shop has its own shift and zoom.
  if (reservedBand && !crystalShopOpen) {
    const eng::Screen& screen = engine().screen;
    const ScreenBand band = reservedBand(screen);
    float dy = 0;
    // The root's height moves the drawn field off the band's middle; it may do
    // so only as far as the band reaches.
    if (FitInBand({max.x - min.x, max.y - min.y}, screen, band, size, dy)) {
      centre.y += dy;
      // Worked out after FitInBand, which may have raised the size and with it the units per
      // pixel.
      const float unitsPerPixel = 2 * size / float(screen.height);
      const float rootY = grid.root ? grid.root->Position().y : 0;
      const float bandTop = centre.y + size - band.top * unitsPerPixel;
      const float bandBottom = centre.y - size + band.bottom * unitsPerPixel;
      // FieldBounds leaves the root's height out, so it is added here to get where the field is
      // really drawn.
      const float fieldTop = rootY + max.y, fieldBottom = rootY + min.y;
      // The camera moves by just the part that sticks out: a field top at 6 with the band's top at
      // 5 raises the centre by 1, and the band's top with it. The field already fits the band's
      // height, so it cannot stick out at both ends.
      if (fieldTop > bandTop)
        centre.y += fieldTop - bandTop;
      else if (fieldBottom < bandBottom)
        centre.y -= bandBottom - fieldBottom;
    }
  }
  return true;
}

void FieldDrawer::UpdateCameraPosition() {
  eng::Vector3 centre;
  float size = 0;
  if (!CameraTarget(centre, size)) return;
  if (!cameraLerp) {
    eng::Log::Error("FIELD DRAWER: no camera follower; the camera stays where it is");
    return;
  }
  // CameraTarget works out x and y alone; taking z from the follower keeps the camera at its
  // depth.
  centre.z = cameraLerp->gameObject().Position().z;
  if (smoothCameraMovement)
    cameraLerp->SetSmooth(centre, size);
  else
    cameraLerp->SetInstant(centre, size);
}

// --- Positions ---------------------------------------------------------------

eng::Vector3 FieldDrawer::CellWorldPosition(eng::Vector3Int cell) const {
  // Returns the middle of the cell, hence the added half: with cells 2 wide, scale 1 and the root
  // at 0, tile column 3 has its centre at x = 3.5 * 2 = 7.
  const eng::Vector3Int g = Vector3IntExtension::InverseY(cell);
  eng::Vector3 origin = grid.root ? grid.root->Position() : eng::Vector3{};
  eng::Vector3 scale = grid.root ? grid.root->LossyScale() : eng::Vector3{1, 1, 1};
  return {origin.x + (static_cast<float>(g.x) + 0.5f) * grid.cellSize.x * scale.x,
          origin.y + (static_cast<float>(g.y) + 0.5f) * grid.cellSize.y * scale.y, origin.z};
}

eng::Vector3Int FieldDrawer::WorldToCell(eng::Vector3 world) const {
  eng::Vector3 origin = grid.root ? grid.root->Position() : eng::Vector3{};
  eng::Vector3 scale = grid.root ? grid.root->LossyScale() : eng::Vector3{1, 1, 1};
  float w = grid.cellSize.x * scale.x, h = grid.cellSize.y * scale.y;
  // A flat cell size or scale would divide by zero, so no cell is reported.
  if (w == 0 || h == 0) return {-1, -1, 0};
  // A plain cast rounds towards zero and would put -0.3 in cell 0; floor puts it in cell -1,
  // outside the field.
  auto gx = static_cast<int32_t>(std::floor((world.x - origin.x) / w));
  auto gy = static_cast<int32_t>(std::floor((world.y - origin.y) / h));
  // CellWorldPosition uses the same conversion the other way, so the two agree only as long as
  // InverseY undoes itself.
  return Vector3IntExtension::InverseY({gx, gy, 0});
}

eng::Vector2 FieldDrawer::CellScreenPosition(eng::Vector3Int cell) const {
  eng::Camera* cam = cameraLerp ? cameraLerp->camera() : engine().MainCamera();
  if (!cam) return {};
  const eng::Screen& screen = engine().screen;
  eng::Vector2 px = cam->WorldToScreen(CellWorldPosition(cell), screen);
  // Turns the vertical axis over: 300 on a screen 1000 pixels high becomes 700.
  return {px.x, static_cast<float>(screen.height) - px.y};
}

float FieldDrawer::GetUpperBoundScreenPosition() const {
  eng::Camera* cam = cameraLerp ? cameraLerp->camera() : engine().MainCamera();
  if (!cam || !groundTilemap) return 0;
  eng::Vector3Int lo, hi;
  // Measures the ground layer, so the lowered shallow edge plays no part. With no ground tiles the
  // answer is 0.
  if (!groundTilemap->CellBounds(lo, hi)) return 0;
  const eng::GameObject& layer = groundTilemap->gameObject();
  // The upper bound is exclusive, so this is the top edge of the highest tile. The layer's real
  // position and scale are used, unlike in FieldBounds.
  float top = layer.Position().y + static_cast<float>(hi.y) * groundTilemap->cellSize.y * layer.LossyScale().y;
  const eng::Screen& screen = engine().screen;
  eng::Vector2 px = cam->WorldToScreen({0, top, 0}, screen);
  return static_cast<float>(screen.height) - px.y;
}

// --- Destroy icon ------------------------------------------------------------

void FieldDrawer::AttachDestroyIcon(eng::GameObject* element) {
  if (!destroyIconTransform) return;
  if (element) {
    // Place and scale are set after the new parent, because they are relative to it; the icon then
    // sits at the element's origin.
    destroyIconTransform->SetParent(element);
    destroyIconTransform->transform.localPosition = {0, 0, 0};
    destroyIconTransform->transform.localScale = {1, 1, 1};
  } else {
    // With no element the icon goes back under the field's root and keeps its local place and
    // scale.
    destroyIconTransform->SetParent(grid.root);
  }
}

void FieldDrawer::ShowDestroyIcon(bool show) {
  // The renderer is preferred, so the object stays active and just its picture is switched; the
  // whole object is switched when there is no renderer.
  if (destroyIconSpriteRenderer)
    destroyIconSpriteRenderer->visible = show;
  else if (destroyIconTransform)
    destroyIconTransform->SetActive(show);
  if (show && destroyIconTransform) destroyIconTransform->transform.localScale = {1, 1, 1};
}

}  // namespace qm
