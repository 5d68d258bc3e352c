/*
 * Builds the coin shop window in code and keeps its scrolling list of offers in step with the
 * shop's records. CreateObject makes the frame, tabs, scroll view and gift panel once; the rows
 * are destroyed and built afresh by CreateButtons when a tab is picked, when the dialog opens with
 * parameters and after the ad-watch booster is bought. A record's path is SortCommoditys, then
 * Sellable, then BuildRow, then the row's own Setup. The lists buttons and coinShopItems share one
 * index, which also gives a row's place in the scroll view, so scrolling and tab lighting are
 * plain arithmetic on the row height.
 */
#include "game/shops/MessageBoxCoinShop.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsImdicatorAnimator.h"
#include "game/economy/CoinsManager.h"
#include "game/field/Cursor.h"
#include "game/field/Element.h"
#include "game/services/WaitingWidgets.h"
#include "game/shops/CoinShop.h"
#include "game/shops/CoinShopBtnAnimController.h"
#include "game/shops/CoinShopButtonHider.h"
#include "game/shops/CoinShopItemRewardCollector.h"
#include "game/shops/CoinShopItems.h"
#include "game/shops/CoinsShopPurchaseResultDialog.h"
#include "game/shops/CoinsShopTab.h"
#include "game/shops/RewardGift.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/FXManager.h"
#include "game/ui/Footer.h"
#include "game/ui/MainScreen.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/UICoinBtn.h"
#include "game/ui/UIFooterButtons.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr const char* LOG = "MessageBoxCoinShop : ";
// Canvas units kept free above the rows (title and tabs) and below them.
constexpr float TOP_SPACE = 168;
constexpr float BOTTOM_SPACE = 24;
constexpr float SIDE_SPACE = 20;
// The largest share of the screen the dialog takes.
constexpr float MAX_HEIGHT_SHARE = 0.9f;

const char* const kArt = "sprites/ui/coin_shop/";
std::string Art(const char* name) { return std::string(kArt) + name; }

const eng::Color kInk{0.24f, 0.16f, 0.10f, 1};
const eng::Color kSoftInk{0.42f, 0.32f, 0.22f, 1};

// Decides which records get a row: a handled type with a prefab name. BuildRow's last branch makes
// a collector row out of whatever it doesn't recognise, so a type added here needs its own branch
// there too.
bool Sellable(const Commodity& c) {
  switch (c.type) {
    case CommodityType::MULTIPLIER_FOR_COINS:
    case CommodityType::TIMEWARP_FOR_COINS:
    case CommodityType::AD_WATCH_BOOSTER:
    case CommodityType::REWARDED_COLLECTOR: return !c.shopItemPrefab.empty();
    default: return false;
  }
}
}  // namespace

// Fills only the pointers that are still null, so a service assigned beforehand is kept. With no
// global data manager they stay as they were, which is why the methods test most services before
// use.
void MessageBoxCoinShop::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!gameConfig) gameConfig = r->Config();
  if (!elementDataManager) elementDataManager = r->ElementDataManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!coinShop) coinShop = r->CoinShop();
  if (!adProvider) adProvider = r->AdProvider();
  if (!experienceManager) experienceManager = r->ExperienceManager();
  if (!analyticsManager) analyticsManager = r->AnalyticsManager();
  if (!boostManager) boostManager = r->BoosterManager();
  if (!fxManager) fxManager = r->FxManager();
}

void MessageBoxCoinShop::Awake() {
  MessageBox::Awake();
  // -1 means that no tab has been built yet; Show reads it to tell the first plain opening from
  // later ones.
  currentTab = -1;
  TakeServices();
  buttons.clear();
  coinShopItems.clear();
  if (claim) claim->AddListener([this] { OnClaim(); });
}

void MessageBoxCoinShop::Start() {
  if (eventManager) eventManager->StartListening(GameEvent_CLOSE_COIN_SHOP, this, &MessageBoxCoinShop::OnCloseCoinShop);
}

void MessageBoxCoinShop::OnDestroy() {
  // Scroll tweens and delayed calls hold this dialog in their lambdas, so both must be stopped
  // before it goes.
  engine().tweens().Kill(this);
  engine().scheduler().CancelAll(this);
  MessageBox::OnDestroy();
}

// Flips the trigger before reading it, so successive calls give color1, color2, color1 and so on,
// striping the rows.
eng::Color MessageBoxCoinShop::CurrentButtonColor() {
  colorTrigger = !colorTrigger;
  return colorTrigger ? color1 : color2;
}

// Fills SortedCommodities with pointers into the shop's own records, so they hold only while those
// records stay where they are. The collector joins at most once, at the place matching tabIndex.
// For tab 1 with multipliers M1 and M2, the booster B on offer, the collector C in the list and
// one warp W1, the order is M1, M2, B, C, W1.
void MessageBoxCoinShop::SortCommoditys(int32_t tabIndex) {
  SortedCommodities.clear();
  if (!coinShop) return;
  const std::vector<Commodity>& list = coinShop->Commodities();
  const Commodity* collector = coinShop->CollectorCommodity();
  // The collector is listed only when the record exists and the config both enables it and puts it
  // in the scroll; without a config it is left out.
  const bool collectorInList =
      collector && gameConfig && gameConfig->revardedCollectorEnable && gameConfig->revardedCollectorInScroll;
  auto addCollector = [&](int32_t tab) {
    if (collectorInList && tabIndex == tab) SortedCommodities.push_back(collector);
  };
  addCollector(0);
  for (const Commodity& c : list)
    if (c.type == CommodityType::MULTIPLIER_FOR_COINS) SortedCommodities.push_back(&c);
  // The booster is offered only while its stored value is 0, so the rebuild after its purchase
  // drops the row. Without a boost manager it isn't offered either.
  if (boostManager && boostManager->AdWatchBooster == 0)
    if (const Commodity* b = FindCommodity(list, CommodityType::AD_WATCH_BOOSTER)) SortedCommodities.push_back(b);
  addCollector(1);
  for (const Commodity& c : list)
    if (c.type == CommodityType::TIMEWARP_FOR_COINS) SortedCommodities.push_back(&c);
  addCollector(2);
  // The places are written into the shop's own records, hence the cast. A record that
  // CreateButtons then skips as not sellable still takes a number, so use FindCommodityPos for the
  // place of a row on screen.
  for (size_t i = 0; i < SortedCommodities.size(); ++i)
    const_cast<Commodity*>(SortedCommodities[i])->indexInShop = static_cast<int32_t>(i);
}

// Throws away the rows and builds them again for currentTab, which the caller must have set first.
// The scroll offset isn't touched here; callers that want another place scroll afterwards.
void MessageBoxCoinShop::CreateButtons() {
  for (CoinShopItemBase* item : coinShopItems) {
    item->OnDisable();
    item->gameObject().Destroy();
  }
  buttons.clear();
  coinShopItems.clear();
  // It pointed at one of the rows just destroyed, and Show and OnClaim use it whenever it isn't
  // null.
  rewardedCollector = nullptr;
  // The gift panel was raised for the old collector row. It is put away before the new rows are
  // set up, so that a request from the new collector isn't undone.
  ShowGiftPanel(false);
  SortCommoditys(currentTab);
  eng::Button* previous = nullptr;
  for (const Commodity* record : SortedCommodities) {
    if (!Sellable(*record)) continue;
    CoinShopItemBase& row = BuildRow(*record, static_cast<int32_t>(coinShopItems.size()));
    if (row.mainBkg) row.mainBkg->color = CurrentButtonColor();
    coinShopItems.push_back(&row);
    // One button is added for each row, in the same order. Show takes an index from coinShopItems
    // and uses it here, and ScrollTo does the reverse, so the two lists must never differ in
    // length or order.
    buttons.push_back(row.buyButton);
    if (auto* collector = dynamic_cast<CoinShopItemRewardCollector*>(&row)) rewardedCollector = collector;
    // Links the neighbours both ways for moving the selection up and down; the first row has
    // nothing above and the last nothing below.
    if (previous && row.buyButton) {
      previous->selectOnDown = row.buyButton;
      row.buyButton->selectOnUp = previous;
    }
    previous = row.buyButton;
    // Setup comes last because the row is handed the dialog: by now both lists and
    // rewardedCollector already know the row.
    row.Setup(this, record);
  }
  if (contentRectTransform) {
    // Room below the last row, so that the head of every tab's group can reach the top of
    // the view (the tabs light by the row at the top).
    float height = shopItemHeight * coinShopItems.size();
    const float viewHeight = ViewHeight();
    // A group head at place 5 needs 5 * 176 + 868 = 1748 units of content in a full-height window,
    // even if eight rows fill only 1408. Groups with no row give -1 and add nothing.
    for (CommodityType head :
         {CommodityType::REWARDED_COLLECTOR, CommodityType::MULTIPLIER_FOR_COINS, CommodityType::TIMEWARP_FOR_COINS})
      if (const int32_t pos = FindCommodityPos(head); pos >= 0) height = std::max(height, pos * shopItemHeight + viewHeight);
    // The extra 16 covers the 8 units that BuildRow leaves above the first row, with some room to
    // spare at the bottom.
    contentRectTransform->sizeDelta.SetY(height + 16);
  }
  // The earlier selection may point to a destroyed button, so it falls back to the first row, or
  // to null when the list is empty.
  selectedButton = GetDefaultButton();
}

// Gives the place of the first row of this type, or -1. It searches the rows actually built, not
// SortedCommodities, so the result is valid as an index into buttons too.
int32_t MessageBoxCoinShop::FindCommodityPos(CommodityType type) const {
  for (size_t i = 0; i < coinShopItems.size(); ++i)
    if (coinShopItems[i]->commodity && coinShopItems[i]->commodity->type == type) return static_cast<int32_t>(i);
  return -1;
}

// Matches by ID rather than by address, so a copy of a record finds its row as well.
int32_t MessageBoxCoinShop::FindCommodityPos(const Commodity& com) const {
  for (size_t i = 0; i < coinShopItems.size(); ++i)
    if (coinShopItems[i]->commodity && coinShopItems[i]->commodity->GetID() == com.GetID())
      return static_cast<int32_t>(i);
  return -1;
}

void MessageBoxCoinShop::SelectTab(int32_t tabIndex) {
  currentTab = tabIndex;
  CreateButtons();
  if (tabsController) tabsController->SelectTab(tabIndex);
}

// With parameters the list is always rebuilt on tab 0, and "goto" may then scroll to a type.
// Without them the first opening builds tab 0 and goes to the collector, while later openings keep
// the rows and the scroll place and only wake the collector row.
void MessageBoxCoinShop::Show(const DialogParams* param) {
  // The flag pairs this with the StopListening in Close, so a second Show while open doesn't
  // register the handler twice.
  if (eventManager && !listeningSelection_) {
    eventManager->StartListening(GameEvent_UI_SELECTION_CHANGED, this, &MessageBoxCoinShop::OnSelectionChanged);
    listeningSelection_ = true;
  }
  // The window's height has to be settled before any rows are built or scrolled to, since
  // ViewHeight reads it for both.
  FitWindow();
  MessageBox::Show(param);
  claiming_ = false;
  if (resultDialog) resultDialog->Hide(true);
  if (param) {
    SelectTab(0);
    std::optional<CommodityType> go;
    // Callers may pass the target as the enum or as a plain integer; the integer is tried only
    // when the enum isn't found.
    if (auto* t = ParamAs<CommodityType>(param, "goto")) go = *t;
    else if (auto* n = ParamAs<int32_t>(param, "goto")) go = static_cast<CommodityType>(*n);
    if (go) {
      const int32_t index = FindCommodityPos(*go);
      eng::Log::Trace(std::string(LOG) + "goto index " + std::to_string(index));
      if (index >= 0) {
        selectedButton = buttons[index];
        // The scroll waits 0.1 s of real time, so a paused game clock doesn't hold it up. It is
        // registered under this dialog, which lets OnDestroy cancel it.
        engine().scheduler().After(
            GOTO_DELAY, [this, index] { ScrollToRow(index); }, eng::TimeKind::Real, this);
      }
    }
  } else if (currentTab == -1) {
    SelectTab(0);
    ScrollToRow(std::max(0, FindCommodityPos(CommodityType::REWARDED_COLLECTOR)));
  } else if (rewardedCollector) {
    rewardedCollector->OnShow();
  }
  // Rows kept from an earlier opening may show old prices or availability, so every row is
  // refreshed whether or not it was just built.
  for (CoinShopItemBase* item : coinShopItems) {
    item->updatePriceLabel();
    item->UpdateAvailability();
  }
  if (eventManager) eventManager->TriggerEvent(GameEvent_COIN_SHOP_OPENED);
}

// Works from the design size and the title heights saved by CreateObject, never from the current
// ones, so repeated openings on changing screens don't add up.
void MessageBoxCoinShop::FitWindow() {
  if (!window) return;
  auto* rt = window->GetComponent<eng::RectTransform>();
  auto* layer = canvas ? canvas->gameObject().GetComponent<eng::RectTransform>() : nullptr;
  if (!rt || !layer) return;
  // The list scrolls, so the dialog gives up height on a short screen rather than shrink.
  const float room = layer->Size().y * MAX_HEIGHT_SHARE;
  // A layer 1000 units high gives 900, so the window shrinks from 1060 to 900. A layer with no
  // height yet leaves the design size.
  const float h = room > 0 ? std::min(designSize_.y, room) : designSize_.y;
  rt->sizeDelta = {designSize_.x, h};
  // The title and its plate keep to the top edge.
  for (const char* name : {"titleRibbon", "title"})
    if (auto* o = window->FindChild(name))
      if (auto* r = o->GetComponent<eng::RectTransform>()) {
        const float designY = std::string_view(name) == "titleRibbon" ? titleRibbonY_ : titleY_;
        // The offsets count from the window's centre, so they move by half the change in height:
        // at 900 the shift is (900 - 1060) * 0.5 = -80, just as far as the top edge came down.
        r->anchoredPosition.SetY(designY + (h - designSize_.y) * 0.5f);
      }
}

float MessageBoxCoinShop::ViewHeight() const {
  // From the window's own size: the rectangles of a dialog that was just resized are
  // worked out again only when it is next drawn.
  auto* rt = window ? window->GetComponent<eng::RectTransform>() : nullptr;
  const float h = rt ? rt->sizeDelta.y : designSize_.y;
  // At the full 1060 the view is 1060 - 168 - 24 = 868 units high. The two margins are the ones
  // CreateObject gives the scroll view, so both places must use the same constants.
  return std::max(0.f, h - TOP_SPACE - BOTTOM_SPACE);
}

// A running gift claim blocks purchases as well, for the CLAIM_TIME seconds until its animation is
// over.
bool MessageBoxCoinShop::AcceptsPurchases() const {
  return IsOpened() && !IsClosing() && !(resultDialog && resultDialog->IsShown()) && !claiming_;
}

void MessageBoxCoinShop::OnItemPurchased(const Commodity& commodity, int32_t multiplier) {
  eng::Log::Trace("MessageBoxCoinShop : OnItemPurchased");
  // The record may live in the list being rebuilt: keep a copy for the panel.
  const Commodity bought = commodity;
  // Only the booster leaves the list when bought, so only it calls for a rebuild. That destroys
  // the very row that reported the purchase, so the caller must not rely on its row afterwards.
  if (bought.type == CommodityType::AD_WATCH_BOOSTER) CreateButtons();
  if (resultDialog) resultDialog->Show(bought, multiplier);
}

void MessageBoxCoinShop::OnCloseCoinShop() {
  // The event can arrive while the shop is shut, when there is nothing to close.
  if (IsOpened()) Close(false);
}

// On a dialog that isn't open only the base class acts, so the footer and the cursor are left
// alone.
void MessageBoxCoinShop::Close(bool immediate) {
  if (!IsOpened()) {
    MessageBox::Close(immediate);
    return;
  }
  if (eventManager && listeningSelection_) {
    // The selection is followed only while the shop is open; Show starts listening again.
    eventManager->StopListening(GameEvent_UI_SELECTION_CHANGED, this, &MessageBoxCoinShop::OnSelectionChanged);
    listeningSelection_ = false;
  }
  if (footer) footer->Show();
  // Whatever the result panel shows is paid already.
  if (resultDialog && !IsClosing()) resultDialog->Hide(true);
  MessageBox::Close(immediate);
  if (cursor) cursor->forbidExit = true;
}

void MessageBoxCoinShop::OnAddCoinClick() {
  eng::Log::Trace("OnAddCoinClick");
  if (windowsManager) windowsManager->Show<MessageBoxCoinShop>();
}

// Sets the tab before rebuilding, since the collector's place depends on it, then glides from the
// present offset to the first row of the type. If the type has no row it goes to the top.
void MessageBoxCoinShop::OnTabClick(CommodityType type, int32_t tabIndex) {
  currentTab = tabIndex;
  CreateButtons();
  ScrollToRow(std::max(0, FindCommodityPos(type)));
}

void MessageBoxCoinShop::ScrollToRow(int32_t index) { ScrollToOffset(index * shopItemHeight); }

void MessageBoxCoinShop::ScrollToOffset(float offset) {
  if (!contentRectTransform) return;
  // The range from the layout's own sizes: while the dialog pops in, its scaled
  // rectangles would give a smaller one.
  const float range = std::max(0.f, contentRectTransform->sizeDelta.y - ViewHeight());
  // With content 1764 high and a view of 868 the range is 896, so row 5 (880) is reached exactly
  // and row 7 (1232) stops at 896. The range is held at 0 or more because clamp needs its upper
  // bound not to lie below the lower.
  const float target = std::clamp(offset, 0.f, range);
  eng::RectTransform* content = contentRectTransform;
  // A scroll still under way would pull the content towards its old target at the same time, so
  // the newest request replaces it.
  engine().tweens().Kill(this);
  engine()
      .tweens()
      .To([content] { return content->anchoredPosition.y; }, [content](float y) { content->anchoredPosition.SetY(y); },
          target, SCROLL_TIME)
      .SetTarget(this)
      .OnComplete([this] { UpdateTabsHighlight(); });
}

// The button's place in the list is its row number; a button that isn't in the list is ignored.
void MessageBoxCoinShop::ScrollTo(eng::Button* button) {
  auto it = std::find(buttons.begin(), buttons.end(), button);
  if (it != buttons.end()) ScrollToRow(static_cast<int32_t>(it - buttons.begin()));
}

// Follows the cursor's selection. It does nothing when the selected object isn't a buy button of
// this list, such as a tab or the claim button.
void MessageBoxCoinShop::OnSelectionChanged() {
  if (!canvas || !canvas->enabled() || !cursor || !scrollRect || !contentRectTransform) return;
  eng::GameObject* selected = cursor->Target();
  auto it = std::find_if(buttons.begin(), buttons.end(),
                         [selected](eng::Button* b) { return b && &b->gameObject() == selected; });
  if (it == buttons.end()) return;
  selectedButton = *it;
  // The selection is centred in the view.
  const auto index = static_cast<float>(it - buttons.begin());
  // Row 4 has its middle at 4 * 176 + 88 = 792, and half of an 868 view is 434, so the offset is
  // 358. Near the ends ScrollToOffset clamps it and the row sits off centre.
  ScrollToOffset(index * shopItemHeight + shopItemHeight * 0.5f - ViewHeight() * 0.5f);
}

void MessageBoxCoinShop::UpdateTabsHighlight() {
  if (!contentRectTransform || shopItemHeight <= 0 || coinShopItems.empty()) return;
  // Half a row is added so that the lit group changes when a row is half gone: at offset 87 the
  // sum is 175 and row 0 counts, at 88 it is 176 and row 1 does. A list pulled below its top
  // counts as 0.
  const float y = std::max(0.f, contentRectTransform->anchoredPosition.y + shopItemHeight / 2);
  const auto top = static_cast<int32_t>(y / shopItemHeight);
  // The room left below the last row can put an empty place at the top; the tabs then keep their
  // last state.
  if (top < 0 || top >= static_cast<int32_t>(coinShopItems.size())) return;
  lastItem = top;
  const Commodity* record = coinShopItems[top]->commodity;
  if (!tabsController || !record) return;
  for (CoinsShopTab* tab : tabsController->tabs)
    if (tab && tab->gameObject().activeInHierarchy()) tab->SetSelected(tab->IsCompatible(record->type), false);
}

void MessageBoxCoinShop::Update() {
  MessageBox::Update();
  // Checked every frame while open, so dragging the list lights the tabs just as the tweens do.
  if (IsOpened()) UpdateTabsHighlight();
}

void MessageBoxCoinShop::ShowGiftPanel(bool show) {
  // Remembered before the change, so that repeated requests to show an open panel don't restart
  // its opening animation.
  const bool wasShown = giftDialog && giftDialog->activeSelf();
  if (giftDialog) giftDialog->SetActive(show);
  if (claim) {
    claim->gameObject().SetActive(show);
    // During a claim the button stays dead even if the collector row asks for the panel again.
    if (show && !claiming_) claim->interactable = true;
  }
  if (show && !wasShown && giftAnimator) giftAnimator->OnShow();
}

// Pays first and animates afterwards, so closing the shop midway can't lose the gift. The
// claiming_ flag turns away further presses until the timer below ends.
void MessageBoxCoinShop::OnClaim() {
  if (!IsOpened() || IsClosing() || claiming_ || !coinShop) return;
  // The gift is paid, the counter reset and the next time stored in this frame.
  const double gift = coinShop->GetRewardedCollectorGift();
  if (!coinShop->ClaimRewardedCollectorGift()) {
    eng::Log::Trace(std::string(LOG) + "no gift is due");
    // With nothing due the row is brought up to date, and neither the animation nor the claiming
    // state begins.
    if (rewardedCollector) rewardedCollector->UpdateState(true);
    return;
  }
  claiming_ = true;
  if (claim) claim->interactable = false;
  if (giftAnimator) giftAnimator->StartAnimateGiftBox();
  // The coins (paid just now) fly from the box to the counter, which counts them in as they land.
  if (fxManager && giftAnimator && giftAnimator->giftBox) {
    auto from = FXManager::ScreenPointOf(giftAnimator->giftBox);
    auto to = FXManager::ScreenPointOf(targetCoinsPositionForFX);
    if (from && to) fxManager->CurrencyFlyToCounter(FXManager::eCurrencyType::Hard, *from, std::round(gift), *to);
  }
  // Real time is used so that a paused game clock can't leave the claim hanging. Under this owner
  // the call is dropped when the dialog is destroyed, and its lambda never meets a dead object.
  engine().scheduler().After(
      CLAIM_TIME,
      [this] {
        claiming_ = false;
        if (giftDialog) giftDialog->SetActive(false);
        if (claim) {
          claim->gameObject().SetActive(false);
          claim->interactable = true;
        }
        // The row is updated only after claiming_ is cleared and the panel is gone, so if another
        // gift is due it can raise the panel again with a live button.
        if (rewardedCollector) rewardedCollector->UpdateState(true);
      },
      eng::TimeKind::Real, this);
}

// --- Building.

CoinShopItemBase& MessageBoxCoinShop::BuildRow(const Commodity& record, int32_t index) {
  // Makes the row's object, picks its class, then fills in the parts that class needs. It doesn't
  // set the record on the row; CreateButtons passes it to Setup afterwards.
  eng::GameObject& parent = buttonContainer ? *buttonContainer : gameObject();
  eng::GameObject& o = parent.CreateChild(record.GetID());
  auto& rt = o.AddComponent<eng::RectTransform>();
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  // The row hangs from the top of the content and stretches with its width, 8 units short on each
  // side. Its height is 176 - 12 = 164, which leaves a gap of 12 to the next row.
  rt.sizeDelta = {-16, shopItemHeight - 12};
  // Row 2 starts at -8 - 2 * 176 = -360. Since rows lie exactly shopItemHeight apart, ScrollToRow
  // can multiply by the index.
  rt.anchoredPosition = {0, -8 - index * shopItemHeight};

  CoinShopItemBase* row = nullptr;
  // The prefab name wins over the type: such a row leaves all four typed pointers null and so gets
  // no badge, reward preview or progress bar, only the shared parts and a coin price.
  const bool plainTemplate = record.shopItemPrefab == "CoinShopItemNewUI";
  CoinShopItemMultiplier* multiplier = nullptr;
  CoinShopItemTimeWarp* warp = nullptr;
  CoinShopItemAdWatchBooster* booster = nullptr;
  CoinShopItemRewardCollector* collector = nullptr;
  // Each branch sets the shared pointer and, apart from the plain template, the typed one; the
  // blocks below test the typed pointers to add the extra parts.
  if (plainTemplate) row = &o.AddComponent<CoinShopItemNewUI>();
  else if (record.type == CommodityType::MULTIPLIER_FOR_COINS) row = multiplier = &o.AddComponent<CoinShopItemMultiplier>();
  else if (record.type == CommodityType::TIMEWARP_FOR_COINS) row = warp = &o.AddComponent<CoinShopItemTimeWarp>();
  else if (record.type == CommodityType::AD_WATCH_BOOSTER) row = booster = &o.AddComponent<CoinShopItemAdWatchBooster>();
  else row = collector = &o.AddComponent<CoinShopItemRewardCollector>();

  const float h = shopItemHeight - 12;
  auto& bkg = AddImage(o, "mainBkg", {604, h}, {0, 0}, Art("row"));
  bkg.type = eng::Image::Type::Sliced;
  bkg.sliceBorder = 28;
  bkg.sliceBorderUv = 28.f / 128.f;
  row->mainBkg = &bkg;
  if (collector) {
    // Made before the plate and the icon so that the rays lie behind them, and hidden until the
    // row wants them.
    collector->rays = &AddImage(o, "rays", {190, 190}, {-214, 0}, "sprites/ui/merge_fx").gameObject();
    collector->rays->SetActive(false);
  }
  AddImage(o, "plate", {124, 124}, {-214, 0}, "sprites/ui/side/plate");
  row->icon = &AddImage(o, "icon", {96, 96}, {-214, 0}, record.iconInShop);
  row->icon->preserveAspect = true;
  if (collector) {
    collector->gift = &row->icon->gameObject().AddComponent<ClipAnimator>();
    const eng::DataAssets& data = engine().data;
    for (const char* clip : {"stand", "money_in"}) {
      ClipAnimator::Clip c;
      // If an animation fails to load, the clip is still added under its name, only with nothing
      // to play.
      if (auto a = ProgramAnimation::Load(data, std::string("animations/Gift_") + clip)) c.animations.push_back(std::move(a));
      collector->gift->AddClip(clip, std::move(c));
    }
  }

  // Across the 604-unit row the plate runs from -276 to -152, the texts from -156 to 128 and the
  // buy button from 127 to 285, so a wider text needs the others moved.
  auto& title = AddText(o, "titleLabel", {284, 44}, {-14, 40}, "", 30);
  title.align = eng::Text::Align::Left;
  title.bold = true;
  title.color = kInk;
  row->titleLabel = &title;
  auto& desc = AddText(o, "desctiptionLabel", {284, 56}, {-14, -6}, "", 21);
  desc.align = eng::Text::Align::Left;
  desc.color = kSoftInk;
  row->desctiptionLabel = &desc;

  eng::Text* badge = nullptr;
  if (multiplier || warp || booster) {
    auto& b = AddImage(o, "badge", {96, 44}, {-176, -46}, Art("badge"));
    b.type = eng::Image::Type::Sliced;
    b.sliceBorder = 20;
    b.sliceBorderUv = 0.3f;
    badge = &AddText(b.gameObject(), "timeMult", {92, 40}, {0, 0}, "", 28);
    badge->bold = true;
    badge->color = {0.45f, 0.20f, 0.03f, 1};
  }

  // The buy button: the coin price on an orange face, or the video offer of the collector.
  auto& buy = AddButton(o, "buyButton", {158, 84}, {206, 0}, "", {1, 1, 1, 1}, Art("button_coins"));
  auto* buyImage = buy.gameObject().GetComponent<eng::Image>();
  buyImage->type = eng::Image::Type::Sliced;
  buyImage->sliceBorder = 26;
  buyImage->sliceBorderUv = 0.3f;
  row->buyButton = &buy;
  row->enabledSprite = Art(collector ? "button_video" : "button_coins");
  row->disabledSprite = Art("button_disabled");
  // The collector is paid for by watching a video, so it gets no coin icon or price label; its own
  // block below adds the film icon and caption.
  if (!collector) {
    AddImage(buy.gameObject(), "coin", {44, 44}, {-42, 3}, "sprites/ui/coin").preserveAspect = true;
    auto& price = AddText(buy.gameObject(), "priceLabel", {90, 60}, {22, 3}, "", 38);
    price.bold = true;
    row->priceLabel = &price;
  }

  if (multiplier) {
    multiplier->timeMult = badge;
  } else if (booster) {
    booster->timeMult = badge;
  } else if (warp) {
    warp->timeMult = badge;
    eng::GameObject& reward = AddRect(o, "rewardObject", {300, 40}, {-6, -50}).gameObject();
    warp->rewardObject = &reward;
    AddImage(reward, "lifeIcon", {34, 34}, {-92, 0}, "sprites/ui/crystal_life").preserveAspect = true;
    warp->reward1 = &AddText(reward, "reward1", {100, 36}, {-22, 0}, "", 26);
    AddImage(reward, "inanimateIcon", {34, 34}, {46, 0}, "sprites/ui/crystal_inanimate").preserveAspect = true;
    warp->reward2 = &AddText(reward, "reward2", {100, 36}, {116, 0}, "", 26);
    for (eng::Text* t : {warp->reward1, warp->reward2}) {
      t->align = eng::Text::Align::Left;
      t->bold = true;
      t->color = kInk;
    }
    // The description makes room for the preview.
    desc.gameObject().GetComponent<eng::RectTransform>()->anchoredPosition.SetY(4);
    // The top edge stays at 22 (4 + 18, before -6 + 28) while the bottom rises from -34 to -14,
    // clear of the preview, whose top is at -50 + 20 = -30.
    desc.gameObject().GetComponent<eng::RectTransform>()->sizeDelta.SetY(36);
  } else if (collector) {
    auto& bar = AddRect(o, "progressBarObj", {280, 30}, {-6, -48});
    collector->progressBarObj = &bar.gameObject();
    auto& back = AddImage(bar.gameObject(), "back", {280, 30}, {0, 0}, Art("bar_back"));
    back.type = eng::Image::Type::Sliced;
    back.sliceBorder = 14;
    back.sliceBorderUv = 0.45f;
    auto& fill = AddImage(bar.gameObject(), "progressBar", {272, 22}, {0, 0}, Art("bar_fill"));
    fill.type = eng::Image::Type::Filled;
    fill.fillMethod = eng::Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    collector->progressBar = &fill;
    auto& label = AddText(bar.gameObject(), "progressLabel", {200, 30}, {0, 0}, "", 22);
    label.bold = true;
    collector->progressLabel = &label;
    // The waiting time sits in the same place as the progress bar, so only one of the two should
    // be visible; the bar is the one that starts out shown.
    auto& wait = AddRect(o, "actionTime", {280, 36}, {-6, -48});
    collector->actionTime = &wait.gameObject();
    AddImage(wait.gameObject(), "clock", {32, 32}, {-120, 0}, "emoji:23f1").preserveAspect = true;
    auto& waitLabel = AddText(wait.gameObject(), "actionTimeLabel", {230, 36}, {14, 0}, "", 26);
    waitLabel.align = eng::Text::Align::Left;
    waitLabel.bold = true;
    waitLabel.color = kInk;
    collector->actionTimeLabel = &waitLabel;
    wait.gameObject().SetActive(false);
    collector->videoIcon = &AddImage(buy.gameObject(), "videoIcon", {46, 46}, {-44, 2}, "emoji:1f3ac").gameObject();
    AddText(buy.gameObject(), "label", {96, 60}, {22, 2}, "coin_shop_watch", 28).bold = true;
    collector->waitAdAnim = &WaitAdAnim::CreateOn(buy);
  }
  shopItemHeight = ROW_HEIGHT;
  return *row;
}

MessageBoxCoinShop& MessageBoxCoinShop::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "coin_shop_title";
  layout.windowSize = {640, 1060};
  auto parts = CreateDialog<MessageBoxCoinShop>(windowsManagerObject, layout);
  MessageBoxCoinShop& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  // FitWindow measures from these saved values each time the dialog is shown, so they must be
  // taken before it first changes the window.
  dlg.designSize_ = layout.windowSize;
  for (const char* name : {"titleRibbon", "title"})
    if (auto* o = w.FindChild(name))
      if (auto* r = o->GetComponent<eng::RectTransform>())
        (std::string_view(name) == "titleRibbon" ? dlg.titleRibbonY_ : dlg.titleY_) = r->anchoredPosition.y;
  // Tabs across the top, under the title.
  auto& tabs = w.AddComponent<CoinsShopTabsModeController>();
  dlg.tabsController = &tabs;
  const struct {
    const char* key;
    const char* icon;
    std::vector<CommodityType> types;
  } tabDefs[] = {
      {"coin_shop_tab_boosters", "emoji:26a1", {CommodityType::MULTIPLIER_FOR_COINS, CommodityType::AD_WATCH_BOOSTER}},
      {"coin_shop_tab_time_warp", "emoji:23e9", {CommodityType::TIMEWARP_FOR_COINS}},
  };
  // Must match the number of entries in tabDefs, since the loop indexes that table.
  constexpr int TABS = 2;
  for (int i = 0; i < TABS; ++i) {
    // The tabs are spread evenly about the middle: x is -140 and 140. At 264 wide that leaves 16
    // between them.
    const float x = (i - (TABS - 1) * 0.5f) * 280.f;
    auto& rt = AddRect(w, "tab" + std::to_string(i), {264, 76}, {x, 0});
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    // Set again because the anchor is now the top edge. The tab's centre is 116 below it and its
    // lower edge 116 + 38 = 154, inside the 168 kept free above the rows.
    rt.anchoredPosition = {x, -116};
    eng::GameObject& t = rt.gameObject();
    // The tab's own face is the unchosen look; the chosen look lies over it.
    auto& base = t.AddComponent<eng::Image>();
    base.sprite = Art("tab_off");
    base.type = eng::Image::Type::Sliced;
    base.sliceBorder = 24;
    base.sliceBorderUv = 0.3f;
    t.AddComponent<eng::Button>();
    auto& tab = t.AddComponent<CoinsShopTab>();
    tab.tabIndex = i;
    tab.compatybleCommodityType = tabDefs[i].types;
    tab.icon = tabDefs[i].icon;
    tab.msgBoxCoinsShop = &dlg;
    auto face = [&](const char* name, const char* sprite) -> eng::GameObject& {
      auto& img = AddImage(t, name, {264, 76}, {0, 0}, Art(sprite));
      img.type = eng::Image::Type::Sliced;
      img.sliceBorder = 24;
      img.sliceBorderUv = 0.3f;
      return img.gameObject();
    };
    // The order of creation is the order of drawing: the unchosen faces first, the chosen face
    // over them, the label above either. The chosen icon is a child of enableImg and so shows and
    // hides with it.
    tab.shadow = &face("shadow", "tab_off");
    tab.disableImg = &face("disableImg", "tab_off");
    tab.iconDisable = &AddImage(t, "iconDisable", {44, 44}, {-90, 2}, "");
    tab.enableImg = &face("enableImg", "tab_on");
    tab.iconEnable = &AddImage(*tab.enableImg, "iconEnable", {44, 44}, {-90, 2}, "");
    auto& label = AddText(t, "label", {180, 60}, {26, 2}, tabDefs[i].key, 28);
    label.bold = true;
  }

  // The rows, in a scroll view filling the rest of the panel.
  auto& view = AddRect(w, "scrollRect", {0, 0}, {0, 0});
  view.Stretch(SIDE_SPACE, BOTTOM_SPACE, SIDE_SPACE, TOP_SPACE);
  auto& viewBack = view.gameObject().AddComponent<eng::Image>();
  viewBack.color = {0.09f, 0.20f, 0.36f, 0.18f};
  auto& scroll = view.gameObject().AddComponent<eng::ScrollRect>();
  dlg.scrollRect = &scroll;
  auto& content = AddRect(view.gameObject(), "content", {0, 0}, {0, 0});
  // Anchored at the top with its pivot there too, so anchoredPosition.y is the distance scrolled
  // from the top of the list. ScrollToOffset and UpdateTabsHighlight depend on that.
  content.anchorMin = {0, 1};
  content.anchorMax = {1, 1};
  content.pivot = {0.5f, 1};
  // One row's height for a start; CreateButtons sets the real one.
  content.sizeDelta = {0, ROW_HEIGHT};
  content.anchoredPosition = {0, 0};
  scroll.content = &content;
  dlg.contentRectTransform = &content;
  dlg.buttonContainer = &content.gameObject();

  // The gift panel over the rows, and its claim button.
  auto& gift = AddRect(w, "giftDialog", {500, 560}, {0, -40});
  dlg.giftDialog = &gift.gameObject();
  auto& giftShade = AddImage(gift.gameObject(), "shade", {4000, 4000}, {0, 0}, "", {0.02f, 0.05f, 0.12f, 0.5f});
  // The shade is far larger than the window and takes the touches, so the rows beneath can't be
  // pressed while the gift is on show.
  giftShade.raycastTarget = true;
  auto& giftFrame = AddImage(gift.gameObject(), "frame", {500, 560}, {0, 0}, Art("gift_panel"));
  giftFrame.type = eng::Image::Type::Sliced;
  giftFrame.sliceBorder = 40;
  giftFrame.sliceBorderUv = 40.f / 256.f;
  auto& giftTitle = AddText(gift.gameObject(), "giftTitle", {440, 60}, {0, 220}, "coin_shop_gift_title", 44);
  giftTitle.bold = true;
  giftTitle.color = {0.48f, 0.26f, 0.03f, 1};
  auto& glow = AddImage(gift.gameObject(), "glow", {340, 340}, {0, 40}, "sprites/ui/merge_fx");
  glow.color = {1, 0.95f, 0.7f, 0.8f};
  auto& box = AddImage(gift.gameObject(), "giftBox", {190, 190}, {0, 40}, "emoji:1f381");
  box.preserveAspect = true;
  auto& giftAnim = gift.gameObject().AddComponent<RewardGiftAnimator>();
  // The same box is where OnClaim starts the flight of the coins.
  giftAnim.giftBox = &box.gameObject();
  giftAnim.skeleton = &box.gameObject().AddComponent<ClipAnimator>();
  for (const char* clip : {"scale_up", "open_gift"}) {
    ClipAnimator::Clip c;
    c.target = &box.gameObject();
    if (auto a = ProgramAnimation::Load(dlg.engine().data, std::string("animations/Gift_") + clip))
      c.animations.push_back(std::move(a));
    giftAnim.skeleton->AddClip(clip, std::move(c));
  }
  auto& coinsRow = AddRect(gift.gameObject(), "coins", {220, 70}, {0, -110});
  giftAnim.coins = &AddImage(coinsRow.gameObject(), "coinIcon", {60, 60}, {-60, 0}, "sprites/ui/coin");
  giftAnim.coins->preserveAspect = true;
  auto& value = AddText(coinsRow.gameObject(), "giftValue", {150, 70}, {40, 0}, "", 50);
  value.bold = true;
  value.color = kInk;
  value.gameObject().AddComponent<RewardedGift>().label = &value;
  dlg.giftAnimator = &giftAnim;
  // Hidden until ShowGiftPanel is asked for it.
  gift.gameObject().SetActive(false);
  // The button belongs to the window, not to the gift panel, and comes after it so as to lie above
  // the shade. Hiding the panel therefore doesn't hide the button, and each place that switches
  // one must switch the other.
  dlg.claim = &AddButton(w, "claim", {260, 96}, {0, -250}, "coin_shop_claim", {1, 1, 1, 1}, Art("button_green"));
  if (auto* img = dlg.claim->gameObject().GetComponent<eng::Image>()) {
    img->type = eng::Image::Type::Sliced;
    img->sliceBorder = 28;
    img->sliceBorderUv = 0.3f;
  }
  dlg.claim->gameObject().SetActive(false);

  // Made last, so that the purchase result lies over everything else in the window.
  dlg.resultDialog = &CoinsShopPurchaseResultDialog::CreateObject(w);
  return dlg;
}

// The openers are handed out even when dialog is null; only the footer and the coin target need
// the dialog itself. Any part the screen lacks is skipped.
void MessageBoxCoinShop::WireMainScreen(MainScreen& screen, MessageBoxCoinShop* dialog) {
  if (dialog) dialog->footer = screen.footerPanel;
  const DialogOpener opener = UIFooterButtons::OpenerFor<MessageBoxCoinShop>();
  if (screen.coinButton) screen.coinButton->coinShopDialog = opener;
  if (screen.footerButtons) screen.footerButtons->coinShopDialog = opener;
  if (screen.coinShopButton) {
    eng::GameObject& button = screen.coinShopButton->gameObject();
    auto& hider = button.AddComponent<CoinShopButtonHider>();
    hider.button = screen.coinShopButton;
    // The picture is hidden together with the button, as it is a separate object reference that
    // the hider would otherwise not know.
    if (screen.coinShopButtonImage) hider.toHide.push_back(screen.coinShopButtonImage);
    button.AddComponent<CoinShopBtnAnimController>().animator =
        &ClipAnimator::AddTriggerClip(button, CoinShopBtnAnimController::TRIGGER, Element::WOBBLE_ANIMATION);
  }
  // The coin counter's icon pulses when coins land.
  if (screen.coinsText)
    if (eng::GameObject* pill = screen.coinsText->gameObject().parent())
      if (eng::GameObject* icon = pill->FindChild("Icon")) {
        icon->AddComponent<CoinsImdicatorAnimator>();
        // OnClaim sends the gift's coins to this icon.
        if (dialog) dialog->targetCoinsPositionForFX = icon;
      }
}

}  // namespace qm
