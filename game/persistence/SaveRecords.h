#pragma once
// The saved records of the field's elements ("elements_v2" and the older
// "elements" list), of the collections ("collection") and of the wheel's
// pending prizes ("fortune_prize_list"), with their text forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/ElementTypes.h"

namespace qm {

struct Cell;

// One element on the field: its cell, its id (kind, index, picture) and what it is.
struct ElementSaveData {
  int32_t x = 0;
  int32_t y = 0;
  ElementId id;
  BoxType box = BoxType::NONE;

  bool operator==(const ElementSaveData&) const = default;

  // The cell's position and its element's id and box type (the cell must hold an element).
  static ElementSaveData FromCell(const Cell& cell);

  // "elements_v2": [{"x":0,"y":1,"id":{"type":0,"index":3,"skin":0},"box":0}, ...]
  static std::string ListToJson(const std::vector<ElementSaveData>& list);
  // Nothing (with `error`) when the text is not a JSON array. Entries that are not an
  // element (a member missing or of the wrong kind, an unknown kind, variant or box type)
  // are left out and counted in `skipped`; `error` then tells the first.
  static std::optional<std::vector<ElementSaveData>> ListFromJson(std::string_view text, std::string& error,
                                                                  int& skipped);

  // "elements": five integers per element, x, y, kind, index, box, each with its comma.
  static std::string ListToV1(const std::vector<ElementSaveData>& list);
  // At most 4 entries: no elements. Otherwise each whole group of five, unreadable
  // entries reading as 0, with the default picture. A group whose kind or box number
  // does not exist is left out and counted in `skipped`.
  static std::vector<ElementSaveData> ListFromV1(std::string_view text, int& skipped);
};

// The collections: per element name key, which element it is and, by picture
// variant, 1 where that picture is opened.
struct CollectionItemSave {
  ElementId elementId;
  std::vector<int32_t> openedSkins;
  bool operator==(const CollectionItemSave&) const = default;
};
// In the order the collections keep them.
using CollectionSave = std::vector<std::pair<std::string, CollectionItemSave>>;

struct CollectionSaveText {
  // {"el_life_octopus":{"elementId":{"type":1,"index":7,"skin":0},"openedSkins":[0,1]}}
  static std::string ToJson(const CollectionSave& collection);
  // Nothing (with `error`) when the text is not a JSON object; entries that are not a
  // collection item are left out and counted in `skipped`.
  static std::optional<CollectionSave> FromJson(std::string_view text, std::string& error, int& skipped);
};

// The wheel of fortune's pending prizes.
struct FortunePrizeList {
  std::vector<int32_t> prizeList;
  int32_t winnerPrize = 0;
  bool operator==(const FortunePrizeList&) const = default;

  // {"prizeList":[3,1,4],"winnerPrize":1}
  std::string ToJson() const;
  static std::optional<FortunePrizeList> FromJson(std::string_view text, std::string& error);
};

}  // namespace qm
