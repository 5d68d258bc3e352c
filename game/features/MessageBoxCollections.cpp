/*
 * Keeps one table of rows for the dialog's whole life and brings it up to date in place.
 * CreateObject lays out an empty scroll view, and UpdateRows fills it on its first successful run,
 * started either by the deferred build or by Show, whichever comes first. isInited separates that
 * first run from later ones, which only refill the existing rows through FillElement. Show must
 * update the rows before it scrolls, because ScrollToRow checks the index against collectionsUI.
 * The header row is not in collectionsUI, so a position there equals the element index.
 */
#include "game/features/MessageBoxCollections.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/features/CollectionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

namespace {
constexpr eng::Color kNameColor{0.24f, 0.16f, 0.10f, 1};
// Also the width of each row, and the height RowScrollTarget falls back on when the scroll view
// has no RectTransform.
constexpr eng::Vector2 kViewSize{580, 820};

// A new skin starts with the question mark showing and the picture hidden; SetIcon swaps them. An
// undiscovered element therefore needs no icon call at all.
CollectionSkin& MakeSkin(eng::GameObject& parent, const char* name, float x, const std::string& question) {
  eng::RectTransform& rt = AddRect(parent, name, {112, 112}, {x, 22});
  eng::GameObject& go = rt.gameObject();
  auto& skin = go.AddComponent<CollectionSkin>();
  AddImage(go, "plate", {112, 112}, {0, 0}, "sprites/ui/side/plate").raycastTarget = false;
  skin.element = &AddImage(go, "element", {84, 84}, {0, 2}, "");
  skin.element->preserveAspect = true;
  skin.element->raycastTarget = false;
  skin.element->gameObject().SetActive(false);
  skin.question = &AddImage(go, "question", {60, 60}, {0, 2}, question);
  skin.question->preserveAspect = true;
  skin.question->raycastTarget = false;
  skin.elementName = &AddText(go, "elementName", {136, 30}, {0, -72}, "", 20);
  skin.elementName->color = kNameColor;
  skin.elementName->bold = true;
  // Arrows start hidden and stay so until SetArrows picks the ones to show.
  auto arrow = [&](const char* n, eng::Vector2 at, const char* sprite) {
    eng::Image& a = AddImage(go, n, {34, 34}, at, sprite);
    a.raycastTarget = false;
    a.gameObject().SetActive(false);
    return &a.gameObject();
  };
  // Below the name, leading to the next row: straight down, or forking to (or
  // joining from) the two pictures of a collection element.
  skin.arrowCenterElem = arrow("arrowCenterElem", {0, -102}, "sprites/ui/side/arrow_down");
  skin.arrowLeft = arrow("arrowLeft", {-36, -102}, "sprites/ui/side/arrow_down_left");
  skin.arrowRight = arrow("arrowRight", {36, -102}, "sprites/ui/side/arrow_down_right");
  return skin;
}

// The skins are 112 wide with centres 128 apart, which leaves a gap of 16 between them.
// FillElement puts skin1 back at the same -64 for a pair, so the two places must agree.
CollectionElement& MakeElement(eng::GameObject& parent, const char* name, float x, const std::string& question) {
  eng::GameObject& go = AddRect(parent, name, {260, MessageBoxCollections::ROW_HEIGHT}, {x, 0}).gameObject();
  auto& element = go.AddComponent<CollectionElement>();
  element.skin1 = &MakeSkin(go, "skin1", -64, question);
  element.skin2 = &MakeSkin(go, "skin2", 64, question);
  element.nameCenter = &AddText(go, "nameCenter", {250, 30}, {0, -50}, "", 21);
  element.nameCenter->color = kNameColor;
  element.nameCenter->bold = true;
  element.nameCenter->gameObject().SetActive(false);
  return element;
}
}  // namespace

// --- One picture ------------------------------------------------------------

void CollectionSkin::SetIcon(const std::string& sprite) {
  // One-way: the question mark is turned off here and no method of the skin turns it on again.
  if (element) {
    element->sprite = sprite;
    element->gameObject().SetActive(true);
  }
  if (question) question->gameObject().SetActive(false);
}

void CollectionSkin::SetName(const std::string& text) {
  if (!elementName) return;
  elementName->SetText(text);
  elementName->gameObject().SetActive(!text.empty());
}

void CollectionSkin::SetArrows(bool center, bool left, bool right) {
  if (arrowCenterElem) arrowCenterElem->SetActive(center);
  if (arrowLeft) arrowLeft->SetActive(left);
  if (arrowRight) arrowRight->SetActive(right);
}

// --- The dialog ---------------------------------------------------------------

void MessageBoxCollections::TakeServices() {
  // An explicitly set gdm wins over the engine's registry, and only pointers that are still null
  // are filled, so services assigned before Awake are kept.
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!elementDataManager) elementDataManager = r->ElementDataManager();
  if (!collectionManager) collectionManager = r->CollectionManager();
}

void MessageBoxCollections::Awake() {
  MessageBox::Awake();
  isInited = false;
  TakeServices();
  collectionsUI.clear();
  if (eventManager)
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, ListenerKey::Of(this, "loaded"),
                                 MyEvent::Empty([this] { OnLoadingCompleted(); }));
}

void MessageBoxCollections::OnLoadingCompleted() {
  // When the rows already exist, a further loading event refreshes them at once instead of queuing
  // a build.
  if (isInited) {
    UpdateRows();
    return;
  }
  // A row per element of both kinds is over a thousand objects: they are made
  // when the dialog first opens, or earlier when something looks for them.
  if (!gameObject().scene().HasDeferredBuild(this))
    gameObject().scene().DeferBuild(this, [this] {
      // The dialog may have been opened, and its rows built, before this runs; the check avoids
      // doing the work twice.
      if (!isInited) UpdateRows();
    });
}

void MessageBoxCollections::OnDestroy() {
  // The deferred build and the event listener both capture this, so they have to be dropped before
  // the dialog goes away.
  gameObject().scene().CancelDeferredBuild(this);
  scrollTween_.Kill();
  if (eventManager) eventManager->StopAllOf(this);
  MessageBox::OnDestroy();
}

CollectionRow& MessageBoxCollections::MakeRow(const std::string& name, int32_t position) {
  eng::RectTransform& rt = AddRect(contentConteiner->gameObject(), name, {kViewSize.x, ROW_HEIGHT}, {});
  // Anchored to the top centre of the content, so rows run downwards with negative y. With a row
  // height of 190, position 0 (the header) is centred at -95 and position 1 at -285.
  rt.anchorMin = rt.anchorMax = {0.5f, 1};
  rt.anchoredPosition = {0, -(static_cast<float>(position) + 0.5f) * ROW_HEIGHT};
  auto& row = rt.gameObject().AddComponent<CollectionRow>();
  row.elementLife = &MakeElement(rt.gameObject(), "elementLife", -140, question);
  row.elementInanimate = &MakeElement(rt.gameObject(), "elementInanimate", 140, question);
  return row;
}

void MessageBoxCollections::UpdateRows() {
  // Returning here leaves isInited false, so a later call can still build the rows.
  if (!elementDataManager || !contentConteiner) return;
  // The number of Life elements sets the row count for both kinds.
  const int32_t n = elementDataManager->GetElementsCount(ElementType::Life);
  if (!isInited) {
    // The rows are being built now, so a build still waiting in the scene is no longer needed.
    gameObject().scene().CancelDeferredBuild(this);
    CollectionRow& header = MakeRow("header", 0);
    for (auto [element, sprite] : {std::pair{header.elementLife, tileLife},
                                   std::pair{header.elementInanimate, tileInanimate}}) {
      element->skin1->SetIcon(sprite);
      element->skin1->SetName("");
      element->skin1->SetArrows(true, false, false);
      element->skin2->gameObject().SetActive(false);
      // With skin2 hidden, the header picture moves from -64 to the middle of its column.
      if (auto* rt = element->skin1->gameObject().GetComponent<eng::RectTransform>()) rt->anchoredPosition.SetX(0);
    }
    // One extra row height for the header: 20 elements give 21 * 190 = 3990. RowScrollTarget takes
    // its lower limit from this height.
    contentConteiner->sizeDelta.SetY(static_cast<float>(n + 1) * ROW_HEIGHT);
  }
  for (int32_t k = 0; k < n; ++k) {
    if (!isInited) collectionsUI.push_back(&MakeRow("collectionsUI[" + std::to_string(k) + "]", k + 1));
    // Rows are created only on the first run, so the bounds check skips an index that has no row.
    CollectionRow* row = k < static_cast<int32_t>(collectionsUI.size()) ? collectionsUI[static_cast<size_t>(k)] : nullptr;
    if (!row) continue;
    const bool last = k == n - 1;
    FillElement(*row->elementLife, ElementId(ElementType::Life, k), last);
    FillElement(*row->elementInanimate, ElementId(ElementType::Inanimate, k), last);
  }
  isInited = true;
}

// Sets pictures and names first, then the position of skin1, then the arrows. The position depends
// on whether skin2 was left active by the first step.
void MessageBoxCollections::FillElement(CollectionElement& element, const ElementId& id, bool lastRow) {
  const bool isCollection = elementDataManager->IsCollectionElement(id);
  const ElementDataItem* item = elementDataManager->GetElementData(id);
  if (!elementDataManager->IsDiscovered(id)) {
    element.skin1->SetName("");
    element.skin2->SetName("");
    // An undiscovered collection element keeps both question marks, so it already shows as a pair.
    if (!isCollection) element.skin2->gameObject().SetActive(false);
  } else if (item) {
    const std::string& name = engine().loc.Get(item->key);
    if (element.nameCenter) element.nameCenter->gameObject().SetActive(false);
    element.skin1->SetName(name);
    element.skin1->SetIcon(item->GetSpriteDef());
    if (!isCollection) {
      element.skin2->gameObject().SetActive(false);
    } else {
      if (element.nameCenter) {
        element.nameCenter->SetText(name);
        element.nameCenter->gameObject().SetActive(true);
      }
      // A pair shows its name once, in nameCenter, so the names under the two pictures are
      // cleared.
      element.skin1->SetName("");
      element.skin2->SetName("");
      // Until the second picture is collected, skin2 keeps its question mark.
      if (collectionManager && collectionManager->IsSkinOpened(id)) element.skin2->SetIcon(item->spriteWomen);
    }
  }
  // A lone picture stands in the middle of its element; a pair stands side by side.
  const bool pair = element.skin2->gameObject().activeSelf();
  if (auto* rt = element.skin1->gameObject().GetComponent<eng::RectTransform>()) rt->anchoredPosition.SetX(pair ? -64 : 0);
  // The last row has nothing below it to point to. Leaving here also means index + 1 below stays
  // within the row count.
  if (lastRow) {
    element.skin1->SetArrows(false, false, false);
    element.skin2->SetArrows(false, false, false);
    return;
  }
  // a tells whether this element is a pair and b whether the next one is. Single to pair forks
  // from skin1, pair to pair runs two straight arrows, and pair to single converges: the left
  // picture points right and the right one points left. Discovery plays no part.
  const bool a = isCollection;
  const bool b = elementDataManager->IsCollectionElement(ElementId(id.type, id.index + 1));
  if (!a && !b) {
    element.skin1->SetArrows(true, false, false);
  } else if (!a && b) {
    element.skin1->SetArrows(false, true, true);
  } else if (a && b) {
    element.skin1->SetArrows(true, false, false);
    element.skin2->SetArrows(true, false, false);
  } else {
    element.skin1->SetArrows(false, false, true);
    element.skin2->SetArrows(false, true, false);
  }
}

// The total grows as collection elements are discovered. With 10 indexes there are 20 elements; if
// 5 are discovered, 2 of them collection elements with one second picture collected, the result is
// 6/22.
void MessageBoxCollections::Count() {
  opened = 0;
  total = 0;
  if (!elementDataManager) return;
  const int32_t n = elementDataManager->GetElementsCount(ElementType::Life);
  for (int32_t k = 0; k < n; ++k)
    for (ElementType kind : {ElementType::Life, ElementType::Inanimate}) {
      const ElementId id(kind, k);
      ++total;
      if (!elementDataManager->IsDiscovered(id)) continue;
      ++opened;
      if (!elementDataManager->IsCollectionElement(id)) continue;
      ++total;
      if (collectionManager && collectionManager->IsSkinOpened(id)) ++opened;
    }
}

void MessageBoxCollections::Show(const DialogParams* param) {
  UpdateRows();
  Count();
  if (totalElements)
    totalElements->SetText(engine().loc.Get(INFO_KEY) + " " + std::to_string(opened) + "/" + std::to_string(total));
  if (eventManager) eventManager->TriggerEvent(GameEvent_SKIN_RECEIVED);
  MessageBox::Show(nullptr);
  // Without parameters the dialog still opens with fresh rows and counts, but sends no analytics
  // and keeps its scroll position.
  if (!param) return;
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  AnalyticsManager* analytics = r ? r->AnalyticsManager() : nullptr;
  // Any other value of "start", or none, is counted as opened by the player.
  if (ParamString(param, "start") == std::optional<std::string>("auto")) {
    if (analytics) {
      analytics->SendEvent("collection_open_auto");
      analytics->SendEvent("collection_skin_open");
    }
    // The index alone is enough, since both kinds share a row.
    if (elementDataManager) ScrollToRow(elementDataManager->lastMerge.index);
  } else {
    if (analytics) analytics->SendEvent("collection_open_player");
    if (scrollRect) scrollRect->SetContentPosition({0, 0});
  }
}

void MessageBoxCollections::OnClickClose() { Close(false); }

// Example with 20 elements and a view 820 high: row 9 is centred at 10.5 * 190 = 1995, giving 1995
// - 410 = 1585. Row 0 gives -125 and is clamped to 0; row 19 gives 3485 and is clamped to 3990 -
// 820 = 3170.
float MessageBoxCollections::RowScrollTarget(int32_t index) const {
  if (!scrollRect || !contentConteiner) return 0;
  auto* view = scrollRect->gameObject().GetComponent<eng::RectTransform>();
  const float viewH = view ? view->sizeDelta.y : kViewSize.y;
  // Row k stands below the header row, its centre this far below the content's top.
  const float rowDepth = (static_cast<float>(index) + 1.5f) * ROW_HEIGHT;
  // Content shorter than the view would make this negative; the floor of 0 keeps the clamp's
  // bounds in order, which std::clamp requires.
  const float maxY = std::max(0.0f, contentConteiner->sizeDelta.y - viewH);
  return std::clamp(rowDepth - viewH * 0.5f, 0.0f, maxY);
}

void MessageBoxCollections::ScrollToRow(int32_t index) {
  if (!scrollRect || !contentConteiner) return;
  // An index without a built row is ignored and the content stays where it is.
  if (index < 0 || index >= static_cast<int32_t>(collectionsUI.size())) return;
  const float target = RowScrollTarget(index);
  // Stops an earlier scroll, so that two tweens do not write the same position.
  scrollTween_.Kill();
  eng::RectTransform* content = contentConteiner;
  scrollTween_ = engine().tweens().To([content] { return content->anchoredPosition.y; },
                                      [content](float y) { content->anchoredPosition.SetY(y); }, target, 0.2f)
                     .SetTarget(content);
}

MessageBoxCollections& MessageBoxCollections::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "collections_title";
  layout.windowSize = {640, 1060};
  auto parts = CreateDialog<MessageBoxCollections>(windowsManagerObject, layout);
  MessageBoxCollections& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  eng::Text& info = AddText(w, "totalElements", {560, 50}, {0, 410}, "", 30, "");
  info.color = kNameColor;
  info.bold = true;
  dlg.totalElements = &info;
  eng::RectTransform& view = AddRect(w, "scrollRect", kViewSize, {0, -50});
  AddImage(view.gameObject(), "back", kViewSize, {0, 0}, "", {0.95f, 0.89f, 0.76f, 1});
  dlg.scrollRect = &view.gameObject().AddComponent<eng::ScrollRect>();
  // Starts one row high; UpdateRows sets the real height once the element count is known.
  eng::RectTransform& content = AddRect(view.gameObject(), "contentConteiner", {kViewSize.x, ROW_HEIGHT}, {});
  // Anchor and pivot at the top centre make y = 0 the top of the list, with larger y scrolling
  // further down. MakeRow and RowScrollTarget both rely on this.
  content.anchorMin = content.anchorMax = {0.5f, 1};
  content.pivot = {0.5f, 1};
  content.anchoredPosition = {0, 0};
  dlg.scrollRect->content = &content;
  dlg.contentConteiner = &content;
  return dlg;
}

}  // namespace qm
