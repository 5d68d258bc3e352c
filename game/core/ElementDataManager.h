#pragma once
// The element catalogue of the current look: per kind the evolution line and
// the player's discovery progress (the highest element ever made), plus the
// element made by the last merge. Discovery only grows while playing; it is set
// directly only when the saved state is loaded.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/ElementData.h"
#include "game/core/ElementTypes.h"

namespace qm {

class EventManager;
class SkinController;

class ElementDataManager : public eng::Component {
 public:
  std::vector<ElementData> data;  // order of "max_unlocked" and of the shop's purchase registry
  ElementId lastMerge;
  ElementId lastUnlocked;
  std::map<ElementType, ElementData*> elementDataDictionary;

  // Discovery reports to services built elsewhere (analytics, cross-promotion
  // settings); an empty hook is skipped.
  std::function<void(const ElementId&)> analyticsNewElementUnlocked;
  std::function<void(const ElementId&)> widgetSorterNewElementUnlocked;

  // After the skin controller, before every element.
  int ExecutionOrder() const override { return -900; }
  // Takes the event bus and skin controller from the registry (unless bound),
  // and the catalogue of the current look.
  void Awake() override;

  // Gives the services directly (tests); call before the object wakes.
  void Bind(EventManager* events, SkinController* skins) {
    eventManager_ = events;
    skinController_ = skins;
    bound_ = true;
  }
  // Replaces the catalogue and rebuilds the dictionary. A second line of one kind
  // replaces the earlier one (which is dropped from `data`), a line missing for a
  // kind leaves that kind empty; both are logged with `source`, the asset they came from.
  void SetData(std::vector<ElementData> lines, const std::string& source);

  // The record at id.index of the kind's line, or nullptr outside the line.
  const ElementDataItem* GetElementData(const ElementId& id) const;
  const ElementDataItem* GetLastElementData() const { return GetElementData(lastMerge); }
  int32_t GetElementsCount(ElementType type) const;
  int32_t GetMaxUnlocked(ElementType type) const;
  int32_t GetMaxAvailableForBuy(ElementType type) const { return GetMaxUnlocked(type) - 3; }
  bool IsDiscovered(const ElementId& id) const { return id.index <= GetMaxUnlocked(id.type); }
  bool IsUnlocked(const ElementId& id) const { return id.index <= GetMaxAvailableForBuy(id.type); }
  // Raises the kind's discovery to id.index when that is higher: then `lastUnlocked`
  // = id, GameEvent_NEW_ELEMENT_UNLOCKED, and the analytics and cross-promotion reports.
  void SetMaxUnlocked(const ElementId& id);
  bool IsCollectionElement(const ElementId& id) const;

  // The line of a kind (nullptr when the look has none), for the save store.
  ElementData* GetData(ElementType type) const;
  // Sets a kind's discovery as loaded from the save (no event).
  void LoadMaxUnlocked(ElementType type, int32_t maxUnlocked);

  // The picture of an element: its record's picture for the id's variant, or the
  // look's empty picture when the record has none (logged once per element).
  std::string GetSpriteOrEmpty(const ElementId& id) const;

  EventManager* eventManager() const { return eventManager_; }

 private:
  void TakeServices();
  EventManager* eventManager_ = nullptr;
  SkinController* skinController_ = nullptr;
  bool bound_ = false;
  mutable std::set<std::tuple<int, int, int>> missingLogged_;
};

}  // namespace qm
