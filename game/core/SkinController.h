#pragma once
// The looks of the game. A skin (SkinContainer) bundles every picture and tile of
// the field together with the element catalogue of that look; the SkinController
// holds the two looks and the one in use, which is the only container the rest
// of the game reads. ObjectSkin marks a scene object that belongs to one look.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/DataAssets.h"
#include "engine/render/Tilemap.h"
#include "game/core/ElementData.h"

namespace qm {

struct SkinContainer {
  eng::Vector2 cellSize{1, 1};
  eng::Vector3 tileAnchor{0.5f, 0.5f, 0};
  std::string chestSprite, bonusChestSprite, boxSprite, goldChestSprite, crossPromoChestSprite;
  std::string shallowTile, groundTile, grassTile, goldTile;
  std::vector<std::string> waterTile;  // animation frames, looped in order; empty: no water
  float waterFrameTime = 0.25f;
  std::string selectionTile, similarHighlightTile, addCellTile, invisibleCellTile;
  std::string emptySprite;
  std::vector<ElementData> data;        // the catalogue of this look, one record per kind
  std::vector<std::string> dataAssets;  // the resource paths `data` was read from
  float colliderSizeX = 0, colliderSizeY = 0;
  float in_tutor_fieldsY = 0, after_tutor_fieldsY = 0;

  std::string source;  // the file it was read from, for reports

  // The water tile as an animated tile of the tile layers; nothing without frames.
  std::optional<eng::Tile> WaterTile() const;

  // Reads a skin and the element lines it names. Each faulty field is logged with
  // the file and JSON path and keeps its default; an element line that cannot be
  // read is logged and left out. Nothing (with `error`) only when the skin asset
  // itself is missing or not an object.
  static std::optional<SkinContainer> FromJson(const nlohmann::json& j, const std::string& file,
                                               const eng::DataAssets& data, eng::DataError* error);
  static std::optional<SkinContainer> FromAsset(const eng::DataAssets& data, const std::string& resourcePath,
                                                eng::DataError* error);
};

class ObjectSkin;

class SkinController : public eng::Component {
 public:
  enum class SKINS : int32_t {
    MERGE_EVOLUTION = 0,  // the standard look
    TAPWRIGHT = 1,        // the alternative look
  };

  static constexpr const char* ORIGINAL_ASSET = "skins/skinOriginal";
  static constexpr const char* RESKIN_ASSET = "skins/skinReskin";

  std::vector<ObjectSkin*> skinedObjects;  // objects of one look only
  SkinContainer skinOriginal;
  SkinContainer skinReskin;
  SkinContainer currentSkin;  // the look in use
  SKINS skin = SKINS::MERGE_EVOLUTION;
  eng::GameObject* fields = nullptr;  // the field's root; not read

  // Wakes before the catalogue and the field view, which read `currentSkin` when they wake.
  int ExecutionOrder() const override { return -1000; }
  void Awake() override;

  // Loads both looks from the designer data (once) and makes the one of `skin`
  // current; then shows only the skinned objects of that look. A look whose asset
  // is missing is logged and stays empty; the current one then falls back to the other.
  void EnsureLoaded();
  bool Loaded() const { return loaded_; }
  // Uses the given looks instead of the designer data (tests, tools).
  void UseSkins(SkinContainer original, SkinContainer reskin);
  // Activates the skinned objects of the current look and deactivates the others.
  void ApplySkinedObjects();

 private:
  void PickCurrent();
  bool loaded_ = false;
};

class ObjectSkin : public eng::Component {
 public:
  SkinController::SKINS skin = SkinController::SKINS::MERGE_EVOLUTION;
};

}  // namespace qm
