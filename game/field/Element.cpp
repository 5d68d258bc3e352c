/*
 * Drives a field element from creation to removal: its picture, income, crate, movement and
 * merges. Its state gates input and income, which need Idle; moves and merges set another state,
 * and their completion callbacks bring Idle back. A cell holds the pointer to its element, so a
 * change of place is made in the cells through FieldData while a tween carries the object there.
 * The pointer handlers at the end feed the rest: a tap opens, marks or merges, and a finished drag
 * goes through DragTo, which picks between move, swap, merge and return. Effects outside the
 * element go through the field's hooks, each tested before its call because it may be unset.
 */
#include "game/field/Element.h"

#include "engine/data/DataAssets.h"
#include "game/ui/ProgramAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/core/TutorialKeys.h"
#include "game/economy/BoostManager.h"
#include "game/economy/MyRandom.h"
#include "game/economy/ResourceManager.h"
#include "game/field/FieldData.h"

namespace qm {

namespace {

// The hooks of a field that is absent: every call is skipped.
const FieldHooks& NoHooks() {
  // Static, because HooksOf hands out a reference that its callers keep for the length of their
  // work.
  static const FieldHooks none;
  return none;
}

// Rows are drawn at their number plus 4, so a dragged element at 50 lies above rows 0 to 45.
constexpr int kDragSortingOrder = 50;
// Lower rows overlap the ones above them: row 0 is drawn at order 4, row 3 at 7.
constexpr int kRowSortingOffset = 4;
constexpr float kSnapDistance = 0.00001f;
constexpr float kMoveTime = 0.2f;
constexpr float kMoveToMeTime = 0.15f;
// Both rocket delays are seconds of real time, so a paused or slowed game does not hold them back.
constexpr double kRocketCellDelay = 2.0;
constexpr double kMergeMeRocketCellDelay = 0.2;

}  // namespace

// --- Creation ---------------------------------------------------------------

Element& Element::CreateObject(eng::Scene& scene, eng::GameObject* parent, const ElementServices* services,
                               const std::string& name) {
  eng::GameObject& go = parent ? parent->CreateChild(name) : scene.CreateObject(name);
  // The object is inactive while it is built, and neither this method nor Setup activates it; the
  // caller does that.
  go.SetActive(false);
  auto& picture = go.AddComponent<eng::SpriteRenderer>();
  go.AddComponent<eng::Collider2D>();
  auto makeChild = [&](const char* childName, const char* sprite, int order) {
    eng::GameObject& child = go.CreateChild(childName);
    auto& r = child.AddComponent<eng::SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    child.SetActive(false);
    return &child;
  };
  auto& element = go.AddComponent<Element>();
  element.spriteRenderer = &picture;
  // Order 3 puts the selection picture under the first row's 4, while 60 and 61 put the rocket and
  // the evolve effect above even a dragged element.
  element.selectImg = makeChild("selectImg", "sprites/tiles/selection", 3);
  element.rocketSpine = makeChild("rocketSpine", "emoji:1f680", 60);
  element.elementEvolveFX = makeChild("elementEvolveFX", "emoji:2728", 61);
  if (services) element.Bind(*services);
  return element;
}

// Wipes what an earlier use may have left behind: the state, the mark, a running rocket's object,
// the scale and a hidden picture. The cell and the position are not touched, so the caller places
// the element itself.
void Element::Setup(const ElementId& newId, BoxType box) {
  id = newId;
  box_ = box;
  state = State::Idle;
  dragEnabled = true;
  isSelected = false;
  if (selectImg) selectImg->SetActive(false);
  if (rocketSpine) rocketSpine->SetActive(false);
  gameObject().transform.localScale = {1, 1, 1};
  EnableIcon();
  UpdateSprite();
}

// --- Lifecycle --------------------------------------------------------------

void Element::TakeServices() {
  // Services bound by hand take precedence; the registry is not asked then.
  if (!bound_) {
    if (auto* registry = GlobalDataManager::Of(engine())) {
      services_.eventManager = registry->EventManager();
      services_.fieldData = registry->FieldData();
      services_.elementDataManager = registry->ElementDataManager();
      services_.skinController = registry->SkinController();
      services_.boostManager = registry->BoosterManager();
      services_.resourceManager = registry->ResourceManager();
    }
    // The preferences come from the engine, so they are there even when no registry is.
    services_.prefs = engine().prefs;
  }
}

namespace {

// The element's animations when their assets are missing.
template <class T>
std::shared_ptr<const T> BuiltIn(const std::function<void(T&)>& values) {
  auto a = std::make_shared<T>();
  values(*a);
  return a;
}

template <class T>
void LoadInto(const eng::DataAssets& data, const char* path, std::shared_ptr<const T>& slot) {
  // The slot changes only when the load succeeds, so a missing asset leaves the built-in values in
  // place.
  if (std::shared_ptr<const T> loaded = ProgramAnimation::LoadAs<T>(data, path)) slot = std::move(loaded);
}

}  // namespace

// Works in three layers that must keep this order: built-in values fill the empty slots, assets
// found in the data replace them, and the players are made last so that they receive the final
// values.
void Element::LoadAnimationAssets(const eng::DataAssets& data) {
  if (!wobbleAnimation) wobbleAnimation = BuiltIn<WobbleAnimation>([](WobbleAnimation&) {});
  if (!scaleUpAnimation) scaleUpAnimation = BuiltIn<ScaleAnimation>([](ScaleAnimation& a) {
      a.scale = {1.15f, 1.15f, 1};
      a.time = 0.1f;
    });
  if (!scaleDownAnimation) scaleDownAnimation = BuiltIn<ScaleAnimation>([](ScaleAnimation& a) { a.time = 0.1f; });
  if (!fallAnimation) fallAnimation = BuiltIn<FallAnimation>([](FallAnimation&) {});
  if (!jumpAnimation) jumpAnimation = BuiltIn<JumpAnimation>([](JumpAnimation&) {});
  LoadInto(data, WOBBLE_ANIMATION, wobbleAnimation);
  LoadInto(data, SCALE_UP_ANIMATION, scaleUpAnimation);
  LoadInto(data, SCALE_DOWN_ANIMATION, scaleDownAnimation);
  LoadInto(data, FALL_ANIMATION, fallAnimation);
  LoadInto(data, JUMP_ANIMATION, jumpAnimation);
  // The players: finishing the scale-down lets payments wobble the element again.
  jumpAnim = std::make_unique<JumpAnimationExecutor>(jumpAnimation, nullptr);
  scaleUpAnim = std::make_unique<ScaleAnimationExecutor>(scaleUpAnimation, nullptr);
  scaleDownAnim = std::make_unique<ScaleAnimationExecutor>(scaleDownAnimation, [this] { canWobbleAnim = true; });
  wobbleAnim = std::make_unique<WobbleAnimationExecutor>(wobbleAnimation, nullptr);
}

void Element::Awake() {
  TakeServices();
  LoadAnimationAssets(engine().data);
  // Parts that CreateObject already made are picked up here; an object built another way gets the
  // missing ones added.
  if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<eng::SpriteRenderer>();
  if (!spriteRenderer) spriteRenderer = &gameObject().AddComponent<eng::SpriteRenderer>();
  collider_ = gameObject().GetComponent<eng::Collider2D>();
  if (!collider_) collider_ = &gameObject().AddComponent<eng::Collider2D>();
  auto child = [&](eng::GameObject*& slot, const char* name) {
    if (!slot) slot = gameObject().FindChild(name);
  };
  child(selectImg, "selectImg");
  child(rocketSpine, "rocketSpine");
  child(elementEvolveFX, "elementEvolveFX");

  if (services_.skinController) {
    const SkinContainer& skin = services_.skinController->currentSkin;
    // The collider is measured in cells, and a colliderSizeX of 0 means the skin sets none: 3 x 3
    // cells are used, so a cell size of 1.2 gives a collider of 3.6 x 3.6. The Y value is not
    // looked at in that case.
    eng::Vector2 size = skin.colliderSizeX == 0 ? eng::Vector2{3, 3} : eng::Vector2{skin.colliderSizeX, skin.colliderSizeY};
    collider_->size = {size.x * skin.cellSize.x, size.y * skin.cellSize.y};
    spriteRenderer->size = skin.cellSize * PICTURE_SHARE;
  }
  if (auto* edm = services_.elementDataManager) {
    // Finds the key of the highest element of a kind: 30 elements give index 29. An empty result
    // leaves the final key empty, and IsFinal then answers false.
    auto top = [&](ElementType type) -> std::string {
      const int32_t n = edm->GetElementsCount(type);
      const ElementDataItem* item = n > 0 ? edm->GetElementData(ElementId(type, n - 1)) : nullptr;
      return item ? item->key : std::string();
    };
    if (finalElement1.empty()) finalElement1 = top(ElementType::Inanimate);
    if (finalElement2.empty()) finalElement2 = top(ElementType::Life);
  }
  // The listener is needed just until the first tutorial is done; the flag records that there is
  // something to unsubscribe.
  if (!TutorialComplete() && services_.eventManager) {
    services_.eventManager->StartListening(GameEvent_TUTORIAL_FIRST_COMPLETED, this, &Element::OnTutorialFirstCompleted);
    listensTutorial_ = true;
  }
}

void Element::Start() { canWobbleAnim = true; }

void Element::OnDisable() {
  Drag::OnDisable();
  // The tween writes the position directly, so a disabled element would otherwise keep gliding.
  // This also runs inside the move's own completion, when Merge deactivates the element.
  if (moveTween) moveTween.Kill();
}

void Element::OnDestroy() {
  Drag::OnDestroy();
  // The event bus, the field's cells and the tweens refer to this object by address, so all three
  // must let go of it before it is gone.
  if (services_.eventManager) services_.eventManager->StopAllOf(this);
  if (services_.fieldData) services_.fieldData->RemoveElement(this);
  auto& tweens = engine().tweens();
  // The players' tweens (the wobble's is kept between plays) go with the object.
  for (const void* tag : {static_cast<const void*>(&gameObject()), static_cast<const void*>(&moveTag_),
                          static_cast<const void*>(&fxTag_)})
    tweens.Kill(tag);
}

void Element::OnTutorialFirstCompleted() {
  if (services_.eventManager && listensTutorial_)
    services_.eventManager->StopListening(GameEvent_TUTORIAL_FIRST_COMPLETED, this, &Element::OnTutorialFirstCompleted);
  listensTutorial_ = false;
  // An element in the middle of a move, fall or merge is left alone, since a new glide would cut
  // that one short.
  if (gameObject().activeInHierarchy() && state == State::Idle) ReturnToStartCell();
}

// --- Small helpers ----------------------------------------------------------

namespace {
const FieldHooks& HooksOf(const ElementServices& s) { return s.fieldData ? s.fieldData->hooks : NoHooks(); }
}  // namespace

bool Element::TutorialComplete() const { return TutorialKeys::FirstComplete(services_.prefs); }

Element* Element::Selected() const {
  const auto& h = HooksOf(services_);
  return h.getSelectedElement ? h.getSelectedElement() : nullptr;
}
void Element::SetSelectedElement(Element* e) const {
  if (const auto& h = HooksOf(services_); h.setSelectedElement) h.setSelectedElement(e);
}
Element* Element::Marked() const {
  const auto& h = HooksOf(services_);
  Element* m = h.getMarkedElement ? h.getMarkedElement() : nullptr;
  // Merged and destroyed elements are deactivated, not deleted, so a stale mark can point at an
  // inactive one; it is reported as no mark.
  return m && m->gameObject().activeInHierarchy() ? m : nullptr;
}
void Element::SetMarkedElement(Element* e) const {
  if (const auto& h = HooksOf(services_); h.setMarkedElement) h.setMarkedElement(e);
}
void Element::Raise(GameEvent e) const {
  if (services_.eventManager) services_.eventManager->TriggerEvent(e);
}
void Element::Sound(const std::string& name) const {
  if (const auto& h = HooksOf(services_); h.playSound && !name.empty()) h.playSound(name);
}
void Element::Vibrate(Haptic haptic) const {
  if (const auto& h = HooksOf(services_); h.vibrate) h.vibrate(haptic);
}
void Element::SaveElements() const {
  if (const auto& h = HooksOf(services_); h.saveElements) h.saveElements();
}
void Element::ShowMergeFX(const Cell* cell) const {
  if (const auto& h = HooksOf(services_); h.showMergeFX && cell) h.showMergeFX(cell->position);
}

void Element::UnmarkMarked() {
  if (Element* m = Marked()) m->ResetSelected();
  // Cleared even when Marked gave nothing, which also drops a mark left on an inactive element.
  SetMarkedElement(nullptr);
}

void Element::Deactivate() {
  // An inactive element that still held the drag lock would keep other elements from being
  // dragged.
  if (draggedItem == this) draggedItem = nullptr;
  gameObject().SetActive(false);
}

void Element::SetSortingOrder(int order) {
  if (spriteRenderer) spriteRenderer->sortingOrder = order;
}

const std::string& Element::KeyOf() const {
  // The method returns a reference, so the answer for an unknown element needs an object that
  // outlives the call.
  static const std::string none;
  const ElementDataItem* item = services_.elementDataManager ? services_.elementDataManager->GetElementData(id) : nullptr;
  return item ? item->key : none;
}

eng::Vector3 Element::CellWorldPosition(const Cell& cell) const {
  const auto& h = HooksOf(services_);
  if (h.cellWorldPosition) return h.cellWorldPosition(cell);
  eng::Vector2 size{1, 1};
  eng::Vector3 anchor{0.5f, 0.5f, 0};
  if (services_.skinController) {
    size = services_.skinController->currentSkin.cellSize;
    anchor = services_.skinController->currentSkin.tileAnchor;
  }
  // Field rows count downwards while world y grows upwards, hence the minus. With cell size 1.2
  // and anchor 0.5, column 2 and row 3 give x = 2.5 * 1.2 = 3 and y = -2.5 * 1.2 = -3.
  // GetCellByPosition undoes this.
  return {(static_cast<float>(cell.position.x) + anchor.x) * size.x,
          (static_cast<float>(-cell.position.y) + anchor.y) * size.y, 0};
}

// --- Properties -------------------------------------------------------------

void Element::SetBox(BoxType box) {
  box_ = box;
  UpdateSprite();
}

void Element::SetIndex(int32_t index) {
  id.index = index;
  UpdateSprite();
}

// --- Worth and income -------------------------------------------------------

namespace {

// Income grows by a constant factor per index, with the exponent held back in two places. Up to
// index 10 it is the index itself, so an Inanimate element of index 3 earns 2.05^3, about 8.6.
// Index 11 uses 10 and so earns the same as index 10; index 15 uses 14, and index 16 uses 14.5,
// half a step more.
double ComputeProfit(ElementType type, int32_t index) {
  const double base = type == ElementType::Life ? 2.15 : 2.05;
  double e = index;
  if (index >= 16)
    e = index - 1.5;
  else if (index >= 11)
    e = index - 1;
  return std::pow(base, e);
}

// The incomes of the first indices of both kinds, worked out once: the profit
// sweep pays every element of the field at each tick.
constexpr int32_t kProfitTableSize = 64;
// Row 0 holds Inanimate and row 1 Life; ProfitOf picks its row by the same order.
struct ProfitTable {
  double values[2][kProfitTableSize];
  ProfitTable() {
    for (int32_t i = 0; i < kProfitTableSize; ++i) {
      values[0][i] = ComputeProfit(ElementType::Inanimate, i);
      values[1][i] = ComputeProfit(ElementType::Life, i);
    }
  }
};

}  // namespace

double Element::ProfitOf(ElementType type, int32_t index) {
  // Indices 0 to 63 come from the table, built on the first such call. Others are worked out by
  // the same formula, so the border at 64 makes no jump.
  if (index >= 0 && index < kProfitTableSize) {
    static const ProfitTable table;
    return table.values[type == ElementType::Life ? 1 : 0][index];
  }
  return ComputeProfit(type, index);
}

void Element::GiveProfit() {
  // Crates and elements that are moving, falling or merging earn nothing.
  if (state != State::Idle || box_ != BoxType::NONE) return;
  const double m = services_.boostManager ? services_.boostManager->TotalMultiplier() : 1;
  const double amount = Profit() * m;
  const auto& h = HooksOf(services_);
  // The hook stands in for a missing resource manager; calling both would pay the amount twice.
  if (services_.resourceManager)
    services_.resourceManager->AddResourceValue(id.type, amount);
  else if (h.addResourceValue)
    h.addResourceValue(id.type, amount);
  if (h.showProfit) h.showProfit(*this, amount);
  // The flag is off while the element is pressed, so a payment does not wobble it during the
  // scale-up.
  if (canWobbleAnim) PlayWobble();
}

// --- Evolution --------------------------------------------------------------

void Element::Evolution() {
  auto* edm = services_.elementDataManager;
  const int32_t count = edm ? edm->GetElementsCount(id.type) : 0;
  // The top element stays at the top: with 30 elements, index 29 becomes min(30, 29) = 29. A count
  // of 0 gives min(index + 1, -1), which the outer max lifts to 0.
  id.index = std::max(0, std::min(id.index + 1, count - 1));
  // The skin is drawn anew for each evolution. The draw below therefore sees the raised index with
  // the plain skin, and a win changes it to WOMAN.
  id.skin = ElementId::SKIN::MAN;
  const auto& h = HooksOf(services_);
  bool newlyOpened = false;
  if (h.tryGiveSkin && h.tryGiveSkin(id)) {
    id.skin = ElementId::SKIN::WOMAN;
    if (h.openSkin) newlyOpened = h.openSkin(id);
  }
  if (edm) {
    // Recorded before Merge or MergeMe raises GameEvent_MERGE, so listeners find the new element
    // here.
    edm->lastMerge = id;
    edm->SetMaxUnlocked(id);
  }
  if (h.saveCollection) h.saveCollection();
  UpdateSprite();
  if (newlyOpened) {
    Raise(GameEvent_NEW_SKIN_OPENED);
    if (h.showNewElementDialog) h.showNewElementDialog({{"open_collection", "true"}});
  }
  PlayWobble();
  // Ends the Evolute state that MoveAndMerge or MoveToMeAndMerge put on this element, which makes
  // it respond and earn again.
  state = State::Idle;
  dragEnabled = true;
}

// Jumps to one above the highest element of the same kind on the field, within the known range: a
// highest index of 7 gives 8. Returns the new index, or -1 with nothing changed when there is no
// field or no such element. The skin stays as it was.
int32_t Element::EvolutionToMax() {
  if (!services_.fieldData) return -1;
  Element* top = services_.fieldData->GetMaximumElementOfType(id.type);
  if (!top) return -1;
  auto* edm = services_.elementDataManager;
  const int32_t count = edm ? edm->GetElementsCount(id.type) : 0;
  id.index = std::max(0, std::min(top->Index() + 1, count - 1));
  if (edm) {
    edm->lastMerge = id;
    edm->SetMaxUnlocked(id);
  }
  UpdateSprite();
  PlayWobble();
  return id.index;
}

// --- Merging ----------------------------------------------------------------

bool Element::IsFinal(const Cell* otherCell) const {
  // The empty-key test matters because KeyOf is empty for an unknown element: two unknown elements
  // would otherwise match two empty final keys.
  if (!otherCell || !otherCell->element || finalElement1.empty() || finalElement2.empty()) return false;
  const std::string& mine = KeyOf();
  const std::string& theirs = otherCell->element->KeyOf();
  // A final pair is one of each top element, in either order; two of the same kind are not.
  return (mine == finalElement1 && theirs == finalElement2) || (mine == finalElement2 && theirs == finalElement1);
}

void Element::EmptyCellLater(eng::Vector3Int cellPosition, double seconds) {
  FieldData* field = services_.fieldData;
  if (!field) return;
  Element* self = this;
  // Owned by the field: the cell belongs to it, and the call must survive this
  // element being deactivated by its rocket.
  engine().scheduler().After(
      seconds,
      [field, cellPosition, self] {
        Cell* cell = field->GetCell(cellPosition);
        // The cell is looked up again when the delay ends and cleared only if this element is
        // still in it, so one that has moved in meanwhile stays. The captured pointer is compared
        // and not followed.
        if (!cell || cell->element != self) return;
        cell->element = nullptr;
        if (field->hooks.saveElements) field->hooks.saveElements();
      },
      eng::TimeKind::Real, field);
}

// This element is used up and the standing one survives: it evolves in its cell, or in a final
// merge flies off as a rocket while its cell stays taken for 2 seconds. MergeMe is the reverse,
// where this element stays and the other goes.
void Element::Merge(Cell* standingCell, bool final) {
  Element* standing = standingCell ? standingCell->element : nullptr;
  // MoveAndMerge looks the cell up again after its glide, so the partner may be missing by now;
  // the element then goes home instead of vanishing.
  if (!standing || standing == this) {
    eng::Log::Error("ELEMENT: merge without a standing element");
    ReturnToStartCell();
    return;
  }
  if (!final) {
    standing->Evolution();
  } else {
    standing->LunchRocket();
    standing->state = State::Idle;
    dragEnabled = false;
    standing->EmptyCellLater(standingCell->position, kRocketCellDelay);
  }
  // Put back to normal before deactivation, since the object can be used again.
  state = State::Idle;
  dragEnabled = true;
  // Taken out of its cell first, so the field does not keep an inactive element in a cell.
  if (services_.fieldData) services_.fieldData->RemoveElement(this);
  Deactivate();
  Sound(mergeSound);
  Vibrate(Haptic::Success);
  Raise(GameEvent_MERGE);
  ShowMergeFX(standingCell);
}

// The element in otherCell has glided here and is consumed. This one evolves in place, or in a
// final merge launches its rocket and gives up its own cell after 0.2 seconds.
void Element::MergeMe(Cell* otherCell, bool final) {
  Element* consumed = otherCell ? otherCell->element : nullptr;
  if (!final) {
    Evolution();
  } else {
    LunchRocket();
    dragEnabled = false;
    if (Cell* mine = GetParentCell()) EmptyCellLater(mine->position, kMergeMeRocketCellDelay);
  }
  state = State::Idle;
  dragEnabled = true;
  // Clears the consumed element's cell by hand and resets its state for later use before switching
  // it off.
  if (consumed && consumed != this) {
    otherCell->element = nullptr;
    consumed->state = State::Idle;
    consumed->dragEnabled = true;
    consumed->Deactivate();
  }
  Sound(mergeSound);
  Vibrate(Haptic::Success);
  Raise(GameEvent_MERGE);
}

void Element::MoveAndMerge(Cell* standingCell, bool final) {
  if (!standingCell || !standingCell->element) return;
  // Both partners leave Idle for the length of the glide, so neither can be tapped, dragged or
  // paid until the merge is done.
  state = State::Evolute;
  standingCell->element->state = State::Evolute;
  // The position is kept instead of the cell pointer, and the cell is fetched again on arrival,
  // when Merge checks what stands in it.
  const eng::Vector3Int target = standingCell->position;
  AnimateMovement(standingCell, [this, target, final] {
    Cell* cell = services_.fieldData ? services_.fieldData->GetCell(target) : nullptr;
    Merge(cell, final);
  });
}

void Element::MoveToMeAndMerge(Cell* otherCell, bool final) {
  if (!otherCell || !otherCell->element || otherCell->element == this) return;
  Element* mover = otherCell->element;
  // The mover is in Move and this element in Evolute until MergeMe sets both back to Idle.
  mover->state = State::Move;
  state = State::Evolute;
  const eng::Vector3Int other = otherCell->position;
  // The callback belongs to this element although the tween runs on the mover, so MergeMe is
  // called on the one that stays.
  AnimateMovementToMe(mover, [this, other, final] {
    dragEnabled = true;
    if (const auto& h = HooksOf(services_); h.showDestroyIcon) h.showDestroyIcon(false);
    Cell* cell = services_.fieldData ? services_.fieldData->GetCell(other) : nullptr;
    MergeMe(cell, final);
    ShowMergeFX(GetParentCell());
    Raise(GameEvent_ELEMENT_MOVED);
  });
}

void Element::LunchRocket() {
  // Hides the picture alone: the rocket is a child of this object, so deactivating the whole
  // element now would hide the rocket too.
  DisableIcon();
  if (!rocketSpine) {  // no rocket object: the launch ends at once
    EnableIcon();
    dragEnabled = true;
    Deactivate();
    return;
  }
  rocketSpine->SetActive(true);
  // The flight starts from the element's own centre, wherever an earlier flight stopped.
  rocketSpine->transform.localPosition = {0, 0, 0};
  eng::GameObject* rocket = rocketSpine;
  // The rocket rises by rocketAnimation.height in local units, slowly at first and then faster.
  // The fxTag_ target lets OnDestroy stop it, since the callbacks use raw pointers. When it
  // arrives, the rocket is put away and the whole element deactivated.
  engine()
      .tweens()
      .To([rocket] { return rocket->transform.localPosition; },
          [rocket](eng::Vector3 p) { rocket->transform.localPosition = p; }, eng::Vector3{0, rocketAnimation.height, 0},
          rocketAnimation.duration)
      .SetEase(eng::EaseType::InCubic)
      .SetTarget(&fxTag_)
      .OnComplete([this, rocket] {
        rocket->SetActive(false);
        rocket->transform.localPosition = {0, 0, 0};
        dragEnabled = true;
        Deactivate();
        EnableIcon();  // a pooled element shows its picture when it is used again
      });
}

void Element::StartEvolveFX() {
  if (!elementEvolveFX) return;
  eng::GameObject* fx = elementEvolveFX;
  fx->SetActive(true);
  // Set back to 1 first, so that a punch cut short earlier does not become the starting size of
  // this one.
  fx->transform.localScale = {1, 1, 1};
  engine()
      .tweens()
      .Punch([fx] { return fx->transform.localScale; }, [fx](eng::Vector3 s) { fx->transform.localScale = s; },
             eng::Vector3{0.5f, 0.5f, 0}, 0.6f, 5, 0.3f)
      .SetTarget(&fxTag_)
      .OnComplete([fx] { fx->SetActive(false); });
}

// --- Automatic merges -------------------------------------------------------

bool Element::AutoMergeFromAnyPosition() {
  // Looks over the whole field for an equal idle element and glides onto the first one found. True
  // means that a merge is under way, in which case DragTo makes no other move.
  if (!TutorialComplete() || state != State::Idle || !services_.fieldData) return false;
  UnmarkMarked();
  SetSelectedElement(this);
  Cell* mine = GetParentCell();
  for (Cell* c : services_.fieldData->FindCellsWithElementsWithId(id)) {
    if (c == mine || c->element == this) continue;
    if (c->element->state != State::Idle) continue;
    MoveAndMerge(c, IsFinal(c));
    return true;
  }
  return false;
}

// Pulls an equal element to this one. A given cell names the partner; nullptr means a random one
// among the equal elements. This element becomes the selected one even when no merge follows, and
// false is returned if the chosen partner is busy, without trying another.
bool Element::AutoMergeToMe(Cell* otherCell) {
  if (!TutorialComplete() || !services_.fieldData) return false;
  SetSelectedElement(this);
  if (!otherCell) {
    Cell* mine = GetParentCell();
    std::vector<Cell*> cells = services_.fieldData->FindCellsWithElementsWithId(id);
    // An element also matches its own id, so it has to be taken out before the draw.
    cells.erase(std::remove_if(cells.begin(), cells.end(), [&](Cell* c) { return c == mine || c->element == this; }),
                cells.end());
    if (cells.empty()) return false;
    // This needs an upper bound that is itself left out: with 3 cells the usable picks are 0, 1
    // and 2.
    otherCell = cells[static_cast<size_t>(MyRandom::GetRandom("element_auto_merge", 0, static_cast<int32_t>(cells.size())))];
  }
  if (!otherCell->element || otherCell->element == this || otherCell->element->state != State::Idle) return false;
  MoveToMeAndMerge(otherCell, IsFinal(otherCell));
  return true;
}

void Element::AutoMerge() {
  if (!dragEnabled) return;
  UnmarkMarked();
  AutoMergeToMe(nullptr);
}

// --- Movement ---------------------------------------------------------------

Cell* Element::GetParentCell() { return services_.fieldData ? services_.fieldData->GetCellWithElement(this) : nullptr; }

Cell* Element::GetCellByPosition() {
  if (!services_.fieldData) return nullptr;
  const eng::Vector3 p = gameObject().Position();
  const auto& h = HooksOf(services_);
  if (h.worldToCell) return services_.fieldData->GetCell(h.worldToCell(p));
  eng::Vector2 size{1, 1};
  if (services_.skinController) size = services_.skinController->currentSkin.cellSize;
  // Grid cell (gx, gy) covers [gx, gx + 1) x [gy, gy + 1) cells from the origin; field row y is grid row -y.
  const int32_t gx = static_cast<int32_t>(std::floor(p.x / size.x));
  const int32_t gy = static_cast<int32_t>(std::floor(p.y / size.y));
  // The reverse of CellWorldPosition: with cell size 1.2 the point (3, -3) gives floor(2.5) = 2
  // and floor(-2.5) = -3, so column 2, row 3. Rounding down matters left of the origin, where a
  // plain cast would turn -0.5 into column 0.
  return services_.fieldData->GetCell(gx, -gy);
}

// Glides to the cell's place without changing which cell holds the element; MoveToCell does that
// itself, and a merge does it on arrival.
void Element::AnimateMovement(Cell* cell, std::function<void()> then) {
  if (!cell) return;
  // Two running tweens would both write the position.
  if (moveTween) moveTween.Kill();
  const eng::Vector3 target = CellWorldPosition(*cell);
  eng::GameObject* go = &gameObject();
  moveTween = engine()
                  .tweens()
                  .To([go] { return go->Position(); }, [go](eng::Vector3 p) { go->SetPosition(p); }, target, kMoveTime)
                  .SetTarget(&moveTag_)
                  .OnComplete([this, go, target, then = std::move(then)] {
                    // Idle is set before the callback runs, so the merge starts from a normal
                    // state and can set its own.
                    state = State::Idle;
                    dragEnabled = true;
                    if (const auto& h = HooksOf(services_); h.showDestroyIcon) h.showDestroyIcon(false);
                    Raise(GameEvent_ELEMENT_MOVED);
                    // Corrects a small remainder, so the element stands exactly on its cell.
                    if ((go->Position() - target).Length() > kSnapDistance) go->SetPosition(target);
                    if (then) then();
                    // Raised a second time because the callback may have merged and changed the
                    // field since the first. Listeners therefore hear of one glide twice, even
                    // when there is no callback.
                    Raise(GameEvent_ELEMENT_MOVED);
                  });
}

// This element must stand in a cell, as that is where the mover glides. The tween is kept on the
// mover and carries its tag, so disabling or destroying the mover ends it. Unlike AnimateMovement
// it resets no state, which is left to the callback.
void Element::AnimateMovementToMe(Element* mover, std::function<void()> then) {
  Cell* mine = GetParentCell();
  if (!mover || !mine) return;
  if (mover->moveTween) mover->moveTween.Kill();
  const eng::Vector3 target = CellWorldPosition(*mine);
  eng::GameObject* go = &mover->gameObject();
  mover->moveTween = engine()
                         .tweens()
                         .To([go] { return go->Position(); }, [go](eng::Vector3 p) { go->SetPosition(p); }, target,
                             kMoveToMeTime)
                         .SetTarget(&mover->moveTag_)
                         .OnComplete(std::move(then));
}

void Element::MoveToCell(Cell* cell) {
  // ReturnToStartCell relies on this: an element that stands in no cell simply stays where it is.
  if (!cell) return;
  state = State::Move;
  // It leaves the old cell before entering the new one, so two cells do not hold it at once. The
  // cells change at the start of the glide, not at its end, so a save made meanwhile has the new
  // place. Whatever the target cell held is overwritten, and the caller must have dealt with it.
  if (services_.fieldData) services_.fieldData->RemoveElement(this);
  cell->element = this;
  // No new drag can begin until AnimateMovement finishes and turns dragging on again.
  dragEnabled = false;
  SetSortingOrder(cell->position.y + kRowSortingOffset);
  AnimateMovement(cell);
  Sound(moveSound);
}

void Element::Swap(Cell* cell) {
  if (!cell) return;
  Element* other = cell->element;
  // Both the other element and this one's old cell are read before the first move, because
  // MoveToCell overwrites the one and empties the other.
  Cell* mine = GetParentCell();
  MoveToCell(cell);
  if (other && other != this && mine) other->MoveToCell(mine);
  SetSortingOrder(cell->position.y + kRowSortingOffset);
  Sound(moveSound);
}

// Moves the element into the cell it already holds: the cell stays the same, and the object glides
// back from wherever it was dropped.
void Element::ReturnToStartCell() { MoveToCell(GetParentCell()); }

// --- Crates -----------------------------------------------------------------

void Element::Fall() {
  // Landing does not turn dragging on again; for a crate, Unbox does.
  dragEnabled = false;
  state = State::Fall;
  Cell* cell = GetParentCell();
  eng::GameObject* go = &gameObject();
  if (cell) {
    // Placed on its cell first, so the fall is played around the right spot. An element without a
    // cell falls where it is.
    go->SetPosition(CellWorldPosition(*cell));
    SetSortingOrder(cell->position.y + kRowSortingOffset);
  }
  // A landing still under way is dropped: this one starts from the cell again.
  if (fallAnim_ && fallAnim_->sequence.IsActive()) fallAnim_->sequence.Kill();
  fallAnim_ = std::make_unique<FallAnimationExecutor>(fallAnimation, [this] { OnFallComplete(); });
  fallAnim_->Play(go);
  Sound(chestDrop);
}

void Element::OnFallComplete() {
  // From here a tap can open the crate, since OnPointerUp calls Action only in Idle.
  state = State::Idle;
  Vibrate(Haptic::HeavyImpact);
  Raise(GameEvent_CHEST_LANDED);
}

void Element::Action() {
  PlayScaleDown();
  auto* edm = services_.elementDataManager;
  // Without a data manager the values -4 and -1 lead the bonus and gold crates to a plain Unbox:
  // index 0 is not below -4, and -1 is below 7.
  const int32_t available = edm ? edm->GetMaxAvailableForBuy(id.type) : -4;
  const int32_t unlocked = edm ? edm->GetMaxUnlocked(id.type) : -1;
  const auto& h = HooksOf(services_);
  switch (box_) {
    case BoxType::BOX:
    case BoxType::CHEST:
    case BoxType::RESERVED_5:  // never produced; a saved one still opens
      Unbox();
      break;
    case BoxType::BONUS_CHEST:
      // With 5 available, a crate holding index 3 raises its event and asks for the gacha while
      // staying closed, and one holding index 5 is opened directly. The gold chest below makes the
      // same test with its branches the other way round.
      if (id.index < available) {
        Raise(GameEvent_BONUS_CHEST_OPENED);
        if (h.eventOpenGacha) h.eventOpenGacha(3);
      } else {
        Unbox();
      }
      break;
    case BoxType::CROSS_PROMO_CHEST:
      Raise(GameEvent_CROSS_PROMO_CHEST_OPENED);
      // The first tap only turns this chest into a bonus chest; the next tap takes the BONUS_CHEST
      // path above.
      SetBox(BoxType::BONUS_CHEST);
      break;
    case BoxType::GOLD_CHEST:
      if (id.index >= available) {
        Unbox();
      } else {
        Raise(GameEvent_GOLD_CHEST_OPENED);
        if (h.eventOpenGacha) h.eventOpenGacha(6);
      }
      break;
    case BoxType::GOLD_CHEST_FREE:
      if (unlocked < 7) {
        Unbox();
      } else {
        Raise(GameEvent_GOLD_CHEST_FREE_OPENED);
        if (h.eventOpenGacha) h.eventOpenGacha(6);
      }
      break;
    // Reached by open elements too, as OnPointerUp calls Action during the tutorial and after a
    // drag; they just shrink back.
    case BoxType::NONE:
      break;
  }
}

void Element::Unbox() {
  const auto& h = HooksOf(services_);
  const bool givesSkin = box_ == BoxType::BOX || box_ == BoxType::BONUS_CHEST || box_ == BoxType::GOLD_CHEST ||
                         box_ == BoxType::GOLD_CHEST_FREE;
  // The WOMAN skin is given when it has been opened for this element before. The chest kinds not
  // listed above leave the skin alone.
  if (givesSkin && h.isSkinOpened && h.isSkinOpened(id)) {
    if (h.tryGiveSkin) h.tryGiveSkin(id);  // the draw is made; its result is not used
    id.skin = ElementId::SKIN::WOMAN;
  }
  // Comes after the skin is settled, because SetBox refreshes the picture from the id.
  SetBox(BoxType::NONE);
  Vibrate(Haptic::Success);
  dragEnabled = true;
  // Saved once the crate is gone, so the element is open when the game is loaded again.
  SaveElements();
  Sound(chestOpen);
  Raise(GameEvent_ELEMENT_UNBOXED);
}

void Element::OpenAnim() {
  // Wobbling stays off until the scale-down finishes and its callback allows it again.
  StopWobble();
  canWobbleAnim = false;
  PlayScaleUp();
}

void Element::ChestJumpAnim() {
  if (jumpAnim) jumpAnim->Play(&gameObject());
}

// --- Destruction, marking, picture -----------------------------------------

void Element::DestroyElement() {
  state = State::Idle;
  dragEnabled = true;
  if (services_.fieldData) services_.fieldData->RemoveElement(this);
  if (const auto& h = HooksOf(services_); h.showDestroyIcon) h.showDestroyIcon(false);
  Sound(destroyElement);
  PlayScaleDown();
  if (draggedItem == this) draggedItem = nullptr;
  // The selected, marked and dragged pointers can all refer to this element, so each is cleared
  // before it goes inactive.
  if (Selected() == this) SetSelectedElement(nullptr);
  // A destroyed element cannot stay marked: a later tap would try to merge with it.
  if (isSelected || Marked() == this) {
    ResetSelected();
    if (Marked() == this) SetMarkedElement(nullptr);
  }
  Deactivate();
  // Raised last, when the cell is already free and the element inactive.
  Raise(GameEvent_ELEMENT_DESTROYED);
}

void Element::SetSelected() {
  isSelected = true;
  if (selectImg) selectImg->SetActive(true);
}

void Element::ResetSelected() {
  isSelected = false;
  if (selectImg) selectImg->SetActive(false);
}

void Element::DisableIcon() {
  if (spriteRenderer) spriteRenderer->visible = false;
}

void Element::EnableIcon() {
  if (spriteRenderer) spriteRenderer->visible = true;
}

void Element::UpdateSprite() {
  if (!spriteRenderer) return;
  const SkinContainer* skin = services_.skinController ? &services_.skinController->currentSkin : nullptr;
  std::string picture;
  // Cleared first, so a crate does not keep the number of the element shown before it.
  spriteRenderer->fallbackLabel.clear();
  switch (box_) {
    case BoxType::NONE:
      if (services_.elementDataManager) {
        picture = services_.elementDataManager->GetSpriteOrEmpty(id);
        // The label counts from 1: index 0 reads "1".
        spriteRenderer->fallbackLabel = std::to_string(id.index + 1);
      }
      break;
    case BoxType::BOX: picture = skin ? skin->boxSprite : ""; break;
    case BoxType::CHEST: picture = skin ? skin->chestSprite : ""; break;
    case BoxType::BONUS_CHEST: picture = skin ? skin->bonusChestSprite : ""; break;
    case BoxType::CROSS_PROMO_CHEST:
    case BoxType::RESERVED_5: picture = skin ? skin->crossPromoChestSprite : ""; break;
    case BoxType::GOLD_CHEST:
    case BoxType::GOLD_CHEST_FREE: picture = skin ? skin->goldChestSprite : ""; break;
  }
  // A missing picture falls back to the skin's empty sprite; with no skin the name stays empty.
  if (picture.empty() && skin) picture = skin->emptySprite;
  spriteRenderer->sprite = picture;
}

// --- Animation players -----------------------------------------------------

void Element::PlayWobble() {
  if (wobbleAnim) wobbleAnim->Play(&gameObject());
}

void Element::StopWobble() {
  if (wobbleAnim) wobbleAnim->Stop();
}

void Element::PlayScaleUp() {
  if (scaleUpAnim) scaleUpAnim->Play(&gameObject());
}

void Element::PlayScaleDown() {
  if (scaleDownAnim) scaleDownAnim->Play(&gameObject());
}

void Element::StopScaleDown() {
  if (scaleDownAnim) scaleDownAnim->Stop();
}

bool Element::IsMoving() const { return static_cast<bool>(moveTween); }

// --- Dropping ---------------------------------------------------------------

void Element::DragTo(Cell* target, bool withMovement) {
  // The cases run from plain to special. An empty ordinary cell takes the element, unless an equal
  // one elsewhere can be merged with first. A special cell, a crate or the element itself sends it
  // home, again after trying that merge. On another open element, equal indices merge when the
  // kinds match or the pair is final, and everything else swaps.
  if (!target) {
    ReturnToStartCell();
    SaveElements();
    return;
  }
  Element* other = target->element;
  if (!other && IsOrdinaryCellType(target->type)) {
    if (!AutoMergeFromAnyPosition()) MoveToCell(target);
  } else if (!other || !IsOrdinaryCellType(target->type) || other == this || other->Box() != BoxType::NONE) {
    if (!AutoMergeFromAnyPosition()) ReturnToStartCell();
  } else {
    const bool final = IsFinal(target);
    if (other->Type() == Type() || final) {
      // A partner still moving or merging is not touched; the dropped element goes back.
      if (other->state != State::Idle) {
        ReturnToStartCell();
      } else if (other->Index() == Index()) {
        // A glide is for an element that is still away from the target; otherwise it is already
        // there and merges at once.
        if (withMovement)
          MoveAndMerge(target, final);
        else
          Merge(target, final);
        // The mark may sit on one of the merged elements, and a later tap would try to merge with
        // it.
        UnmarkMarked();
      } else {
        Swap(target);
      }
      ShowMergeFX(target);
    } else {
      Swap(target);
    }
  }
  // MoveToCell and Swap have already changed the cells, so the new places are saved although the
  // glides are still running.
  SaveElements();
}

// --- Pointer input ----------------------------------------------------------

void Element::OnPointerDown(const eng::PointerEventData&) {
  const auto& h = HooksOf(services_);
  if (h.lockElementClicks && h.lockElementClicks()) return;
  if (state != State::Idle) return;
  SetSelectedElement(this);
  StopWobble();
  // Keeps income payments from wobbling the element while it is held; the scale-down's end lifts
  // the block.
  canWobbleAnim = false;
  PlayScaleUp();
  Vibrate(Haptic::Selection);
}

void Element::OnPointerUp(const eng::PointerEventData& e) {
  const auto& h = HooksOf(services_);
  if (h.lockElementClicks && h.lockElementClicks()) return;
  if (state != State::Idle) {
    // The press may have scaled the element up before its state changed, so it is shrunk back even
    // though the tap does nothing.
    PlayScaleDown();
    return;
  }
  // The engine ends a drag before it lifts the pointer; a lift that ended a drag
  // counts as one made while dragging.
  const bool dragging = e.dragging || draggedItem != nullptr;
  // During the first tutorial, on a crate, or at the end of a drag, lifting the pointer goes to
  // Action and leaves the marks alone.
  if (!TutorialComplete() || box_ != BoxType::NONE || dragging) {
    Action();
    return;
  }
  // What follows is merging by two taps. A second tap on the marked element removes the mark, a
  // tap on an equal one merges the two, and a tap on any other moves the mark there.
  Element* marked = Marked();
  if (marked == this) {
    ResetSelected();
    PlayScaleDown();
    canWobbleAnim = true;
    SetMarkedElement(nullptr);
    return;
  }
  if (marked && marked->Box() == BoxType::NONE && marked->id.SameElement(id)) {
    StopScaleDown();
    // No scale-down is played on this path, so its callback would not turn wobbling back on.
    canWobbleAnim = true;
    marked->ResetSelected();
    // The marked element glides to the tapped one. If it no longer stands in a cell the argument
    // is nullptr, and AutoMergeToMe picks a random equal element instead.
    AutoMergeToMe(marked->GetParentCell());
    SetMarkedElement(nullptr);
    return;
  }
  PlayScaleDown();
  if (marked) marked->ResetSelected();
  SetMarkedElement(this);
  SetSelected();
}

void Element::OnBeginDrag(const eng::PointerEventData& e) {
  if (box_ != BoxType::NONE || state != State::Idle) return;
  Drag::OnBeginDrag(e);
  // The base class refuses the drag when dragging is off or another object is held, and this is
  // how the refusal shows. Without the test a refused element would still be raised above the
  // others.
  if (draggedItem != this) return;
  SetSortingOrder(kDragSortingOrder);
  if (const auto& h = HooksOf(services_); h.attachDestroyIcon) h.attachDestroyIcon(this);
}

void Element::OnDrag(const eng::PointerEventData& e) {
  if (draggedItem != this) return;
  const auto& h = HooksOf(services_);
  Cell* cell = GetCellByPosition();
  // Over the field the target cell is highlighted; outside it the destroy icon appears, since a
  // drop there can destroy the element.
  if (cell && services_.fieldData->CellExists(cell->position)) {
    if (h.showDestroyIcon) h.showDestroyIcon(false);
    if (h.drawSelection) h.drawSelection(cell->position);
  } else {
    if (h.hideSelection) h.hideSelection();
    if (h.showDestroyIcon) h.showDestroyIcon(true);
  }
  Drag::OnDrag(e);
}

void Element::OnEndDrag(const eng::PointerEventData& e) {
  // Noted first, because the base class clears draggedItem.
  const bool wasDragged = draggedItem == this;
  Drag::OnEndDrag(e);
  if (!wasDragged) return;
  const auto& h = HooksOf(services_);
  if (h.attachDestroyIcon) h.attachDestroyIcon(nullptr);
  if (h.hideSelection) h.hideSelection();
  // The element may have become busy while it was held, for example by a merge, and a drop must
  // not interfere.
  if (box_ != BoxType::NONE || state != State::Idle) return;
  Cell* cell = GetCellByPosition();
  if (cell && services_.fieldData && services_.fieldData->CellExists(cell->position)) {
    DragTo(cell);
  } else if (!TutorialComplete()) {
    // Nothing can be destroyed before the first tutorial is complete.
    ReturnToStartCell();
  } else {
    const int32_t unlocked = services_.elementDataManager ? services_.elementDataManager->GetMaxUnlocked(id.type) : -1;
    // Valuable elements need a confirmation: with 10 as the highest unlocked index, 7 and above
    // ask, while 6 and below are destroyed at once. Without a data manager the limit is -5, so
    // index 0 and up ask.
    if (id.index > unlocked - 4)
      Raise(GameEvent_ASK_TO_DESTROY_ELEMENT);
    else
      DestroyElement();
  }
}

}  // namespace qm
