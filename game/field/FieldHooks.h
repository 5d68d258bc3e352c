#pragma once
// What the field model and its elements ask of managers built elsewhere (game
// controller, field drawer, resources, collections, save store, dialogs,
// analytics, effects, sound, haptics). Each is a plain function slot, wired in
// the registry when that manager exists (and by fakes in tests); an empty slot
// is skipped, and a query with an empty slot gets the stated default.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/haptics/Haptics.h"
#include "game/core/ElementTypes.h"

namespace qm {

class Element;
struct Cell;

enum class Haptic { Selection, Success, HeavyImpact };

inline eng::HapticKind ToHapticKind(Haptic h) {
  switch (h) {
    case Haptic::Selection: return eng::HapticKind::Selection;
    case Haptic::Success: return eng::HapticKind::Success;
    case Haptic::HeavyImpact: return eng::HapticKind::HeavyImpact;
  }
  return eng::HapticKind::None;
}

struct FieldHooks {
  // --- Game controller.
  std::function<Element*()> getSelectedElement;       // default: none
  std::function<void(Element*)> setSelectedElement;
  std::function<Element*()> getMarkedElement;         // default: none
  std::function<void(Element*)> setMarkedElement;
  std::function<bool()> lockElementClicks;            // default: false
  std::function<void(Cell&)> createPayCell;           // a pay cell was added
  std::function<Cell*()> buyCell;                     // the current pay cell; default: none
  // An element object from the pool, active and ready to be initialised by its creator.
  std::function<Element*()> getElementObject;

  // --- Field drawer. Without it, cell (x, y) is centred at ((x + anchor.x) * w,
  // (-y + anchor.y) * h) with the look's cell size and anchor, from the world origin.
  std::function<eng::Vector3(const Cell&)> cellWorldPosition;
  std::function<eng::Vector3Int(eng::Vector3)> worldToCell;  // field cell (x, y) under a world point
  std::function<void(eng::Vector3Int)> drawSelection;        // highlight the cell under a dragged element
  std::function<void()> hideSelection;
  // Attaches the destroy icon to an element's centre at scale 1; nullptr detaches it.
  std::function<void(Element*)> attachDestroyIcon;
  std::function<void(bool)> showDestroyIcon;

  // --- Resources: adds crystals of a kind, when the elements have no ResourceManager.
  std::function<void(ElementType, double)> addResourceValue;
  // Around the payments of one sweep call: the balances' saves and labels are
  // told once, after the last payment (ResourceManager::BeginBatch / EndBatch).
  std::function<void()> beginPayments;
  std::function<void()> endPayments;

  // --- Collections (second pictures of elements).
  std::function<bool(const ElementId&)> tryGiveSkin;   // default: false
  std::function<bool(const ElementId&)> openSkin;      // true when newly opened; default: false
  std::function<bool(const ElementId&)> isSkinOpened;  // default: false

  // --- Save store.
  std::function<void()> saveElements;
  std::function<void()> saveCollection;

  // --- Dialogs: the new-element dialog with parameters ("open_collection" = "true").
  std::function<void(const std::map<std::string, std::string>&)> showNewElementDialog;

  // --- Analytics.
  std::function<void(int)> eventOpenGacha;  // a crate opening of the given type
  std::function<void(int)> newCell;         // the number of cells after a purchase

  // --- Effects: the merge effect on a cell, and the income label of a payment.
  std::function<void(eng::Vector3Int)> showMergeFX;
  std::function<void(Element&, double)> showProfit;

  // --- Sound and haptics.
  std::function<void(const std::string&)> playSound;
  std::function<void(Haptic)> vibrate;
};

}  // namespace qm
