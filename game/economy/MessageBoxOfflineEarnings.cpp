/*
 * Pays out the crystals that piled up while the player was away, as they are or multiplied for a
 * video or a coin. GIVE_OFFLINE_EARNINGS hands the dialog to the window manager; Show reads the
 * pending amounts from the resource manager and either closes straight away or stores what will be
 * paid. The pending amounts stay with the resource manager until PayReward credits the stored ones
 * and has them forgotten. RefreshButtons is the one place that decides which offers are visible,
 * unlocked and where they stand.
 */
#include "game/economy/MessageBoxOfflineEarnings.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/ResourceManager.h"
#include "game/services/AdProvider.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/DialogPalette.h"
#include "game/ui/WindowsManager.h"

namespace qm {

// Pointers set beforehand win over the registry's; without a registry they stay as they were.
void MessageBoxOfflineEarnings::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!resourceManager) resourceManager = r->ResourceManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!experienceManager) experienceManager = r->ExperienceManager();
  if (!boostManager) boostManager = r->BoosterManager();
  if (!adProvider) adProvider = r->AdProvider();
}

void MessageBoxOfflineEarnings::Awake() {
  RewardDialog::Awake();
  TakeServices();
  if (btnX2) btnX2->AddListener([this] { OnClickVideo(); });
  if (btnX3) btnX3->AddListener([this] { OnClickCoins(); });
  if (btnNoAds) btnNoAds->AddListener([this] { OnClickTake(); });
  // Comes after TakeServices, which may only now have found the adProvider passed here.
  SetUpVideo(adProvider, waitAdAnim, PLACEMENT);
  if (eventManager)
    eventManager->StartListening(GameEvent_GIVE_OFFLINE_EARNINGS, this, &MessageBoxOfflineEarnings::OnShowEvent);
}

void MessageBoxOfflineEarnings::OnShowEvent() {
  eng::Log::Trace("MessageBoxOfflineEarnings:OnShowEvent");
  if (windowsManager)
    windowsManager->Show(*this);
  else
    eng::Log::Error("MessageBoxOfflineEarnings: no window manager; the dialog cannot show");
}

// Worked out afresh on every call, as coins and level can change while the dialog is open. A
// missing coin manager counts as 0 coins and a missing experience manager as level 1, so either
// one turns the offer off.
bool MessageBoxOfflineEarnings::CoinOfferAvailable() const {
  const double coins = coinsManager ? coinsManager->Coins() : 0;
  const int32_t level = experienceManager ? experienceManager->Level() : 1;
  return coins >= COIN_OFFER_PRICE && level > COIN_OFFER_ABOVE_LEVEL;
}

void MessageBoxOfflineEarnings::Show(const DialogParams* param) {
  const double life = resourceManager ? resourceManager->GetResourceEarningsValue(ElementType::Life) : 0;
  const double inanimate = resourceManager ? resourceManager->GetResourceEarningsValue(ElementType::Inanimate) : 0;
  BeginShowing();
  // Negated >= tests, so a not-a-number amount also counts as nothing. One kind at or above the
  // limit is enough to show the dialog: 0 and 0.5 pass, 0.0005 and 0 do not.
  if (!(life >= MIN_EARNINGS) && !(inanimate >= MIN_EARNINGS)) {
    // Nothing worth showing: the dialog leaves the queue at once.
    lifeCrystalsEarnings = inanimateCrystalsEarnings = 0;
    if (resourceManager) resourceManager->ForgetPendingOfflineEarnings();
    // Marked as paid before the close, because closing an unpaid dialog takes the plain reward.
    // Going through Show and Close keeps the closing event coming even when there is nothing to
    // pay.
    MarkPaid();
    MessageBox::Show(param);
    Close(true);
    return;
  }
  // Stores the doubled amount, which PayReward multiplies again: 100 pending shows 200 and pays
  // 200 plain or 600 for the coin.
  lifeCrystalsEarnings = ResourceManager::OfflineEarningsShown(life);
  inanimateCrystalsEarnings = ResourceManager::OfflineEarningsShown(inanimate);
  const auto& loc = engine().loc;
  if (lifeCrystalsAmount) lifeCrystalsAmount->SetText(DoubleExtension::ToShortenedString(lifeCrystalsEarnings, loc));
  if (inanimateCrystalsAmount)
    inanimateCrystalsAmount->SetText(DoubleExtension::ToShortenedString(inanimateCrystalsEarnings, loc));
  MessageBox::Show(param);
  ListenForVideos();
  RefreshButtons();
}

// Sets every offer from the present state and keeps nothing between calls, so it can be run again
// at any time: on showing, on unlocking and when a video has loaded.
void MessageBoxOfflineEarnings::RefreshButtons() {
  if (btnNoAds) btnNoAds->gameObject().SetActive(false);
  if (btnX2) {
    btnX2->gameObject().SetActive(true);
    // A waiting spinner keeps the button locked until a video has loaded.
    btnX2->interactable = !(waitAdAnim && waitAdAnim->IsAnim());
  }
  if (adsImg) adsImg->SetActive(true);
  if (adsHint) adsHint->SetActive(true);
  const bool coinOffer = CoinOfferAvailable();
  if (btnX3) {
    btnX3->gameObject().SetActive(coinOffer);
    btnX3->interactable = true;
  }
  // The video button takes the middle when it is the only offer.
  const float x = coinOffer ? -BUTTON_OFFSET : 0.f;
  // The hint moves with its button. With 3 coins at level 12 both sit at -140 beside the coin
  // offer at 140; at level 9 the coin offer is hidden and they move to 0. Widgets that were not
  // set are skipped.
  for (eng::GameObject* o : {btnX2 ? &btnX2->gameObject() : nullptr, adsHint})
    if (auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr) rt->anchoredPosition.SetX(x);
}

// Unlocking redoes the whole row, since the coin offer may have changed meanwhile and a waiting
// spinner must still hold the video button. Locking leaves visibility and positions alone.
void MessageBoxOfflineEarnings::SetOffersInteractable(bool on) {
  if (on) {
    RefreshButtons();
    return;
  }
  if (btnX2) btnX2->interactable = false;
  if (btnX3) btnX3->interactable = false;
}

void MessageBoxOfflineEarnings::PayReward(RewardWay way) {
  if (!resourceManager) return;
  double factor = 1;
  // A plain take keeps factor 1; without a boost manager a video counts as 2.
  if (way == RewardWay::Video) factor = boostManager ? boostManager->AdWatchMultiplier() : 2;
  if (way == RewardWay::Offer) factor = COIN_OFFER_FACTOR;
  resourceManager->AddResourceValue(ElementType::Life, lifeCrystalsEarnings * factor);
  resourceManager->AddResourceValue(ElementType::Inanimate, inanimateCrystalsEarnings * factor);
  resourceManager->ForgetPendingOfflineEarnings();  // in the same commit as the balances
  FlyToCounter(FXManager::eCurrencyType::Life, lifeCrystalsEarnings * factor);
  FlyToCounter(FXManager::eCurrencyType::Inanimate, inanimateCrystalsEarnings * factor);
}

eng::GameObject* MessageBoxOfflineEarnings::RewardOrigin(RewardWay way) const {
  eng::Button* b = way == RewardWay::Video ? btnX2 : way == RewardWay::Offer ? btnX3 : btnNoAds;
  return b ? &b->gameObject() : window;  // a hidden button: the panel (the base sees to it)
}

void MessageBoxOfflineEarnings::OnClickTake() { TakeReward(RewardWay::Plain); }

void MessageBoxOfflineEarnings::OnClickVideo() { RequestVideo(); }

// The offer is tested again at the click, because the button may have been drawn when there were
// more coins. Usable comes first, so a click the dialog cannot accept costs nothing.
void MessageBoxOfflineEarnings::OnClickCoins() {
  if (!Usable() || !CoinOfferAvailable() || !coinsManager) return;
  // The coin is taken straight from the balance; this spend is not reported.
  if (!coinsManager->SetCoins(coinsManager->Coins() - COIN_OFFER_PRICE)) return;
  // Reached only after SetCoins has accepted the new balance, so a refused payment leaves the
  // earnings unclaimed and the other offers open.
  TakeReward(RewardWay::Offer);
}

void MessageBoxOfflineEarnings::AfterFirstClose() {
  if (eventManager) eventManager->TriggerEvent(GameEvent_OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE);
}

MessageBoxOfflineEarnings& MessageBoxOfflineEarnings::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "offline_earnings_title";
  layout.windowSize = {620, 640};
  auto parts = CreateDialog<MessageBoxOfflineEarnings>(windowsManagerObject, layout);
  MessageBoxOfflineEarnings& dlg = parts.dialog;
  eng::GameObject& w = parts.window;

  AddText(w, "subtitle", {540, 80}, {0, 165}, "offline_earnings_subtitle", 30).color = {0.35f, 0.25f, 0.15f, 1};
  struct Row {
    const char* icon;
    const char* name;
    float y;
    eng::Text** field;
  };
  const Row rows[] = {{"sprites/ui/crystal_life", "lifeCrystalsAmount", 65, &dlg.lifeCrystalsAmount},
                      {"sprites/ui/crystal_inanimate", "inanimateCrystalsAmount", -30, &dlg.inanimateCrystalsAmount}};
  // Each pass stores the new text through row.field, which is how Show later finds the labels.
  for (const Row& row : rows) {
    AddImage(w, std::string(row.name) + "Icon", {80, 80}, {-110, row.y}, row.icon).preserveAspect = true;
    eng::Text& t = AddText(w, row.name, {260, 80}, {60, row.y}, "", 48, "0");
    t.align = eng::Text::Align::Left;
    t.bold = true;
    t.color = {0.24f, 0.16f, 0.10f, 1};
    *row.field = &t;
  }

  // Placed as if both offers were visible; RefreshButtons moves it to the middle when it stands
  // alone.
  dlg.btnX2 = &AddButton(w, "btnX2", {260, 104}, {-BUTTON_OFFSET, -160}, "offline_earnings_x2", palette::VIDEO);
  eng::GameObject& x2 = dlg.btnX2->gameObject();
  if (eng::GameObject* label = x2.FindChild("label")) label->transform.localPosition = {24, 0, 0};
  dlg.adsImg = &AddImage(x2, "adsImg", {52, 52}, {-84, 0}, "emoji:1f3ac").gameObject();
  dlg.waitAdAnim = &WaitAdAnim::CreateOn(*dlg.btnX2);
  eng::Text& hint = AddText(w, "adsHint", {300, 44}, {-BUTTON_OFFSET, -235}, "ads_hint_watch", 26);
  hint.color = {0.35f, 0.25f, 0.15f, 1};
  dlg.adsHint = &hint.gameObject();

  dlg.btnX3 = &AddButton(w, "btnX3", {260, 104}, {BUTTON_OFFSET, -160}, "offline_earnings_x3", palette::PREMIUM);
  AddImage(dlg.btnX3->gameObject(), "coinImg", {48, 48}, {-86, 0}, "sprites/ui/coin").preserveAspect = true;

  // Shares the middle spot with a lone video button, so the two must not be visible together.
  dlg.btnNoAds = &AddButton(w, "btnNoAds", {260, 104}, {0, -160}, "offline_earnings_take", palette::ACTION);
  dlg.btnNoAds->gameObject().SetActive(false);
  return dlg;
}

}  // namespace qm
