/*
 * Builds the shop's strip of rows, slides it in and out, and chooses where it is scrolled to on
 * opening. Loading queues a deferred build, and Show, Rows or the shop's needRows hook can force
 * it earlier; each row's Start then sets up its commodity. Show relies on an order: rows exist,
 * then they are sorted, then the scheduler picks the scroll target. The buttons list holds raw
 * pointers to scene objects, and selectedButton points at one of them. Tweens, timers and
 * listeners are registered under this object, so OnDestroy can drop them together.
 */
#include "game/shops/CrystalShopUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/services/AdProvider.h"
#include "game/services/AudioManager.h"
#include "game/services/VibrationManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopCommodityBonusChest.h"
#include "game/shops/CrystalShopCommodityElement.h"
#include "game/shops/CrystalShopCommodityEmpty.h"
#include "game/shops/CrystalShopCommodityMultiplierBoost.h"
#include "game/shops/CrystalShopContainer.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/ElementsShopButtonOnTouch.h"
#include "game/ui/Footer.h"
#include "game/ui/MainScreenWidgets.h"

namespace qm {

// The two flags differ only while the shop slides out: IsOpened_DontWait falls as soon as Close is
// accepted, IsOpened when the slide has finished.
bool CrystalShopUI::IsOpened = false;
bool CrystalShopUI::IsOpened_DontWait = false;

namespace {

constexpr const char* kShopArt = "sprites/ui/shop/";
std::string ShopArt(const std::string& name) { return std::string(kShopArt) + name; }

// Offers and the closing row have a mode as well, so a search for an element must test this before
// it trusts mode or elementId.
bool IsElementRow(const CrystalShopItem& row) { return row.commodity && row.commodity->IsElement(); }

}  // namespace

void CrystalShopUI::Awake() {
  // The flags are class-wide: a scene loaded again in the same process starts closed.
  IsOpened = false;
  IsOpened_DontWait = false;
  rectTransform = gameObject().GetComponent<eng::RectTransform>();
  // Starts the panel its own height below its resting place, the same position that Close slides
  // it back to; Show slides it to y = 0.
  if (rectTransform) rectTransform->anchoredPosition.SetY(-rectTransform->sizeDelta.y);
  auto* r = GlobalDataManager::Of(engine());
  services_.engine = &engine();
  // Without the data manager only the engine is set. The other services stay null, which is why
  // they are tested before use further down.
  if (r) {
    services_.shop = r->CrystalShop();
    services_.resources = r->ResourceManager();
    services_.catalogue = r->ElementDataManager();
    services_.events = r->EventManager();
    services_.gameManager = r->GameManager();
    services_.fieldData = r->FieldData();
    services_.ads = r->AdProvider();
    services_.boosts = r->BoosterManager();
    services_.analytics = r->AnalyticsManager();
    services_.config = r->Config();
    services_.commodities = &r->Commodities();
    services_.saveLoad = r->SaveLoad();
  }
  if (!footer) footer = engine().scenes.FindObjectOfType<Footer>(true);
  events_ = services_.events;
  if (events_) {
    events_->StartListening(GameEvent_LOADING_COMPLETED, ListenerKey::Of(this, "loaded"),
                            [this] { OnLoadingCompleted(); });
    // The purchase flags only record that something was bought since the last opening; Show resets
    // both.
    events_->StartListening(GameEvent_ELEMENT_PURCHASED, ListenerKey::Of(this, "purchased"),
                            [this] { elementIsPurchased = true; });
    events_->StartListening(GameEvent_ELEMENT_PURCHASED_TUTORIAL_SHOP, ListenerKey::Of(this, "purchased_tut"),
                            [this] { elementIsPurchasedTutShop = true; });
    events_->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, ListenerKey::Of(this, "unlocked"),
                            [this] { OnNewElementUnlocked(); });
    events_->StartListening(GameEvent_OPEN_CRYSTAL_SHOP, ListenerKey::Of(this, "open"), [this] { Show(); });
  }
  if (backBtn) {
    backBtn->AddListener([this] { Close(); });
    backBtn->gameObject().SetActive(false);
  }
  lastOpenedPos = 0;
  // Lets the shop ask for the rows before the deferred build has had its turn. The hook captures
  // this object, so OnDestroy clears it.
  if (services_.shop) services_.shop->hooks.needRows = [this] { EnsureRows(); };
}

void CrystalShopUI::OnDestroy() {
  // A queued build would call MakeRows on this object after its end, so it is withdrawn along with
  // the hook, the listeners, the tweens and the timers.
  gameObject().scene().CancelDeferredBuild(this);
  if (services_.shop) services_.shop->hooks.needRows = nullptr;
  if (events_) events_->StopAllOf(this);
  engine().tweens().Kill(this);
  engine().scheduler().CancelAll(this);
  IsOpened = false;
  IsOpened_DontWait = false;
}

void CrystalShopUI::Update() {
  // Noted every frame, so the next opening knows where the player left the strip.
  if (contentRectTransform) lastOpenedPos = contentRectTransform->anchoredPosition.x;
}

// --- Rows -------------------------------------------------------------------------

void CrystalShopUI::DestroyButtons() {
  // The scene owns the rows and the list only points at them, so it is emptied straight after they
  // are destroyed.
  for (CrystalShopItem* row : buttons) row->gameObject().Destroy();
  buttons.clear();
}

// Makes a complete row and appends it to buttons, so the order of calls is the order of the strip
// until SortButtons changes it. The commodity is only stored here; it gets its row later, when the
// row's Start calls Init. The returned reference is good until DestroyButtons runs.
CrystalShopItem& CrystalShopUI::CreateNewButton(const std::string& name,
                                                std::unique_ptr<ICrystalShopCommodity> commodity) {
  eng::GameObject& parent = buttonContainer ? *buttonContainer : gameObject();
  auto& rowRect = AddRect(parent, name, Place::At({0, 0.5f}, {0, 0.5f}, {}, {ROW_WIDTH, ROW_HEIGHT}));
  eng::GameObject& row = rowRect.gameObject();
  row.transform.localScale = {1, 1, 1};
  auto& item = row.AddComponent<CrystalShopItem>();
  // Copied from what Awake collected, so rows must not be made before Awake has run.
  item.services = services_;

  // The button covers the row and carries its look, so a press lifts the whole row.
  auto& hit = AddImage(row, "button", Place::Fill(), "", true);
  // Alpha 0 keeps the press area itself invisible; what the player sees are its children.
  hit.color = {1, 1, 1, 0};
  auto& button = hit.gameObject().AddComponent<ElementsShopButtonOnTouch>();
  item.button = &button;
  eng::GameObject& look = hit.gameObject();

  auto& bg = AddPanel(look, "background", Place::Fill(), ShopArt("row"), 28, 0.22f);
  // Neighbouring rows alternate between two shades. MakeRows resets the trigger to false, so the
  // first row made gets color2, the second color1 and so on.
  bg.color = colorTrigger ? color1 : color2;
  colorTrigger = !colorTrigger;
  item.background = &bg;

  TextStyle levelStyle;
  levelStyle.size = 22;
  levelStyle.color = {0.09f, 0.29f, 0.50f, 1};
  levelStyle.shadow = false;
  auto& levelPlate = AddRect(look, "levelIcon", Place::At({0.5f, 1}, {0.5f, 1}, {0, -12}, {150, 30}));
  item.levelIcon = &levelPlate.gameObject();
  item.levelLabel = &AddText(levelPlate.gameObject(), "levelLabel", Place::Fill(), "", levelStyle);

  AddImage(look, "plate", Place::At({0.5f, 1}, {0.5f, 0.5f}, {0, -108}, {132, 132}), ShopArt("plate"));
  auto& icon = AddImage(look, "icon", Place::At({0.5f, 1}, {0.5f, 0.5f}, {0, -104}, {96, 96}), "");
  icon.preserveAspect = true;
  item.icon = &icon;
  item.lockedIcon = &AddImage(look, "lockedIcon", Place::At({0.5f, 1}, {0.5f, 0.5f}, {46, -150}, {52, 52}),
                              "emoji:1f512");
  auto& spinner = AddImage(look, "waitAdAnim", Place::At({0.5f, 1}, {0.5f, 0.5f}, {0, -104}, {64, 64}), "emoji:23f3");
  auto& wait = row.AddComponent<WaitAdAnimShopItem>();
  wait.animator = &spinner.gameObject();
  wait.image = &icon;
  item.waitAdAnim = &wait;

  TextStyle nameStyle;
  nameStyle.size = 24;
  nameStyle.color = {0.05f, 0.15f, 0.28f, 1};
  nameStyle.shadow = false;
  item.label = &AddText(look, "label", Place::At({0.5f, 0}, {0.5f, 0}, {0, 74}, {184, 40}), "", nameStyle);
  item.label->bold = true;

  auto& priceBkg = AddPanel(look, "priceBkg", Place::At({0.5f, 0}, {0.5f, 0}, {0, 14}, {172, 54}), ShopArt("price"),
                            24, 0.4f);
  item.priceBkg = &priceBkg;
  item.priceIcon = &AddImage(priceBkg.gameObject(), "priceIcon", Place::At({0, 0.5f}, {0, 0.5f}, {10, 2}, {40, 40}),
                             "sprites/ui/crystal_life");
  TextStyle priceStyle;
  priceStyle.size = 30;
  priceStyle.shadow = false;  // the label moves over the whole pill for "Free"
  item.priceLabel = &AddText(priceBkg.gameObject(), "priceLabel", Place::Span({0.28f, 0}, {0.96f, 1}), "", priceStyle);
  item.priceLabel->bold = true;
  item.adIcon = &AddImage(priceBkg.gameObject(), "adIcon", Place::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {44, 44}),
                          "emoji:1f3ac");
  // Stays hidden until SetMode finds the row in FOR_AD mode.
  item.adIcon->gameObject().SetActive(false);

  auto& sticker = AddImage(look, "stickerNewElement", Place::At({1, 1}, {1, 1}, {10, 12}, {96, 48}),
                           ShopArt("sticker"));
  TextStyle stickerStyle;
  stickerStyle.size = 24;
  AddText(sticker.gameObject(), "label", Place::Fill(), "New", stickerStyle).bold = true;
  sticker.gameObject().SetActive(false);
  item.stickerNewElement = &sticker.gameObject();

  // Handed over once all the widgets exist, since the commodity fills them in through the row's
  // pointers.
  item.commodity = std::move(commodity);
  buttons.push_back(&item);
  return item;
}

void CrystalShopUI::OnLoadingCompleted() {
  // Rows that already exist belong to the earlier load, so they are rebuilt at once. On a first
  // load the work is only queued, and CRYSTAL_SHOP_FILED goes out although the rows may not exist
  // yet; code that needs them has to go through Rows or the needRows hook.
  if (rowsMade_) {
    CreateButtons();
    return;
  }
  eng::Scene& scene = gameObject().scene();
  // A second loading event before the build has run must not queue it twice.
  if (!scene.HasDeferredBuild(this)) scene.DeferBuild(this, [this] { MakeRows(); });
  if (events_) events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_FILED);
}

void CrystalShopUI::EnsureRows() {
  // Runs the queued build now instead of waiting for its turn, and does nothing once the rows are
  // made.
  if (!rowsMade_) gameObject().scene().BuildDeferred(this);
}

const std::vector<CrystalShopItem*>& CrystalShopUI::Rows() {
  EnsureRows();
  return buttons;
}

void CrystalShopUI::CreateButtons() {
  // Unlike the deferred path, the rows are already there when the event is raised.
  MakeRows();
  if (events_) events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_FILED);
}

void CrystalShopUI::MakeRows() {
  eng::Scene& scene = gameObject().scene();
  // Withdraws a build that is still queued, so that the rows aren't made a second time right after
  // this.
  scene.CancelDeferredBuild(this);
  // Set before any row is made, so a request for rows that comes in during the build returns at
  // once instead of starting another.
  rowsMade_ = true;
  DestroyButtons();
  colorTrigger = false;
  const bool ads = services_.config && services_.config->adsEnabled;
  const auto* records = services_.commodities;
  // An offer needs adverts switched on and a designer record of its type; without either, its row
  // is left out entirely.
  if (ads && records) {
    if (FindCommodity(*records, CommodityType::BONUS_CHEST_FOR_AD))
      CreateNewButton("BonusChest", std::make_unique<CrystalShopCommodityBonusChest>());
    if (FindCommodity(*records, CommodityType::MULTIPLIER_FOR_AD))
      CreateNewButton("MultiplierBoost", std::make_unique<CrystalShopCommodityMultiplierBoost>());
  }
  const ElementDataManager* catalogue = services_.catalogue;
  const std::string levelText = engine().loc.Get("level");
  // Each pass adds one row per kind that has an element at index a, and the first index that no
  // kind has ends the loop. If one kind reaches index 5 and the other 7, passes 1 to 5 add two
  // rows, 6 and 7 add one, and 8 stops. Index 0 gets no row, and without a catalogue the loop
  // doesn't start.
  for (int32_t a = 1; catalogue; ++a) {
    bool any = false;
    for (const ElementData& line : catalogue->data) {
      ElementId id(line.type, a, ElementId::SKIN::MAN);
      if (!catalogue->GetElementData(id)) continue;
      any = true;
      auto& row = CreateNewButton("Element_" + std::string(ElementTypeName(line.type)) + "_" + std::to_string(a),
                                  std::make_unique<CrystalShopCommodityElement>(id));
      // The row keeps the id as well as the commodity, because the price check in Buy and the
      // searches below read it from the row.
      row.elementId = id;
      // Levels are shown counting from 1 while indices count from 0, so the first element row,
      // index 1, reads level 2.
      if (row.levelLabel) row.levelLabel->SetText(levelText + " " + std::to_string(a + 1));
    }
    if (!any) break;
  }
  auto& closing = CreateNewButton("ComingSoon", std::make_unique<CrystalShopCommodityEmpty>());
  if (auto* rt = closing.gameObject().GetComponent<eng::RectTransform>()) rt->sizeDelta.SetX(CLOSING_ROW_WIDTH);
  // The closing row is a note, not a thing to buy.
  for (eng::GameObject* o : {closing.levelIcon, closing.priceBkg ? &closing.priceBkg->gameObject() : nullptr,
                             closing.lockedIcon ? &closing.lockedIcon->gameObject() : nullptr})
    if (o) o->SetActive(false);
  if (closing.icon) closing.icon->sprite = "emoji:1f52e";
  if (closing.label) closing.label->SetKey("coming_soon");
  // The commodity of this row switches comingSoon on when it is set up, which here means the title
  // text itself.
  closing.comingSoon = closing.label ? &closing.label->gameObject() : nullptr;
  if (closing.button) closing.button->interactable = false;

  // The strip is as long as its rows.
  float width = ROW_SPACING;
  for (CrystalShopItem* row : buttons) {
    auto* rt = row->gameObject().GetComponent<eng::RectTransform>();
    // Adds one gap after each row to the gap at the start, so n rows take their own widths plus n
    // + 1 gaps. The narrower closing row is counted with its real width.
    width += (rt ? rt->sizeDelta.x : ROW_WIDTH) + ROW_SPACING;
    if (row->button) row->button->AddListener([row] { row->Buy(); });
  }
  if (contentRectTransform) contentRectTransform->sizeDelta.SetX(width);
  for (size_t i = 1; i < buttons.size(); ++i) {
    if (!buttons[i - 1]->button || !buttons[i]->button) continue;
    // Links each row's button to its neighbours in the order the rows were made, for moving the
    // selection left and right.
    buttons[i - 1]->button->selectOnRight = buttons[i]->button;
    buttons[i]->button->selectOnLeft = buttons[i - 1]->button;
  }
  // Has to be replaced on each build, because the old value may point at a row that was just
  // destroyed.
  selectedButton = buttons.empty() ? nullptr : buttons.front();
  // Rows made while the scene runs are whole at once, as rows made with the scene
  // are by its first frame: each one's commodity is set up (Start) before anyone reads it.
  if (scene.running()) scene.StartSubtreeNow(buttonContainer ? *buttonContainer : gameObject());
}

void CrystalShopUI::SortButtons() {
  const ElementDataManager* catalogue = services_.catalogue;
  if (!catalogue) return;
  // An element is unlocked for crystals once it lies far enough below the newest discovery of its
  // kind; the 3 turns that into the first index still out of reach.
  const int32_t lock1 = catalogue->GetMaxUnlocked(ElementType::Life) - 3;
  const int32_t lock2 = catalogue->GetMaxUnlocked(ElementType::Inanimate) - 3;
  eng::Log::Trace("lock1: " + std::to_string(lock1) + "  lock2: " + std::to_string(lock2));
  // With highest discoveries 6 and 5 the two values are 3 and 2, so m is 3 and the offers go in at
  // position 2 * 3 - 1 = 5. Positions 0 to 3 hold the pairs of index 1 and 2, so 5 falls between
  // the two rows of index 3.
  const int32_t m = std::max({lock1, lock2, 0});
  auto take = [this](const char* name) -> CrystalShopItem* {
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [name](CrystalShopItem* b) { return b->gameObject().name() == name; });
    if (it == buttons.end()) return nullptr;
    CrystalShopItem* row = *it;
    buttons.erase(it);
    return row;
  };
  // Both offers are lifted out before the position is used, so it counts element rows only. A
  // missing offer gives null and is skipped.
  CrystalShopItem* chest = take("BonusChest");
  CrystalShopItem* boost = take("MultiplierBoost");
  // The offers stand between the inanimate and the living element of index m:
  // the multiplier first, then the chest; at the head of the strip while m is 0.
  const size_t at = 2 * m - 1 >= 1 ? std::min<size_t>(static_cast<size_t>(2 * m - 1), buttons.size()) : 0;
  // Both use the same position, so inserting the multiplier second pushes the chest one place to
  // the right.
  if (chest) buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(at), chest);
  if (boost) buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(at), boost);
  eng::GameObject* container = buttonContainer ? buttonContainer : &gameObject();
  for (CrystalShopItem* row : buttons) {
    row->gameObject().SetParent(container);
    // Moving each row to the end in turn leaves the children in the same order as buttons, which
    // is the order the layout places them in.
    row->gameObject().SetAsLastSibling();
    row->gameObject().transform.localScale = {1, 1, 1};
  }
}

// --- Opening and closing ---------------------------------------------------------

void CrystalShopUI::Show() {
  // Tests the flag that falls at once, so the shop can be opened again while it is still sliding
  // out.
  if (IsOpened_DontWait) return;
  EnsureRows();
  IsOpened = true;
  IsOpened_DontWait = true;
  auto* r = GlobalDataManager::Of(engine());
  if (backBtn) backBtn->gameObject().SetActive(true);
  if (r && r->VibrationManager()) r->VibrationManager()->Haptic(HapticTypes::LightImpact);
  if (r && r->AudioManager())
    if (const SoundFX* s = r->AudioManager()->Sounds().Find(appearSound)) r->AudioManager()->PlaySoundFX(s);
  // Close refuses to work until the timer below sets this, so a tap during the opening can't shut
  // the shop again.
  animationComplete = false;
  elementIsPurchased = false;
  elementIsPurchasedTutShop = false;
  if (footer) footer->Hide();
  if (events_)
    events_->StartListening(GameEvent_UI_SELECTION_CHANGED, ListenerKey::Of(this, "selection"), [this] {
      if (IsOpened_DontWait) ScrollToSelected();
    });
  if (rectTransform) {
    // A closing slide still under way has to go first: its completion would set IsOpened to false
    // while the shop is open.
    slide_.Kill();
    eng::RectTransform* rt = rectTransform;
    slide_ = engine()
                 .tweens()
                 .To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); }, 0.f,
                     SLIDE_TIME)
                 .SetEase(eng::EaseType::OutQuad)
                 .SetTarget(this);
  }
  eng::Log::Trace("crystalShop.NumOfElementsAvailableForAd: " +
                  std::to_string(services_.shop ? services_.shop->NumOfElementsAvailableForAd() : 0));
  // The scroll step searches buttons and reads row positions, so the order must be settled before
  // it is started.
  SortButtons();
  StartScrollRoutine();
  if (events_) events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  engine().scheduler().After(
      CLOSE_LOCK_TIME,
      [this] {
        eng::Log::Trace("CrystalShopUI: OnOpen");
        animationComplete = true;
      },
      eng::TimeKind::Game, this);
}

void CrystalShopUI::Close() {
  // Ignores the call during the lock after opening and when the shop is already closing.
  if (!animationComplete || !IsOpened_DontWait) return;
  eng::Log::Trace("CrystalShopUI: Close>>");
  IsOpened_DontWait = false;
  // A flash cut short by the closing must not leave the shop's feedback stuck.
  if (services_.shop) services_.shop->noCrystalsState = CrystalShop::NO_CRYSTALS_STATE::NONE;
  for (CrystalShopItem* row : buttons)
    if (row->background) engine().tweens().Kill(row->background, true);
  if (events_) {
    // The rows use this event to drop a tap that was waiting for a video.
    events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_CLOSED);
    events_->StopListening(GameEvent_UI_SELECTION_CHANGED, ListenerKey::Of(this, "selection"));
  }
  if (rectTransform) {
    slide_.Kill();
    eng::RectTransform* rt = rectTransform;
    slide_ = engine()
                 .tweens()
                 .To([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.SetY(y); },
                     -rt->sizeDelta.y, SLIDE_TIME)
                 .SetEase(eng::EaseType::InQuad)
                 .SetTarget(this)
                 .OnComplete([] { IsOpened = false; });
  } else {
    // Without a panel there is no slide to wait for, so the flag falls here.
    IsOpened = false;
  }
  if (footer) footer->Show();
  // A tutorial05 that was never stored reads as 0, so this runs for new players too; only a stored
  // 1 skips it.
  if (eng::IPreferenceStore* prefs = engine().prefs; prefs && prefs->GetInt("tutorial05", 0) != 1) {
    if (tutorialToIdle) tutorialToIdle();
    prefs->SetInt("tutorial04", 0);
  }
  if (backBtn) backBtn->gameObject().SetActive(false);
  auto* r = GlobalDataManager::Of(engine());
  if (r && r->VibrationManager()) r->VibrationManager()->Haptic(HapticTypes::LightImpact);
  if (r && r->AudioManager())
    if (const SoundFX* s = r->AudioManager()->Sounds().Find(disappearSound)) r->AudioManager()->PlaySoundFX(s);
}

// --- Scrolling --------------------------------------------------------------------

float CrystalShopUI::ScrollTargetFor(const CrystalShopItem& row) const {
  if (!scrollRect || !contentRectTransform) return 0;
  auto* view = scrollRect->gameObject().GetComponent<eng::RectTransform>();
  auto* rt = row.gameObject().GetComponent<eng::RectTransform>();
  if (!view || !rt) return 0;
  const float viewWidth = view->Size().x;
  const float stripWidth = contentRectTransform->Size().x;
  // The row's centre measured from the strip's left edge.
  const float rowCentre = rt->anchoredPosition.x + rt->sizeDelta.x * (0.5f - rt->pivot.x);
  // Puts the row in the middle of the view, then keeps the strip's ends from leaving its edges.
  // With a view of 1000 and a strip of 3000 the range is -2000 to 0: a centre at 1200 gives -700,
  // one at 200 would give 300 and becomes 0, one at 2900 would give -2400 and becomes -2000.
  const float target = -rowCentre + viewWidth * 0.5f;
  // A strip shorter than its view has nowhere to go.
  const float low = std::min(viewWidth - stripWidth, 0.f);
  return std::clamp(target, low, 0.f);
}

void CrystalShopUI::TweenStripTo(float x, float duration, bool raiseFinish) {
  if (!contentRectTransform) return;
  // Only one scroll may write the strip's x at a time, so a new target replaces the one under way.
  scroll_.Kill();
  eng::RectTransform* rt = contentRectTransform;
  EventManager* events = events_;
  scroll_ = engine()
                .tweens()
                .To([rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.SetX(v); }, x,
                    duration)
                .SetTarget(this)
                .OnComplete([events, raiseFinish] {
                  if (raiseFinish && events) events->TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
                });
}

void CrystalShopUI::ScrollToSelected(float duration) {
  if (!selectedButton) {
    // With nothing to scroll to, the finish event is raised at once so that its listeners aren't
    // left waiting.
    if (events_) events_->TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED_FINISH);
    return;
  }
  // The rows are laid out by the strip's layout; place them now so the target is where it shows.
  if (buttonContainer)
    if (auto* layout = buttonContainer->GetComponent<eng::HorizontalLayoutGroup>()) layout->Layout();
  TweenStripTo(ScrollTargetFor(*selectedButton), duration, true);
}

void CrystalShopUI::StartScrollRoutine() {
  engine().scheduler().After(
      0,
      [this] {
        const bool ads = services_.config && services_.config->adsEnabled;
        // A newly discovered element comes first, then an element on offer for a video, and
        // otherwise the place where the strip was left.
        if (newElementOpened) {
          HideAllNewStickers();
          ScrollToMaxItem();
        } else if (ads && services_.shop && services_.shop->NumOfElementsAvailableForAd() > 0) {
          ScrollToAdItem();
        } else {
          // Update keeps lastOpenedPos equal to the strip's current x, so this tween normally
          // moves nothing and serves to raise the finish event after SCROLL_TIME.
          TweenStripTo(lastOpenedPos, SCROLL_TIME, true);
        }
        // Used up by this opening, so the next one doesn't jump to the same element again.
        newElementOpened = false;
      },
      eng::TimeKind::Real, this);
}

void CrystalShopUI::HideAllNewStickers() {
  for (CrystalShopItem* row : buttons) row->ShowNewSticker(false);
}

void CrystalShopUI::ScrollToMaxItem() {
  CrystalShopItem* target = nullptr;
  const ElementType kind = services_.catalogue ? services_.catalogue->lastUnlocked.type : ElementType::Inanimate;
  // Element rows stand in rising index order, so searching from the end finds the highest buyable
  // element of the kind discovered last.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    CrystalShopItem* row = *it;
    if (IsElementRow(*row) && row->elementId.type == kind &&
        (row->mode == ShopElementMode::FOR_AD || row->mode == ShopElementMode::NORMAL)) {
      target = row;
      break;
    }
  }
  // If no such element is on sale, the first row is taken, which may be an offer.
  if (!target && !buttons.empty()) target = buttons.front();
  if (!target) return;
  selectedButton = target;
  target->ShowNewSticker(true);
  ScrollToSelected();
}

void CrystalShopUI::ScrollToAdItem() {
  int32_t count = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (IsElementRow(*buttons[i]) && buttons[i]->mode == ShopElementMode::FOR_AD) {
      count = static_cast<int32_t>(i) + 1;
      break;
    }
  }
  eng::Log::Trace("index: " + std::to_string(count) + "  buttons: " + std::to_string(buttons.size()));
  if (count > 0 && static_cast<size_t>(count) < buttons.size()) selectedButton = buttons[static_cast<size_t>(count)];
  ScrollToSelected();
}

void CrystalShopUI::ScrollToAvailableItem() {
  CrystalShop* shop = services_.shop;
  if (!shop) return;
  for (CrystalShopItem* row : Rows()) {
    if (!IsElementRow(*row) || row->mode != ShopElementMode::NORMAL) continue;
    // Rows are checked from the left, so the first affordable element wins.
    if (!shop->CanAfford(shop->GetElementPrice(row->elementId))) continue;
    selectedButton = row;
    // Here the strip jumps without a tween, and a scroll still running would overwrite the new
    // position.
    scroll_.Kill();
    if (contentRectTransform) {
      if (buttonContainer)
        if (auto* layout = buttonContainer->GetComponent<eng::HorizontalLayoutGroup>()) layout->Layout();
      contentRectTransform->anchoredPosition.SetX(ScrollTargetFor(*row));
    }
    return;
  }
}

CrystalShopItem* CrystalShopUI::GetAvailableItem() {
  CrystalShop* shop = services_.shop;
  if (!shop) return nullptr;
  for (CrystalShopItem* row : Rows()) {
    if (!IsElementRow(*row) || row->mode != ShopElementMode::NORMAL) continue;
    if (!shop->IsUnlockedForBuying(row->elementId) || !shop->CanAfford(shop->GetElementPrice(row->elementId)))
      continue;
    eng::Log::Trace("GetAvailableItem " + std::to_string(row->elementId.index));
    // The caller gets a row already marked for the tutorial. Start clears that mark, so it holds
    // only on a row that has been set up, as MakeRows ensures while the scene runs.
    row->tutorialMode = true;
    return row;
  }
  return nullptr;
}

void CrystalShopUI::OnNewElementUnlocked() {
  // Remembered even while the shop is closed, so that the next opening scrolls to the new element.
  newElementOpened = true;
  // IsOpened is still true during the closing slide, so a discovery at that moment is scrolled to
  // as well.
  if (!IsOpened) return;
  engine().scheduler().After(
      SCROLL_TIME,
      [this] {
        HideAllNewStickers();
        ScrollToMaxItem();
      },
      eng::TimeKind::Real, this);
}

// --- Building ---------------------------------------------------------------------

CrystalShopUI& CrystalShopUI::CreateObject(eng::GameObject& mainCanvas) {
  // Its own layer above the main screen and below the dialogs.
  auto& layer = AddRect(mainCanvas, "CrystalShopLayer", Place::Fill());
  auto& canvas = layer.gameObject().AddComponent<eng::Canvas>();
  canvas.sortingOrder = 50;
  // The band the strip slides in keeps itself inside the safe area.
  canvas.useSafeArea = false;
  const Place band{{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, PANEL_HEIGHT}};
  // The same band is used twice, one inside the other: the fitter moves the outer y for the safe
  // area and the opening slide moves the inner y, so the two tweens never write the same value.
  auto& containerRect = AddRect(layer.gameObject(), "CrystalShopContainer", band);
  containerRect.gameObject().AddComponent<CrystalShopContainer>();
  containerRect.gameObject().AddComponent<CrystalShopFitter>();
  auto& panelRect = AddRect(containerRect.gameObject(), OBJECT_NAME, band);
  eng::GameObject& panel = panelRect.gameObject();
  // Awake needs backBtn and may not run before it is set, so the panel is put together inactive
  // and switched on at the end.
  panel.SetActive(false);
  auto& ui = panel.AddComponent<CrystalShopUI>();
  auto& wood = AddPanel(panel, "panel", Place::Span({0, 0}, {1, 1}), ShopArt("panel"), 36, 0.25f);
  wood.raycastTarget = true;  // a tap between the rows stays in the shop

  auto& view = AddRect(panel, "scrollRect", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -14}, {-24, -60}});
  auto& scroll = view.gameObject().AddComponent<eng::ScrollRect>();
  scroll.horizontal = true;
  scroll.vertical = false;
  // Anchored and pivoted at the left edge, so x = 0 shows the start of the strip and negative
  // values move it on, as ScrollTargetFor expects. The width is a placeholder until MakeRows sets
  // it.
  auto& content = AddRect(view.gameObject(), "content", Place{{0, 0}, {0, 1}, {0, 0.5f}, {}, {ROW_WIDTH, 0}});
  auto& layout = content.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
  // The gap and the left padding must both stay equal to ROW_SPACING, because MakeRows works out
  // the strip's length from it.
  layout.spacing = ROW_SPACING;
  layout.paddingLeft = ROW_SPACING;
  layout.childAlignCenter = false;
  scroll.content = &content;
  ui.scrollRect = &scroll;
  ui.contentRectTransform = &content;
  ui.buttonContainer = &content.gameObject();

  auto& back = AddImage(panel, "backBtn", Place::At({1, 1}, {1, 0}, {-16, -30}, {84, 84}), "emoji:274c", true);
  ui.backBtn = &back.gameObject().AddComponent<eng::Button>();
  panel.SetActive(true);
  return ui;
}

}  // namespace qm
