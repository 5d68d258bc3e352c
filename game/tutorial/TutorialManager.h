#pragma once
// The two guided tutorials on one state machine. The first (steps 1 to 3)
// starts when a new game builds its empty field: tap the chest button until a
// chest drops, open it, merge two equal elements; its end is stored under
// "tutorial_complete" and unlocks the field's normal interactions. Between and
// after the tutorials the machine rests in TutorialIdleState.
//
// The manager lives on its own object "TutorialManager", which carries the
// overlay canvas: a darkening shade with a lit spot where the hand points, the
// hint bubble, the pulsing circle (`circle`) and the hand (`pointer`). Nothing on
// the overlay takes a press, so whatever the hand points at stays pressable.
// While a step runs, the main-screen buttons of `buttonsToDisable` are hidden;
// while a dialog is open the whole overlay goes, so nothing of it shows through.
//
// The shop tutorial (steps 4 and 5) starts at the first resource change that
// finds both kinds discovered up to index 4, a free cell, an element the shop can
// sell now, no dialog open and no shop tutorial running or done ("tutorial04");
// it points at the shop button, then at a row the player can buy, and ends with
// the purchase ("tutorial05"). A shop closed before that sends the machine back
// to rest and lets the shop tutorial start again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/tutorial/StateMachine.h"

namespace eng {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

class CrystalShop;
class ElementDataManager;
class Element;
class EventManager;
class FieldData;
class FieldDrawer;
class GameConfig;
class GameManager;
class WindowsManager;
struct Cell;

class TutorialManager : public eng::Component, public StateMachine {
 public:
  static constexpr const char* OBJECT_NAME = "TutorialManager";
  static constexpr int SORTING_ORDER = 90;  // over the main screen, under the dialogs
  // Hint texts of the first tutorial's steps.
  static constexpr const char* TEXT_STEP1 = "tutorial_taptaptap";
  static constexpr const char* TEXT_STEP2 = "tutorial_open_crate";
  static constexpr const char* TEXT_STEP3 = "tutorial_merge_similar";
  // Both kinds must be discovered up to this index for the shop tutorial.
  static constexpr int32_t SHOP_TUTORIAL_INDEX = 4;

  // --- Designer-set, in declared order.
  eng::RectTransform* pointer = nullptr;  // the hand; its centre is the point it points at
  eng::Image* circle = nullptr;           // the pulsing circle under the hand
  eng::Image* elementImage = nullptr;     // the element to drag in step 3 (in the hint bubble)
  eng::Button* chestButton = nullptr;     // carries the ChestButton component
  eng::RectTransform* chestButtonPosition = nullptr;
  eng::RectTransform* crystalShopButtonPosition = nullptr;
  std::vector<eng::GameObject*> buttonsToDisable;  // empty slots are skipped
  eng::Canvas* canvas = nullptr;                   // the overlay, on the manager's own object
  Element* element1 = nullptr;                     // the pair to merge in step 3
  Element* element2 = nullptr;
  eng::Text* tutorialLabel = nullptr;  // the hint text, optional
  // Services, from the registry when created.
  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  CrystalShop* crystalShop = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  GameConfig* config = nullptr;
  GameManager* gameManager = nullptr;
  FieldDrawer* fieldDrawer = nullptr;
  WindowsManager* windowsManager = nullptr;

  // The element shop as the shop tutorial asks it (each may stay empty: no shop).
  struct ShopScreen {
    std::function<bool()> elementsCanPurchased;    // an element the player can afford now
    std::function<void()> scrollToAvailableItem;   // the list jumps to a row the player can buy
    std::function<eng::GameObject*()> getAvailableItem;  // that row, or nullptr
    std::function<bool()> isOpen;                  // the shop covers the footer and its button
  } shopScreen;

  // --- The overlay's art (built by CreateObject).
  eng::GameObject* hint = nullptr;  // the bubble around the label and the element picture
  eng::RectTransform* spotlight = nullptr;
  eng::RectTransform* shade[4] = {};  // above, below, left and right of the spot
  float spotRadius = 130;             // canvas units, set by each step for what it points at
  bool hintFollowsPointer = true;     // the hint is placed beside each point the hand goes to

  // Builds the manager's object with its overlay (disabled) in `scene`.
  static TutorialManager& CreateObject(eng::Scene& scene);

  // Initialised when the scene starts, before the game controller loads the
  // field (whose empty field asks for step 1).
  int ExecutionOrder() const override { return -900; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- Operations.
  bool IsFirstTutorialComplete() const;
  void EndFirstTutorial();
  bool IsShopTutorialComplete() const;
  void EndShopTutorial();
  // Shows (true) or hides the objects of `buttonsToDisable`.
  void SetButtonsEnabled(bool enabled);
  void setTutorialText(const std::string& key);
  void disableTutorialText();
  // Hide and show the hand (and its circle) while a small dialog is open.
  void DisablePointer();
  void EnablePointer();
  // Removes every state and destroys the manager's object.
  void Destroy();

  // --- What the steps share.
  // The overlay as the step wants it; it shows only while no dialog is open.
  void SetOverlayEnabled(bool on);
  // Whether the overlay is drawn now.
  bool OverlayEnabled() const;
  void SetChestButtonInteractable(bool on);
  // Switches the chest button's filling and taps (its ChestButton component).
  void SetChestButtonFilling(bool on);
  // On every resource change: starts the shop tutorial when all its conditions hold.
  void CheckShopTutorial();
  // The element shop closed before the shop tutorial's end: a running shop
  // tutorial goes back to rest (the shop lets it start again).
  void OnShopClosed();
  // Puts the hand (and the circle and the lit spot) on a screen point (pixels,
  // origin top-left, as the window reports them).
  void PlacePointer(eng::Vector2 screenPx);
  // Puts the hint beside the given screen points (pixels, origin top-left),
  // clear of all of them: above them in the lower half of the screen, else below.
  void PlaceHintBeside(std::initializer_list<eng::Vector2> screenPx);
  // Where a widget's centre is on the screen (pixels, origin top-left).
  static std::optional<eng::Vector2> ScreenCentreOf(const eng::RectTransform* rect);
  // Where a field cell's centre is drawn (pixels, origin top-left).
  std::optional<eng::Vector2> CellScreenPoint(const Cell* cell) const;
  std::optional<eng::Vector2> ElementScreenPoint(const Element* element) const;
  // The hand's screen position (pixels, origin top-left), or nothing while hidden.
  std::optional<eng::Vector2> PointerScreenPosition() const;
  // The state's class name ("TutorialIdleState", "TutorialStep01" ...).
  std::string StateName() const;

 protected:
  void AddStates() override;
  std::string LogPrefix() const override { return "TUTORIAL: "; }

 private:
  void TakeServices();
  void DropStates();
  eng::Vector2 CanvasSize() const;
  void ApplyOverlay();
  bool listening_ = false;
  bool overlayWanted_ = false;
  bool coveredByDialog_ = false;
  float litRadius_ = 110;  // of the lit spot last placed, canvas units
};

}  // namespace qm
