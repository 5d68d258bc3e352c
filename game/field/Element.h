#pragma once
// One item standing on a field cell: an element of an evolution line or a crate
// that holds one. It pays its income at each profit sweep, evolves when two
// equal elements merge, and handles the player's taps and drags: moving,
// swapping, merging (also from anywhere on the field after the tutorial),
// destroying, marking by a tap, and opening crates. Element objects are pooled:
// a deactivated element has left the field and may be handed out again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/ElementTypes.h"
#include "game/core/GameEvent.h"
#include "game/field/Cell.h"
#include "game/field/Drag.h"
#include "game/field/FieldHooks.h"
#include "game/ui/AnimationExecutor.h"

namespace eng {
class SpriteRenderer;
class Collider2D;
class IPreferenceStore;
}  // namespace eng

namespace eng {
class DataAssets;
}

namespace qm {

class EventManager;
class FieldData;
class ElementDataManager;
class SkinController;
class BoostManager;
class ResourceManager;

// The managers an element talks to directly. Taken from the registry when the
// element wakes, unless given before (Element::Bind); the rest goes through the
// field's hooks.
struct ElementServices {
  EventManager* eventManager = nullptr;
  FieldData* fieldData = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  SkinController* skinController = nullptr;
  BoostManager* boostManager = nullptr;
  // Where payments go; without it they go to the field's addResourceValue hook.
  ResourceManager* resourceManager = nullptr;
  eng::IPreferenceStore* prefs = nullptr;  // "tutorial_complete"
};

class Element : public Drag {
 public:
  enum class State : int32_t { Idle = 0, Fall = 1, Move = 2, Evolute = 3 };

  static constexpr const char* ROCKET_LUNCH = "rocket_lunch4";
  static constexpr const char* EVOLVE_FX = "idle";
  static constexpr const char* TUTORIAL_COMPLETE_KEY = "tutorial_complete";
  // The picture's side as a share of its cell's: the tile shows round it.
  static constexpr float PICTURE_SHARE = 0.8f;

  // The animation assets the element's short animations take their values from.
  static constexpr const char* WOBBLE_ANIMATION = "animations/ElementWobble";
  static constexpr const char* SCALE_UP_ANIMATION = "animations/ElementScaleUp";
  static constexpr const char* SCALE_DOWN_ANIMATION = "animations/ElementScaleDown";
  static constexpr const char* FALL_ANIMATION = "animations/ElementFall";
  static constexpr const char* JUMP_ANIMATION = "animations/ElementJump";
  // Loads the wobble, scale-up, scale-down, fall and jump assets (a missing or
  // malformed asset is logged and the element keeps the one it has, or the
  // built-in one) and builds the element's players from them.
  void LoadAnimationAssets(const eng::DataAssets& data);

  struct RocketValues {
    float height = 8;
    float duration = 1.5f;
  };

  // Read for every element at every profit tick, so kept together.
  ElementId id;
  State state = State::Idle;
  bool canWobbleAnim = false;

 private:
  BoxType box_ = BoxType::NONE;
  ElementServices services_;

 public:
  // --- Designer-set.
  eng::GameObject* profitPopUp = nullptr;  // the floating income label (effects)
  bool spawnedOnStart = false;
  eng::GameObject* selectImg = nullptr;
  bool isSelected = false;
  // The short animations' assets; each landing builds a fall player from `fallAnimation`.
  std::shared_ptr<const WobbleAnimation> wobbleAnimation;
  std::shared_ptr<const ScaleAnimation> scaleUpAnimation;
  std::shared_ptr<const ScaleAnimation> scaleDownAnimation;
  std::shared_ptr<const FallAnimation> fallAnimation;
  std::shared_ptr<const JumpAnimation> jumpAnimation;
  RocketValues rocketAnimation;
  // Their players (tweens on this element's object), built with the assets.
  std::unique_ptr<JumpAnimationExecutor> jumpAnim;
  std::unique_ptr<ScaleAnimationExecutor> scaleUpAnim;
  std::unique_ptr<ScaleAnimationExecutor> scaleDownAnim;
  std::unique_ptr<WobbleAnimationExecutor> wobbleAnim;
  eng::GameObject* rocketSpine = nullptr;
  eng::GameObject* elementEvolveFX = nullptr;
  // Name keys of the two elements whose merge is final; when left empty they
  // are the tops of the inanimate and the living line.
  std::string finalElement1;
  std::string finalElement2;
  std::string moveSound = "move";
  std::string mergeSound = "merge";
  std::string chestDrop = "landing";
  std::string chestOpen = "crate_open";
  std::string destroyElement = "destroy";
  eng::SpriteRenderer* spriteRenderer = nullptr;

  // --- State (with `state` above).
  eng::Tween moveTween;

  // Gives the services directly; call before the object wakes (tests, tools).
  void Bind(const ElementServices& s) {
    services_ = s;
    bound_ = true;
  }
  const ElementServices& services() const { return services_; }

  // Builds an element object (picture, touch area, marker, rocket and evolve
  // effect) under `parent` (or at the scene root), inactive: the pool's template.
  static Element& CreateObject(eng::Scene& scene, eng::GameObject* parent = nullptr,
                               const ElementServices* services = nullptr, const std::string& name = "Element");
  // Re-initialises a pooled element for new use: id and box, Idle, dragging on,
  // scale 1, unmarked, picture shown and refreshed.
  void Setup(const ElementId& newId, BoxType box);

  // --- Properties.
  BoxType Box() const { return box_; }
  void SetBox(BoxType box);  // also refreshes the picture
  ElementType Type() const { return id.type; }
  int32_t Index() const { return id.index; }
  void SetIndex(int32_t index);  // also refreshes the picture
  ElementId::SKIN ElementSkin() const { return id.skin; }
  void SetElementSkin(ElementId::SKIN skin) { id.skin = skin; }
  bool isFalling() const { return state == State::Fall; }

  // --- Worth and income.
  // base^e: base 2.15 (living) or 2.05 (inanimate); e = index up to 10, index - 1
  // from 11 to 15, index - 1.5 from 16 on.
  static double ProfitOf(ElementType type, int32_t index);
  double Profit() const { return ProfitOf(id.type, id.index); }
  // Pays Profit x the booster multiplier into the kind's crystals; only an Idle
  // element that is not a crate pays.
  void GiveProfit();

  // --- Evolution.
  void Evolution();
  // One above the highest element of this kind on the field; -1 when there is none.
  int32_t EvolutionToMax();

  // --- Merging (the moving element merges into a standing one).
  void Merge(Cell* standingCell, bool final);
  void MergeMe(Cell* otherCell, bool final);
  void MoveAndMerge(Cell* standingCell, bool final);
  void MoveToMeAndMerge(Cell* otherCell, bool final);
  bool IsFinal(const Cell* otherCell) const;
  void LunchRocket();
  void StartEvolveFX();

  // --- Automatic merges (only once "tutorial_complete" holds 1).
  bool AutoMergeFromAnyPosition();
  bool AutoMergeToMe(Cell* otherCell = nullptr);
  void AutoMerge();

  // --- Movement.
  void MoveToCell(Cell* cell);
  void AnimateMovement(Cell* cell, std::function<void()> then = {});
  void Swap(Cell* cell);
  void ReturnToStartCell();
  Cell* GetCellByPosition();
  Cell* GetStartCell() { return GetCellByPosition(); }
  Cell* GetParentCell();

  // --- Crates.
  void Fall();
  void OnFallComplete();
  void Action();
  void Unbox();
  void OpenAnim();
  void ChestJumpAnim();

  // --- Destruction, marking, picture.
  void DestroyElement();
  void SetSelected();
  void ResetSelected();
  bool IsSelected() const { return isSelected; }
  void DisableIcon();
  void EnableIcon();
  void UpdateSprite();

  // Drops this element on `target` (the rules of a drag's end).
  void DragTo(Cell* target, bool withMovement = true);

  // --- Pointer input (world coordinates, from the engine's input routing).
  void OnPointerDown(const eng::PointerEventData& e) override;
  void OnPointerUp(const eng::PointerEventData& e) override;
  void OnBeginDrag(const eng::PointerEventData& e) override;
  void OnDrag(const eng::PointerEventData& e) override;
  void OnEndDrag(const eng::PointerEventData& e) override;

  // --- Lifecycle.
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first tutorial is over ("tutorial_complete" holds 1).
  bool TutorialComplete() const;
  // The world centre of a cell (the field drawer's, or the look's grid from the origin).
  eng::Vector3 CellWorldPosition(const Cell& cell) const;

  // Animation players (tweens on this element's transform).
  void PlayWobble();
  void StopWobble();
  void PlayScaleUp();
  void PlayScaleDown();
  void StopScaleDown();
  bool IsMoving() const;

 private:
  void TakeServices();
  void Deactivate();
  void UnmarkMarked();
  Element* Selected() const;
  void SetSelectedElement(Element* e) const;
  Element* Marked() const;
  void SetMarkedElement(Element* e) const;
  void Raise(GameEvent e) const;
  void Sound(const std::string& name) const;
  void Vibrate(Haptic h) const;
  void SaveElements() const;
  void ShowMergeFX(const Cell* cell) const;
  void SetSortingOrder(int order);
  void EmptyCellLater(eng::Vector3Int cellPosition, double seconds);
  void AnimateMovementToMe(Element* mover, std::function<void()> then);
  void OnTutorialFirstCompleted();
  const std::string& KeyOf() const;

  bool bound_ = false;
  eng::Collider2D* collider_ = nullptr;
  std::unique_ptr<FallAnimationExecutor> fallAnim_;  // the landing under way (or the last)
  // Tween targets of the move and the effects; the players' tweens are on the element's object.
  char moveTag_ = 0, fxTag_ = 0;
  bool listensTutorial_ = false;
};

}  // namespace qm
