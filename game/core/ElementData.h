#pragma once
// The evolution line of one element kind: the ordered element records (name key
// and pictures) plus the player's discovery progress on that line. Loaded from
// the designer's element assets ("elements/Inanimate", "elements/Life").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataAssets.h"
#include "game/core/ElementTypes.h"

namespace qm {

// One element of a line. A picture is a resource path or an "emoji:" sequence;
// an empty text means the record has no such picture.
struct ElementDataItem {
  std::string key;          // localisation key of the name; also its identity in analytics
  std::string spriteDef;    // default picture
  std::string spriteWomen;  // second picture; only collection elements have one

  // `spriteWomen` when the id's picture variant is not MAN, else `spriteDef`
  // (empty when the record has no such picture).
  const std::string& GetSprite(const ElementId& id) const {
    return id.skin != ElementId::SKIN::MAN ? spriteWomen : spriteDef;
  }
  const std::string& GetSpriteDef() const { return spriteDef; }
  bool IsCollectionElement() const { return !spriteWomen.empty(); }
};

struct ElementData {
  ElementType type = ElementType::Inanimate;
  // Highest index of this kind the player ever made; -1 when none. Run-time
  // state kept on the record (saved as "max_unlocked").
  int32_t maxUnlocked = -1;
  std::vector<ElementDataItem> elements;  // list position is the element index

  int32_t Count() const { return static_cast<int32_t>(elements.size()); }

  // Reads a line from its JSON: {"type": "Life", "elements": [{"key", "spriteDef",
  // "spriteWomen"}]}. The kind may also be written as its number. Nothing (with
  // `error`) when the kind is missing or unknown or `elements` is not a list. A
  // record without a default picture is kept (the game shows the skin's empty
  // picture for it) and logged once here; a record that is not an object is
  // skipped with a log line, so the indices after it move up.
  static std::optional<ElementData> FromJson(const nlohmann::json& j, const std::string& file,
                                             eng::DataError* error);
  static std::optional<ElementData> FromAsset(const eng::DataAssets& data, const std::string& resourcePath,
                                              eng::DataError* error);
};

}  // namespace qm
