#pragma once
// The collections: which pictures of each element the player has collected,
// keyed by the element's catalogue key, and the draw that decides whether a
// merge brings out an element's second picture. A merge into a discovered
// collection element shows its second picture when a draw of 0..99 from the
// stream "collection" is at most SKIN_CHANCE_MAX (31 in 100).
#include <cstdint>
#include <string>

#include "game/core/ElementTypes.h"
#include "game/persistence/SaveRecords.h"

namespace qm {

class ElementDataManager;

class CollectionManager {
 public:
  static constexpr const char* RANDOM_STREAM = "collection";
  static constexpr int32_t SKIN_CHANCE_MAX = 30;
  static constexpr size_t SKIN_COUNT = 2;  // the default and the second picture

  explicit CollectionManager(ElementDataManager* elementDataManager) : elementDataManager_(elementDataManager) {}

  // The skin draw for an element just made: true when it comes out in its second
  // picture. An element without one gets its default picture marked collected.
  bool TryGiveSkin(const ElementId& id);
  // Marks id's picture collected; true when the element had no entry before.
  bool OpenSkin(const ElementId& id);
  // The element's second picture is collected (the id's own picture plays no part).
  bool IsSkinOpened(const ElementId& id) const;

  // The saved record ("collection"), and replacing the collection with a loaded one:
  // entries whose pictures are not a list of 0 and 1 are mended to it.
  const CollectionSave& openedElements() const { return openedElements_; }
  void SetOpenedElements(CollectionSave saved);

 private:
  const std::string* KeyOf(const ElementId& id) const;
  CollectionItemSave* Find(const std::string& key);
  const CollectionItemSave* Find(const std::string& key) const;

  ElementDataManager* elementDataManager_ = nullptr;
  CollectionSave openedElements_;
};

}  // namespace qm
