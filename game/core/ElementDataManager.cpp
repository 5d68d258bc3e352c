/*
 * Holds the element lines of the current skin together with the player's discovery, and looks
 * records up by kind and index. Awake finds the services, has the skin loaded and passes its lines
 * to SetData, which fills `data` and a dictionary of pointers into it. Lookups go through GetData,
 * so a kind without a line yields null, a count of 0 or a discovery of -1. SetMaxUnlocked raises
 * discovery and reports it, while LoadMaxUnlocked writes the value silently.
 */
#include "game/core/ElementDataManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"

namespace qm {

void ElementDataManager::TakeServices() {
  // After Bind nothing is looked up, even if a bound service is null.
  if (bound_) return;
  if (auto* registry = GlobalDataManager::Of(engine())) {
    eventManager_ = registry->EventManager();
    skinController_ = registry->SkinController();
  }
  if (!skinController_) skinController_ = engine().scenes.FindObjectOfType<SkinController>(true);
}

void ElementDataManager::Awake() {
  TakeServices();
  if (!skinController_) {
    eng::Log::Error("ELEMENT DATA: no skin controller in the scene; the catalogue is empty");
    // An empty catalogue still goes through SetData, so old lines are cleared and both kinds are
    // logged as missing.
    SetData({}, "(no skin)");
    return;
  }
  // Must come before currentSkin is read, as the catalogue is taken from it just once here.
  skinController_->EnsureLoaded();
  const SkinContainer& skin = skinController_->currentSkin;
  SetData(skin.data, skin.source.empty() ? "current skin" : skin.source);
}

void ElementDataManager::SetData(std::vector<ElementData> lines, const std::string& source) {
  data.clear();
  elementDataDictionary.clear();
  // A new catalogue may have other gaps, so each missing picture may be logged again.
  missingLogged_.clear();
  for (auto& line : lines) {
    bool replaced = false;
    for (auto& kept : data)
      if (kept.type == line.type) {
        eng::Log::Error("ELEMENT DATA: " + source + ": two lines of kind " +
                        std::string(ElementTypeName(line.type)) + "; the later one is used");
        // The later line takes over the earlier one's place, which keeps the order of `data`:
        // Life, Inanimate, Life ends as the second Life followed by Inanimate.
        kept = std::move(line);
        replaced = true;
        break;
      }
    if (!replaced) data.push_back(std::move(line));
  }
  // Pointers are taken only once `data` is complete, because push_back may move its elements.
  // Anything that later adds or removes lines must rebuild the dictionary.
  for (auto& line : data) elementDataDictionary[line.type] = &line;
  for (ElementType type : {ElementType::Inanimate, ElementType::Life})
    if (!elementDataDictionary.count(type))
      eng::Log::Error("ELEMENT DATA: " + source + ": no line of kind " + std::string(ElementTypeName(type)) +
                      "; that kind has no elements");
}

ElementData* ElementDataManager::GetData(ElementType type) const {
  auto it = elementDataDictionary.find(type);
  return it == elementDataDictionary.end() ? nullptr : it->second;
}

const ElementDataItem* ElementDataManager::GetElementData(const ElementId& id) const {
  const ElementData* line = GetData(id.type);
  // Valid indices run from 0 to Count() - 1; an index equal to Count() already gives nullptr.
  if (!line || id.index < 0 || id.index >= line->Count()) return nullptr;
  return &line->elements[static_cast<size_t>(id.index)];
}

int32_t ElementDataManager::GetElementsCount(ElementType type) const {
  const ElementData* line = GetData(type);
  return line ? line->Count() : 0;
}

// GetMaxAvailableForBuy subtracts 3 from this: a discovery of 5 allows buying up to index 2, while
// -1 gives -4, so no element of the line is unlocked.
int32_t ElementDataManager::GetMaxUnlocked(ElementType type) const {
  const ElementData* line = GetData(type);
  return line ? line->maxUnlocked : -1;
}

void ElementDataManager::SetMaxUnlocked(const ElementId& id) {
  ElementData* line = GetData(id.type);
  if (!line) return;
  // An equal index returns too, so making the same element again reports nothing. A jump from 2 to
  // 5 sends one report, for 5.
  if (id.index <= line->maxUnlocked) return;
  // Both fields are written before the event and hooks run, so listeners that query this object
  // see the new discovery.
  line->maxUnlocked = id.index;
  lastUnlocked = id;
  if (eventManager_) eventManager_->TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
  if (analyticsNewElementUnlocked) analyticsNewElementUnlocked(id);
  if (widgetSorterNewElementUnlocked) widgetSorterNewElementUnlocked(id);
}

void ElementDataManager::LoadMaxUnlocked(ElementType type, int32_t maxUnlocked) {
  // Unlike SetMaxUnlocked this may also lower the value, and it leaves lastUnlocked alone.
  // Anything below -1 becomes -1.
  if (ElementData* line = GetData(type)) line->maxUnlocked = maxUnlocked < -1 ? -1 : maxUnlocked;
}

bool ElementDataManager::IsCollectionElement(const ElementId& id) const {
  const ElementDataItem* item = GetElementData(id);
  return item && item->IsCollectionElement();
}

std::string ElementDataManager::GetSpriteOrEmpty(const ElementId& id) const {
  const ElementDataItem* item = GetElementData(id);
  if (item && !item->GetSprite(id).empty()) return item->GetSprite(id);
  // The variant is part of the key, so the two pictures of one element are logged separately, each
  // once per catalogue.
  auto key = std::make_tuple(static_cast<int>(id.type), id.index, static_cast<int>(id.skin));
  if (missingLogged_.insert(key).second)
    eng::Log::Error("ELEMENT DATA: " + std::string(ElementTypeName(id.type)) + " " + std::to_string(id.index) +
                    (id.skin == ElementId::SKIN::MAN ? "" : " (second picture)") +
                    (item ? " has no picture" : " is outside its line") + "; the empty picture is shown");
  // Without a skin controller there is no empty picture to fall back on, and the result is an
  // empty string.
  return skinController_ ? skinController_->currentSkin.emptySprite : std::string();
}

}  // namespace qm
