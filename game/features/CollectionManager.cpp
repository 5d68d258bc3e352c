/*
 * Keeps a list of catalogue keys, each with two flags for the pictures collected, and makes the
 * draw for a second picture. Elements are looked up by id in the ElementDataManager, and the key
 * found there selects the entry. TryGiveSkin only reports a won draw; marking that picture is left
 * to a call of OpenSkin.
 */
#include "game/features/CollectionManager.h"

#include "engine/log/Log.h"
#include "game/core/ElementDataManager.h"
#include "game/economy/MyRandom.h"

namespace qm {

namespace {
constexpr const char* kTag = "COLLECTIONS: ";
}

const std::string* CollectionManager::KeyOf(const ElementId& id) const {
  const ElementDataItem* item = elementDataManager_ ? elementDataManager_->GetElementData(id) : nullptr;
  return item ? &item->key : nullptr;
}

CollectionItemSave* CollectionManager::Find(const std::string& key) {
  for (auto& [k, item] : openedElements_)
    if (k == key) return &item;
  return nullptr;
}

const CollectionItemSave* CollectionManager::Find(const std::string& key) const {
  for (const auto& [k, item] : openedElements_)
    if (k == key) return &item;
  return nullptr;
}

bool CollectionManager::TryGiveSkin(const ElementId& id) {
  if (!elementDataManager_) return false;
  const bool discovered = elementDataManager_->GetMaxUnlocked(id.type) >= id.index;
  // The && matters: an undiscovered element takes no number from the stream, so it does not shift
  // later draws.
  if (elementDataManager_->IsCollectionElement(id))
    return discovered && MyRandom::GetRandom(RANDOM_STREAM, 0, 100) <= SKIN_CHANCE_MAX;
  OpenSkin(ElementId(id.type, id.index, ElementId::SKIN::MAN));
  return false;
}

bool CollectionManager::OpenSkin(const ElementId& id) {
  const std::string* key = KeyOf(id);
  if (!key) {
    eng::Log::Error(std::string(kTag) + "no catalogue record for element " + std::to_string(id.index) +
                    " of kind " + std::to_string(static_cast<int32_t>(id.type)));
    return false;
  }
  // A negative skin turns into a huge size_t, so the one comparison refuses both ends, and does so
  // before an entry is created.
  const auto skin = static_cast<size_t>(id.skin);
  if (skin >= SKIN_COUNT) return false;
  CollectionItemSave* item = Find(*key);
  const bool created = item == nullptr;
  if (created) {
    openedElements_.emplace_back(*key, CollectionItemSave{ElementId(), std::vector<int32_t>(SKIN_COUNT, 0)});
    item = &openedElements_.back().second;
  }
  item->openedSkins[skin] = 1;
  // Reports a new entry, not a new picture: adding the second picture to an element whose default
  // is already marked returns false.
  return created;
}

bool CollectionManager::IsSkinOpened(const ElementId& id) const {
  const std::string* key = KeyOf(id);
  const CollectionItemSave* item = key ? Find(*key) : nullptr;
  return item && item->openedSkins.size() > 1 && item->openedSkins[1] == 1;
}

void CollectionManager::SetOpenedElements(CollectionSave saved) {
  int mended = 0;
  for (auto& [key, item] : saved) {
    // The size is checked before resize hides the difference. {1} becomes {1, 0} and {1, 5}
    // becomes {1, 0}; an entry counts once however many flags were odd.
    bool bad = item.openedSkins.size() != SKIN_COUNT;
    item.openedSkins.resize(SKIN_COUNT, 0);
    for (int32_t& s : item.openedSkins)
      if (s != 0 && s != 1) {
        s = 0;
        bad = true;
      }
    if (bad) ++mended;
  }
  if (mended)
    eng::Log::Error(std::string(kTag) + std::to_string(mended) +
                    " saved entries had pictures that are not two flags; the missing or odd ones count as not collected");
  openedElements_ = std::move(saved);
}

}  // namespace qm
