/*
 * Turns skin assets into SkinContainer values and puts one of two looks into use. Control runs
 * from Awake through EnsureLoaded, which calls FromAsset and then FromJson for each look, to
 * PickCurrent, which fills currentSkin and switches the skinned objects. The small readers at the
 * top log a faulty field and carry on, so one bad entry doesn't cost the whole look. The loaded_
 * flag is shared by EnsureLoaded and UseSkins: whichever runs first decides where the looks come
 * from, though a later UseSkins still replaces them.
 */
#include "game/core/SkinController.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace qm {

namespace {

// For faults that reading survives; a fault that ends the reading of a skin goes out through the
// `error` parameter instead.
void Report(const eng::DataError& e) { eng::Log::Error("SKIN: " + e.ToString()); }

// One reader per field, so that every faulty field is reported, not only the first.
std::string ReadString(const nlohmann::json& j, const std::string& file, const char* key) {
  eng::JsonReader r(j, file);
  std::string v = r.String(key);
  if (!r.ok()) Report(*r.error());
  return v;
}

float ReadFloat(const nlohmann::json& j, const std::string& file, const char* key, float def) {
  eng::JsonReader r(j, file);
  float v = r.Float(key, def);
  if (!r.ok()) Report(*r.error());
  return v;
}

// [x, y] or [x, y, z] (missing trailing components keep the default).
template <class V>
V ReadVector(const nlohmann::json& j, const std::string& file, const char* key, V def, int components) {
  if (!j.contains(key) || j.at(key).is_null()) return def;
  const auto& a = j.at(key);
  // Two or three numbers are accepted whatever `components` says, as that only words the message.
  // A third number given for a two-component vector is checked but then dropped.
  if (!a.is_array() || a.size() < 2 || a.size() > 3) {
    Report({file, std::string("/") + key, "expected a list of " + std::to_string(components) + " numbers"});
    return def;
  }
  float values[3] = {0, 0, 0};
  // Seeds z from the default, so a tileAnchor of [0.2, 0.3] becomes (0.2, 0.3, 0). The `requires`
  // test keeps this line out of the build for vectors without z.
  if constexpr (requires { def.z; }) values[2] = def.z;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].is_number()) {
      Report({file, std::string("/") + key + "/" + std::to_string(i), "expected a number"});
      // One bad component discards the whole vector, so read and default values are never mixed.
      return def;
    }
    values[i] = a[i].get<float>();
  }
  if constexpr (requires { def.z; })
    return V{values[0], values[1], values[2]};
  else
    return V{values[0], values[1]};
}

std::vector<std::string> ReadStringList(const nlohmann::json& j, const std::string& file, const char* key) {
  std::vector<std::string> out;
  if (!j.contains(key) || j.at(key).is_null()) return out;
  const auto& a = j.at(key);
  if (a.is_string()) {  // a single still frame
    out.push_back(a.get<std::string>());
    return out;
  }
  if (!a.is_array()) {
    Report({file, std::string("/") + key, "expected a list of resource paths"});
    return out;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].is_string()) {
      Report({file, std::string("/") + key + "/" + std::to_string(i), "expected a resource path"});
      // Skips the bad entry but keeps the rest in order, so later entries move up one place.
      continue;
    }
    out.push_back(a[i].get<std::string>());
  }
  return out;
}

}  // namespace

std::optional<eng::Tile> SkinContainer::WaterTile() const {
  if (waterTile.empty()) return std::nullopt;
  eng::Tile t;
  t.frames = waterTile;
  // A zero or negative frame time from the skin file is replaced here, while the field itself
  // keeps the value read.
  t.frameTime = waterFrameTime > 0 ? waterFrameTime : 0.25f;
  return t;
}

std::optional<SkinContainer> SkinContainer::FromJson(const nlohmann::json& j, const std::string& file,
                                                     const eng::DataAssets& data, eng::DataError* error) {
  if (!j.is_object()) {
    if (error) *error = {file, "", "expected an object"};
    return std::nullopt;
  }
  SkinContainer s;
  s.source = file;
  s.cellSize = ReadVector(j, file, "cellSize", s.cellSize, 2);
  s.tileAnchor = ReadVector(j, file, "tileAnchor", s.tileAnchor, 3);
  // Both sides are reset even if one is bad: [2, 0] becomes 1 x 1, not 2 x 1.
  if (s.cellSize.x <= 0 || s.cellSize.y <= 0) {
    Report({file, "/cellSize", "cell size must be positive; 1 x 1 is used"});
    s.cellSize = {1, 1};
  }
  s.chestSprite = ReadString(j, file, "chestSprite");
  s.bonusChestSprite = ReadString(j, file, "bonusChestSprite");
  s.boxSprite = ReadString(j, file, "boxSprite");
  s.goldChestSprite = ReadString(j, file, "goldChestSprite");
  s.crossPromoChestSprite = ReadString(j, file, "crossPromoChestSprite");
  s.shallowTile = ReadString(j, file, "shallowTile");
  s.groundTile = ReadString(j, file, "groundTile");
  s.grassTile = ReadString(j, file, "grassTile");
  s.goldTile = ReadString(j, file, "goldTile");
  s.waterTile = ReadStringList(j, file, "waterTile");
  s.waterFrameTime = ReadFloat(j, file, "waterFrameTime", s.waterFrameTime);
  s.selectionTile = ReadString(j, file, "selectionTile");
  s.similarHighlightTile = ReadString(j, file, "similarHighlightTile");
  s.addCellTile = ReadString(j, file, "addCellTile");
  s.invisibleCellTile = ReadString(j, file, "invisibleCellTile");
  s.emptySprite = ReadString(j, file, "emptySprite");
  s.colliderSizeX = ReadFloat(j, file, "colliderSizeX", 0);
  s.colliderSizeY = ReadFloat(j, file, "colliderSizeY", 0);
  s.in_tutor_fieldsY = ReadFloat(j, file, "in_tutor_fieldsY", 0);
  s.after_tutor_fieldsY = ReadFloat(j, file, "after_tutor_fieldsY", 0);

  s.dataAssets = ReadStringList(j, file, "data");
  for (const auto& path : s.dataAssets) {
    eng::DataError e;
    auto line = ElementData::FromAsset(data, path, &e);
    if (!line) {
      eng::Log::Error("SKIN: " + file + ": element line \"" + path + "\" left out: " + e.ToString());
      // The path stays in dataAssets, so the two lists can differ in length. With three paths and
      // the second unreadable, data[1] comes from dataAssets[2]; don't pair them by index.
      continue;
    }
    s.data.push_back(std::move(*line));
  }
  return s;
}

std::optional<SkinContainer> SkinContainer::FromAsset(const eng::DataAssets& data, const std::string& resourcePath,
                                                      eng::DataError* error) {
  auto j = data.Load(resourcePath, error);
  if (!j) return std::nullopt;
  return FromJson(*j, data.FileOf(resourcePath).string(), data, error);
}

void SkinController::Awake() { EnsureLoaded(); }

void SkinController::EnsureLoaded() {
  if (loaded_) return;
  // Set before loading, so a failed load is not tried again by later calls.
  loaded_ = true;
  const eng::DataAssets& data = engine().data;
  // On failure the target container is left untouched and the result is false, which the fallback
  // below relies on.
  auto load = [&](const char* path, SkinContainer& into) {
    eng::DataError e;
    auto s = SkinContainer::FromAsset(data, path, &e);
    if (!s) {
      eng::Log::Error("SKIN: look \"" + std::string(path) + "\" not loaded: " + e.ToString());
      return false;
    }
    into = std::move(*s);
    return true;
  };
  bool original = load(ORIGINAL_ASSET, skinOriginal);
  bool reskin = load(RESKIN_ASSET, skinReskin);
  // Fallback covers the selected look alone; a missing look that isn't selected stays as it was.
  // `skin` is not changed, so the skinned objects still follow the selected look. If both fail,
  // neither branch runs.
  if (skin == SKINS::TAPWRIGHT && !reskin && original) {
    eng::Log::Error("SKIN: the alternative look is missing; the standard look is used");
    skinReskin = skinOriginal;
  } else if (skin == SKINS::MERGE_EVOLUTION && !original && reskin) {
    eng::Log::Error("SKIN: the standard look is missing; the alternative look is used");
    skinOriginal = skinReskin;
  }
  PickCurrent();
}

void SkinController::UseSkins(SkinContainer original, SkinContainer reskin) {
  skinOriginal = std::move(original);
  skinReskin = std::move(reskin);
  // Makes a later EnsureLoaded, including the one from Awake, return at once instead of
  // overwriting these looks.
  loaded_ = true;
  PickCurrent();
}

void SkinController::PickCurrent() {
  // This is a copy: later edits to skinOriginal or skinReskin don't reach currentSkin until this
  // runs again.
  currentSkin = skin == SKINS::TAPWRIGHT ? skinReskin : skinOriginal;
  ApplySkinedObjects();
}

void SkinController::ApplySkinedObjects() {
  for (ObjectSkin* o : skinedObjects)
    if (o) o->gameObject().SetActive(o->skin == skin);
}

}  // namespace qm
