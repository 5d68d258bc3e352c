#include "game/tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/TutorialKeys.h"
#include "game/features/ChestButton.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/shops/CrystalShop.h"
#include "game/tutorial/TutorialIdleState.h"
#include "game/tutorial/TutorialStep01.h"
#include "game/tutorial/TutorialStep02.h"
#include "game/tutorial/TutorialStep03.h"
#include "game/tutorial/TutorialStep04.h"
#include "game/tutorial/TutorialStep05.h"
#include "game/ui/MainScreenWidgets.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {

std::string Art(const std::string& name) { return "sprites/ui/tutorial/" + name; }

// The shade's colour: the navy of the frames, see-through.
constexpr eng::Color kShade{14 / 255.f, 37 / 255.f, 72 / 255.f, 0.72f};
constexpr eng::Vector2 kHintSize{560, 96};
constexpr float kHintImage = 72;  // the element's picture at the bubble's left end
constexpr float kHandSize = 132;

eng::RectTransform& Corner(eng::RectTransform& rt) {
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  return rt;
}

}  // namespace

TutorialManager& TutorialManager::CreateObject(eng::Scene& scene) {
  eng::GameObject& o = scene.CreateObject(OBJECT_NAME);
  o.AddComponent<eng::RectTransform>().Stretch();
  auto& overlay = o.AddComponent<eng::Canvas>();
  overlay.referenceResolution = {720, 1280};
  overlay.matchWidthOrHeight = 0.5f;
  overlay.useSafeArea = false;  // the shade covers the whole screen, notch included
  overlay.sortingOrder = SORTING_ORDER;
  overlay.SetEnabled(false);
  auto& m = o.AddComponent<TutorialManager>();

  // The shade: a lit spot where the hand points, and four plain panels around it.
  // None of it takes a press: the pointed-at button and the field stay pressable.
  const char* sides[4] = {"ShadeAbove", "ShadeBelow", "ShadeLeft", "ShadeRight"};
  for (int i = 0; i < 4; ++i) {
    eng::Image& panel = AddImage(o, sides[i], Place::At({0, 0}, {0, 0}, {}, {0, 0}), "");
    panel.color = kShade;
    m.shade[i] = &Corner(*panel.gameObject().GetComponent<eng::RectTransform>());
  }
  eng::Image& spot = AddImage(o, "Spotlight", Place::At({0, 0}, {0.5f, 0.5f}, {}, {260, 260}), Art("spotlight"));
  m.spotlight = spot.gameObject().GetComponent<eng::RectTransform>();

  // The hint: a cream bubble with a navy outline, the element's picture at its left in step 3.
  eng::Image& bubble = AddPanel(o, "Hint", Place::At({0, 0}, {0.5f, 0.5f}, {}, kHintSize), Art("bubble"), 34, 0.3f);
  m.hint = &bubble.gameObject();
  eng::Image& picture =
      AddImage(*m.hint, "elementImage", Place::At({0, 0.5f}, {0, 0.5f}, {16, 0}, {kHintImage, kHintImage}), "");
  picture.preserveAspect = true;
  m.elementImage = &picture;
  picture.gameObject().SetActive(false);
  TextStyle style;
  style.size = 30;
  style.color = {14 / 255.f, 37 / 255.f, 72 / 255.f, 1};
  style.shadow = false;
  m.tutorialLabel = &AddText(*m.hint, "tutorialLabel", Place::Span({0.04f, 0.1f}, {0.96f, 0.9f}), "", style);
  m.hint->SetActive(false);

  // The circle under the hand and the hand itself; both centre on the point.
  eng::Image& ring = AddImage(o, "circle", Place::At({0, 0}, {0.5f, 0.5f}, {}, {150, 150}), Art("circle"));
  m.circle = &ring;
  auto& hand = AddRect(o, "pointer", Place::At({0, 0}, {0.5f, 0.5f}, {}, {12, 12}));
  m.pointer = &hand;
  // The fingertip of the picture is at (0.31, 0.95) of it: that is the point.
  AddImage(hand.gameObject(), "Hand", Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.31f, 0.95f}, {}, {kHandSize, kHandSize}},
           Art("hand"));
  return m;
}

void TutorialManager::TakeServices() {
  if (!canvas) canvas = gameObject().GetComponent<eng::Canvas>();
  auto* registry = GlobalDataManager::Of(engine());
  if (!registry) return;
  if (!eventManager) eventManager = registry->EventManager();
  if (!fieldData) fieldData = registry->FieldData();
  if (!crystalShop) crystalShop = registry->CrystalShop();
  if (!elementDataManager) elementDataManager = registry->ElementDataManager();
  if (!config) config = registry->Config();
  if (!gameManager) gameManager = registry->GameManager();
  if (!fieldDrawer) fieldDrawer = registry->FieldDrawer();
  if (!windowsManager) windowsManager = registry->WindowsManager();
}

void TutorialManager::Awake() {
  TakeServices();
  if (!shopScreen.elementsCanPurchased && crystalShop) {
    CrystalShop* shop = crystalShop;
    shopScreen.elementsCanPurchased = [shop] { return shop->ElementsCanPurchased(); };
  }
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_EMPTY_LEVEL_BUILT, ListenerKey::Of(this, "empty level"),
                                 MyEvent::Empty([this] { ChangeState<TutorialStep01>(); }));
    eventManager->StartListening(GameEvent_RESOURCE_VALUE_CHANGED, this, &TutorialManager::CheckShopTutorial);
    listening_ = true;
  }
}

void TutorialManager::Start() { Initialise(); }

void TutorialManager::Update() {
  // A dialog opened during a step covers the whole overlay: the shade, the hint
  // and the hand go while it is open and come back when the last one has closed.
  const bool covered = windowsManager && windowsManager->AnyDlgIsShow();
  if (covered != coveredByDialog_) {
    coveredByDialog_ = covered;
    ApplyOverlay();
  }
  Step();
}

void TutorialManager::AddStates() {
  AddState<TutorialIdleState>(*this);
  AddState<TutorialStep01>(*this);
  AddState<TutorialStep02>(*this);
  AddState<TutorialStep03>(*this);
  AddState<TutorialStep04>(*this);
  AddState<TutorialStep05>(*this);
  SetInitialState<TutorialIdleState>();
}

void TutorialManager::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  listening_ = false;
  DropStates();
}

void TutorialManager::Destroy() {
  DropStates();
  gameObject().Destroy();
}

void TutorialManager::DropStates() {
  // The steps listen as themselves, and their tweens move the hand.
  if (eventManager)
    for (const State* s : std::initializer_list<const State*>{
             GetState<TutorialIdleState>(), GetState<TutorialStep01>(), GetState<TutorialStep02>(),
             GetState<TutorialStep03>(), GetState<TutorialStep04>(), GetState<TutorialStep05>()})
      if (s) eventManager->StopAllOf(s);
  if (pointer) engine().tweens().Kill(&pointer->gameObject());
  RemoveAllStates();
}

// --- Progress ----------------------------------------------------------------

bool TutorialManager::IsFirstTutorialComplete() const { return TutorialKeys::FirstComplete(engine().prefs); }

void TutorialManager::EndFirstTutorial() {
  if (engine().prefs) engine().prefs->SetInt(TutorialKeys::FIRST_COMPLETE, 1);
  if (eventManager) eventManager->TriggerEvent(GameEvent_TUTORIAL_FIRST_COMPLETED);
}

bool TutorialManager::IsShopTutorialComplete() const {
  return TutorialKeys::IsSet(engine().prefs, TutorialKeys::SHOP_COMPLETE);
}

void TutorialManager::EndShopTutorial() {
  if (engine().prefs) engine().prefs->SetInt(TutorialKeys::SHOP_COMPLETE, 1);
}

// --- The screen --------------------------------------------------------------

void TutorialManager::SetButtonsEnabled(bool enabled) {
  for (eng::GameObject* o : buttonsToDisable)
    if (o) o->SetActive(enabled);
}

void TutorialManager::setTutorialText(const std::string& key) {
  if (!tutorialLabel) return;
  if (hint) hint->SetActive(true);
  tutorialLabel->gameObject().SetActive(true);
  tutorialLabel->SetKey(key);
  // Room for the element's picture at the left when it shows.
  if (auto* rt = tutorialLabel->gameObject().GetComponent<eng::RectTransform>()) {
    bool picture = elementImage && elementImage->gameObject().activeSelf();
    rt->anchorMin.SetX(picture ? (16 + kHintImage + 8) / kHintSize.x : 0.04f);
  }
}

void TutorialManager::disableTutorialText() {
  if (!tutorialLabel) return;
  if (hint) hint->SetActive(false);
}

void TutorialManager::DisablePointer() {
  if (pointer) pointer->gameObject().SetActive(false);
  if (circle) circle->gameObject().SetActive(false);
}

void TutorialManager::EnablePointer() {
  if (pointer) pointer->gameObject().SetActive(true);
  if (circle) circle->gameObject().SetActive(true);
}

void TutorialManager::SetChestButtonFilling(bool on) {
  if (!chestButton) return;
  if (auto* filling = chestButton->gameObject().GetComponent<ChestButton>()) filling->SetEnabled(on);
}

void TutorialManager::CheckShopTutorial() {
  if (TutorialKeys::IsSet(engine().prefs, TutorialKeys::SHOP_STARTED)) return;
  if (!elementDataManager || elementDataManager->GetMaxUnlocked(ElementType::Inanimate) < SHOP_TUTORIAL_INDEX ||
      elementDataManager->GetMaxUnlocked(ElementType::Life) < SHOP_TUTORIAL_INDEX)
    return;
  if (!fieldData || !fieldData->HasFreeCell()) return;
  if (!shopScreen.elementsCanPurchased || !shopScreen.elementsCanPurchased()) return;
  if (IsInState<TutorialStep04>() || IsInState<TutorialStep05>()) return;
  if (windowsManager && windowsManager->AnyDlgIsShow()) return;
  // Not while the shop is up: it covers the shop button that step 4 points at.
  if (shopScreen.isOpen && shopScreen.isOpen()) return;
  // Stored and the chest button stopped only once the change is taken: a refused
  // change must not leave the button switched off with no step to switch it on.
  if (!ChangeState<TutorialStep04>()) return;
  SetChestButtonFilling(false);
  if (engine().prefs) engine().prefs->SetInt(TutorialKeys::SHOP_STARTED, 1);
}

void TutorialManager::OnShopClosed() {
  if (IsShopTutorialComplete()) return;
  // Only the shop tutorial is sent back; a machine at rest stays as it is.
  if (IsInState<TutorialStep04>() || IsInState<TutorialStep05>()) ChangeState<TutorialIdleState>();
}

void TutorialManager::SetOverlayEnabled(bool on) {
  overlayWanted_ = on;
  ApplyOverlay();
}

void TutorialManager::ApplyOverlay() {
  if (canvas) canvas->SetEnabled(overlayWanted_ && !coveredByDialog_);
}

bool TutorialManager::OverlayEnabled() const { return canvas && canvas->enabled(); }

void TutorialManager::SetChestButtonInteractable(bool on) {
  if (chestButton) chestButton->interactable = on;
}

eng::Vector2 TutorialManager::CanvasSize() const {
  if (!canvas) return {0, 0};
  eng::Rect r = canvas->RootRect();
  return {r.w, r.h};
}

void TutorialManager::PlacePointer(eng::Vector2 px) {
  if (!canvas) return;
  const eng::Vector2 p = canvas->ScreenToCanvas(px);
  const eng::Vector2 size = CanvasSize();
  if (pointer) pointer->anchoredPosition = p;
  if (circle)
    if (auto* rt = circle->gameObject().GetComponent<eng::RectTransform>()) rt->anchoredPosition = p;

  // The lit spot: as given, or three quarters of a cell across for a cell.
  float r = spotRadius;
  if (r <= 0) {
    r = 110;
    if (fieldDrawer) {
      float cell = (fieldDrawer->CellScreenPosition({1, 0, 0}) - fieldDrawer->CellScreenPosition({0, 0, 0})).Length();
      float k = canvas->ScaleFactor();
      if (std::isfinite(cell) && cell > 0 && k > 0) r = 0.78f * cell / k;
    }
  }
  litRadius_ = r;
  if (spotlight) {
    spotlight->anchoredPosition = p;
    spotlight->sizeDelta = {2 * r, 2 * r};
  }
  auto set = [](eng::RectTransform* rt, float x, float y, float w, float h) {
    if (!rt) return;
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {std::max(0.f, w), std::max(0.f, h)};
  };
  set(shade[0], 0, p.y + r, size.x, size.y - (p.y + r));
  set(shade[1], 0, 0, size.x, p.y - r);
  set(shade[2], 0, p.y - r, p.x - r, 2 * r);
  set(shade[3], p.x + r, p.y - r, size.x - (p.x + r), 2 * r);

  if (hintFollowsPointer) PlaceHintBeside({px});
}

void TutorialManager::PlaceHintBeside(std::initializer_list<eng::Vector2> points) {
  auto* rt = hint && canvas ? hint->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt || points.size() == 0) return;
  const eng::Vector2 size = CanvasSize();
  float low = 1e9f, high = -1e9f, sumX = 0;
  for (eng::Vector2 px : points) {
    eng::Vector2 p = canvas->ScreenToCanvas(px);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    sumX += p.x;
  }
  float r = litRadius_;
  float half = kHintSize.x * 0.5f + 16;
  float midX = sumX / float(points.size());
  float x = size.x > 2 * half ? std::clamp(midX, half, size.x - half) : size.x * 0.5f;
  float gap = std::max(r, kHandSize * 0.5f) + kHintSize.y * 0.5f + 24;
  // Above the points in the lower half of the screen (clear of the lit spot),
  // below them in the upper half (clear of the hand hanging under its point too).
  float y = (low + high) * 0.5f < size.y * 0.5f ? high + gap : low - gap - kHandSize * 0.5f;
  rt->anchoredPosition = {x, std::clamp(y, kHintSize.y * 0.5f, std::max(kHintSize.y * 0.5f, size.y - kHintSize.y))};
}

std::optional<eng::Vector2> TutorialManager::ScreenCentreOf(const eng::RectTransform* rect) {
  if (!rect) return std::nullopt;
  eng::Rect r = rect->ScreenRect();
  return eng::Vector2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

std::optional<eng::Vector2> TutorialManager::CellScreenPoint(const Cell* cell) const {
  if (!cell || !fieldDrawer) return std::nullopt;
  eng::Vector2 p = fieldDrawer->CellScreenPosition(cell->position);  // origin bottom-left
  return eng::Vector2{p.x, float(engine().screen.height) - p.y};
}

std::optional<eng::Vector2> TutorialManager::ElementScreenPoint(const Element* element) const {
  if (!element || !fieldData) return std::nullopt;
  return CellScreenPoint(fieldData->GetCellWithElement(element));
}

std::optional<eng::Vector2> TutorialManager::PointerScreenPosition() const {
  if (!pointer || !OverlayEnabled() || !pointer->gameObject().activeInHierarchy()) return std::nullopt;
  return ScreenCentreOf(pointer);
}

std::string TutorialManager::StateName() const {
  return Current() ? Current()->Name() : "TutorialIdleState";
}

}  // namespace qm
