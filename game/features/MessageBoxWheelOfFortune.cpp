/*
 * Runs one spin from its price to its payout. A bought spin and a finished rewarded video both end
 * in DoSpinWheel, which draws the winner, saves it and only then turns the wheel. The spin's
 * completion event opens the prize panel, and the claim event leads through PayReward to
 * GrantSaved, which hands out the prize. GrantSaved reads the prize from the save and not from
 * memory, so the same code serves a claim, a close of the dialog and a prize left from an earlier
 * run. The paid state of the base class keeps a spin from being paid twice, and m_isSpinning holds
 * off clicks, videos and the timer while the wheel turns.
 */
#include "game/features/MessageBoxWheelOfFortune.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/MyRandom.h"
#include "game/features/OfferLook.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/TimeUtils.h"
#include "game/features/ScreenPoint.h"
#include "game/features/WheelButtons.h"
#include "game/features/FoamRotationSpeeder.h"
#include "game/features/WheelFortuneParts.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveLoad.h"
#include "game/services/AdProvider.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/AttentionPulse.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/FXManager.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "WHEEL OF FORTUNE: ";

// The saved prize of a spin: the winner's type, and how the spin was paid in the list.
FortunePrizeList SavedPrize(eFortunePrizeType type, MessageBoxWheelOfFortune::eReasonSpin reason) {
  // The list holds a single entry, the reason, and the winner goes beside it. GrantSaved takes an
  // empty list to mean that nothing is owed, so a spin must write at least this one entry.
  return FortunePrizeList{{static_cast<int32_t>(reason)}, static_cast<int32_t>(type)};
}
}  // namespace

// Up to three draws, each made only if the one before left the prize open, so "wheel2" and
// "wheel3" do not advance on a jackpot. A "wheel2" draw of 5 gives the time warp, 25 the
// multiplier, and 30 or more goes on to "wheel3", where 45 gives green crystals and 60 or more the
// chest.
eFortunePrizeType MessageBoxWheelOfFortune::GenerateWinnerPrize(eReasonSpin reason) {
  const float r = MyRandom::GetRandom("wheel1", 0.0f, 1.0f) * 100.0f;
  // r is on a scale of 0 to 100: a draw of 0.015 becomes 1.5, which wins the jackpot for a coin
  // spin but sends a video spin on to the next draw.
  if (r <= (reason == eReasonSpin::Coins ? 2.0f : 1.0f)) return eFortunePrizeType::Coins;
  const int32_t r2 = MyRandom::GetRandom("wheel2", 0, 100);
  if (r2 < 10) return eFortunePrizeType::TimeWarpBooster;
  if (r2 < 30) return eFortunePrizeType::MultiplyerBooster;
  const int32_t r3 = MyRandom::GetRandom("wheel3", 0, 100);
  if (r3 < 30) return eFortunePrizeType::OrangeCrystals;
  if (r3 < 60) return eFortunePrizeType::GreenCrystals;
  return eFortunePrizeType::Chest;
}

// Fills only the pointers that are still null, so a service set beforehand is kept. Awake runs
// this first because the spin timer, the segments and the video request are given these pointers
// right after it.
void MessageBoxWheelOfFortune::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!boostManager) boostManager = r->BoosterManager();
  if (!resourceManager) resourceManager = r->ResourceManager();
  if (!adProvider) adProvider = r->AdProvider();
  if (!config) config = r->Config();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!saveLoad) saveLoad = r->SaveLoad();
  if (!fxManager) fxManager = r->FxManager();
  if (!analyticsManager) analyticsManager = r->AnalyticsManager();
  if (!experienceManager) experienceManager = r->ExperienceManager();
}

// Looked up at each call instead of being kept in a field; null when there is no registry.
ElementDataManager* MessageBoxWheelOfFortune::elementDataManager() const {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  return r ? r->ElementDataManager() : nullptr;
}

void MessageBoxWheelOfFortune::Send(const std::string& event) {
  if (analyticsManager) analyticsManager->SendEvent(event);
}

// The enum value is the index, so m_prizePrefabs must be filled and in type order before this is
// called.
const WheelFortunePrize& MessageBoxWheelOfFortune::PrizeOf(eFortunePrizeType type) const {
  return m_prizePrefabs[static_cast<size_t>(type)];
}

void MessageBoxWheelOfFortune::Awake() {
  RewardDialog::Awake();
  TakeServices();
  // The member starts with neither save nor clock; it is replaced here, once saveLoad is known and
  // before LoadPrizes asks it for its period.
  spins_ = WheelSpinTimer(saveLoad, engine().wallClock);
  if (spinner) spinner->eventManager = eventManager;
  if (prizeDialog) prizeDialog->eventManager = eventManager;
  for (UIWheelFortuneElement* s : m_elementList)
    if (s) s->boostManager = boostManager;
  LoadPrizes();
  if (btnBuy) btnBuy->AddListener([this] { OnClickBuy(); });
  if (btnWatchVideo) btnWatchVideo->AddListener([this] { OnClickWatchVideo(); });
  video_.adProvider = adProvider;
  video_.waitAdAnim = waitAdAnim;
  video_.placement = PLACEMENT;
  video_.onShowing = [this] { SetButtonsInteractable(false); };
  video_.onFail = [this] { VideoFailed(); };
  // A video that ends after the dialog has closed, or while the wheel already turns, starts no
  // spin. The free spin is used up in DoSpinWheel and not here, so in that case it stays in hand.
  video_.onSuccess = [this] {
    if (IsOpened() && !m_isSpinning) DoSpinWheel(eReasonSpin::VideoReward);
  };
  if (eventManager) {
    eventManager->StartListening(GameEvent_LOADING_COMPLETED, this, &MessageBoxWheelOfFortune::OnLoadingCompleted);
    eventManager->StartListening(GameEvent_WHEEL_FORTUNE_SPIN_COMPLETE, this, &MessageBoxWheelOfFortune::OnSpinComplete);
    eventManager->StartListening(GameEvent_WHEEL_FORTUNE_ON_CLAIM_PRIZE, this, &MessageBoxWheelOfFortune::OnClaimPrize);
    // Back from time away with every free spin in hand: the wheel is offered.
    eventManager->StartListening(GameEvent_OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE, ListenerKey::Of(this, "offline"),
                                 MyEvent::Empty([this] {
                                   if (config && !config->adsEnabled) return;
                                   if (!UIWheelFortuneButtonHider::Unlocked(elementDataManager())) return;
                                   if (spins_.Count() < spins_.Max() || !windowsManager) return;
                                   // The value is passed as a ShowFrom; Show reads "from" both in
                                   // this form and as a plain int32_t.
                                   windowsManager->Show(*this, DialogParams{{"from", ShowFrom::START}});
                                 }));
  }
}

void MessageBoxWheelOfFortune::Start() {
  if (prizeDialog) prizeDialog->Hide(true);
  if (spinner) {
    spinner->segments = m_elementList;
    // The wheel starts turned by a whole number of 60-degree segments, so it rests on a segment
    // and not between two: a draw of 4 gives 240 degrees.
    spinner->SetRotation(static_cast<float>(MyRandom::GetRandom("wheel_start", 0, 6)) * 60.0f);
  }
}

// Runs from Awake after the services and the timer are set, since it reads both config and spins_.
void MessageBoxWheelOfFortune::LoadPrizes() {
  // Loaded when created, so that a prize owed from before is paid as designed
  // whichever object starts first.
  auto prizes = LoadWheelFortunePrizes(engine().data);
  m_prizePrefabs.assign(prizes.begin(), prizes.end());
  if (config && config->wheelFortuneVideoSpan <= 0)
    eng::Log::Error("WHEEL FORTUNE: wheelFortuneVideoSpan is " + std::to_string(config->wheelFortuneVideoSpan) +
                    " hours; a free spin comes every " +
                    std::to_string(static_cast<int>(spins_.PeriodSeconds() / 3600)) + " hours instead");
  // Segment i gets the prize of type i and the angle i * 60, the same rule by which DoSpinWheel
  // turns a winner into an angle. If either order changes, the wheel stops at a picture other than
  // the prize that is paid. The loop ends with the shorter of the two lists.
  for (size_t i = 0; i < m_elementList.size() && i < m_prizePrefabs.size(); ++i) {
    m_elementList[i]->angle = static_cast<float>(i) * 60.0f;
    m_elementList[i]->Setup(&m_prizePrefabs[i]);
  }
}

void MessageBoxWheelOfFortune::OnDestroy() {
  // The provider's callbacks are cleared only while this dialog's own request is showing, so those
  // set by another requester are left alone. The provider may already be destroyed when the whole
  // game is torn down, hence the last test.
  if (adProvider && video_.Showing() && !adProvider->gameObject().destroyed()) {
    adProvider->OnRewardedVideoSuccess = nullptr;
    adProvider->OnRewardedVideoFail = nullptr;
  }
  if (eventManager) eventManager->StopAllOf(this);
  RewardDialog::OnDestroy();
}

// Only notes that a prize is owed; the next Update pays it.
void MessageBoxWheelOfFortune::OnLoadingCompleted() {
  spins_.CatchUp();
  // A prize won before the game stopped (killed or quit before OK) is paid in the
  // first frame, when the whole game has taken the loaded state.
  auto saved = saveLoad ? saveLoad->LoadPrizeList() : std::nullopt;
  owedFromBefore_ = saved && !saved->prizeList.empty();
}

void MessageBoxWheelOfFortune::Update() {
  MessageBox::Update();
  if (owedFromBefore_) {
    // Cleared before the payment, so the prize of an earlier run is handed out in one frame only.
    // No icons fly for it.
    owedFromBefore_ = false;
    eng::Log::Info(std::string(kTag) + "a prize won before the game stopped is paid now");
    GrantSaved(false);
  }
  // During a spin neither the timer nor the buttons are touched; otherwise UpdateButtonState could
  // bring back the countdown that DoSpinWheel has just hidden.
  if (m_isSpinning) return;
  const int32_t count = spins_.Count();
  // With all free spins in hand there is nothing to wait for, so the timer is not stepped.
  if (count >= spins_.Max()) {
    if (IsOpened()) UpdateButtonState();
    return;
  }
  // Stepped even while the dialog is closed, so free spins keep coming in; only the widgets below
  // need it open.
  spins_.Step();
  if (!IsOpened()) return;
  if (count == 0 && txtTimeLeft) {
    const int64_t s = TimeUtils::WholeSeconds(spins_.Left());
    // Splits the whole seconds into three fields: 3725 gives 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, shown as "01H 02m 05s".
    txtTimeLeft->SetText(TimeUtils::FormatFields("{0:00}H {1:00}m {2:00}s", {s / 3600, s / 60 % 60, s % 60}));
  }
  UpdateButtonState();
}

// Sets texts, colours and visibility from the current coins, level and free spins. Whether the
// buttons react to a press is left to SetButtonsInteractable.
void MessageBoxWheelOfFortune::UpdateButtonState() {
  const int32_t cost = config ? config->wheelFortuneSpinCost : 0;
  const bool coinLevel = experienceManager && experienceManager->Level() >= COIN_SPIN_LEVEL;
  if (txtBuyButton) txtBuyButton->SetText(std::to_string(cost));
  // Too few coins change only the colour. The button can still be pressed, and OnClickBuy then
  // leads to the coin shop.
  if (btnBuyImage) btnBuyImage->color = CoinOfferFace(coinsManager && coinsManager->Coins() >= cost);
  if (btnBuy) btnBuy->gameObject().SetActive(coinLevel);
  // Alone, the watch button stands in the middle.
  if (auto* rt = btnWatchVideo ? btnWatchVideo->gameObject().GetComponent<eng::RectTransform>() : nullptr)
    rt->anchoredPosition.SetX(coinLevel ? -150.0f : 0.0f);
  const int32_t count = spins_.Count();
  // The countdown and the watch button take turns: with 0 free spins the countdown shows, with 1
  // or more the button. The text's parent is switched so that its background goes with it.
  if (txtTimeLeft && txtTimeLeft->gameObject().parent()) txtTimeLeft->gameObject().parent()->SetActive(count == 0);
  if (btnWatchVideo) btnWatchVideo->gameObject().SetActive(count > 0);
  if (txtVideoButtonUnusedLeft && count > 0)
    txtVideoButtonUnusedLeft->SetText(engine().loc.Get("wheel_fortune_free_spins") + " " + std::to_string(count) + "/" +
                                      std::to_string(spins_.Max()));
}

// Resets the state of the last visit and refreshes the widgets before the base class shows the
// window.
void MessageBoxWheelOfFortune::Show(const DialogParams* param) {
  showFrom = ShowFrom::UI;
  // "from" may hold a plain integer or the enum itself, so both are tried; without it the dialog
  // counts as opened from the UI.
  if (const int32_t* from = ParamAs<int32_t>(param, "from")) showFrom = static_cast<ShowFrom>(*from);
  if (const ShowFrom* from = ParamAs<ShowFrom>(param, "from")) showFrom = *from;
  m_isSpinning = false;
  BeginShowing();
  MarkPaid();  // nothing is owed until a spin draws a prize
  video_.needRewarded = false;
  // listeningLoaded_ keeps a second Show without a Close between from subscribing again; Close
  // clears it.
  if (eventManager && !listeningLoaded_) {
    eventManager->StartListening(GameEvent_REWARDED_VIDEO_LOADED, ListenerKey::Of(this, "video"),
                                 MyEvent::Empty([this] {
                                   if (IsOpened() && !m_isSpinning) video_.OnRewardedVideoLoaded();
                                 }));
    listeningLoaded_ = true;
  }
  UpdateButtonState();
  for (UIWheelFortuneElement* s : m_elementList)
    if (s) s->UpdateDescription();
  SetButtonsInteractable(true);
  if (eventManager) eventManager->TriggerEvent(GameEvent_WHELL_FORTUNE_DIALOG_OPENED);
  Send("open_wheel_of_fortune");
  MessageBox::Show(param);
}

// Switching off also hides the countdown, but switching on does not bring it back. So "off" must
// come after UpdateButtonState, as in OnSpinComplete, and "on" is followed by it, as in
// ShowButtons.
void MessageBoxWheelOfFortune::SetButtonsInteractable(bool on) {
  SetOfferButtons(on, btnBuy, btnWatchVideo, waitAdAnim);
  if (!on && txtTimeLeft && txtTimeLeft->gameObject().parent()) txtTimeLeft->gameObject().parent()->SetActive(false);
}

void MessageBoxWheelOfFortune::ShowButtons() {
  SetButtonsInteractable(true);
  UpdateButtonState();
}

void MessageBoxWheelOfFortune::OnClickBuy() {
  // Nothing is taken while a spin or a video runs or while a won prize still waits on its panel,
  // so a second spin cannot overwrite the saved prize of the first.
  if (!IsOpened() || IsClosing() || m_isSpinning || video_.Showing() || (prizeDialog && prizeDialog->Shown())) return;
  const int32_t cost = config ? config->wheelFortuneSpinCost : 0;
  // The dialog closes before the shop is asked for, so the shop does not have to share the screen
  // with it.
  if (!coinsManager || coinsManager->Coins() < cost) {
    Close(false);
    if (windowsManager) windowsManager->ShowByName("MessageBoxCoinShop");
    return;
  }
  // The price is taken before the draw; if the subtraction is refused, no spin starts and no event
  // is sent.
  if (!coinsManager->SubtractValue(cost, COINS_CATEGORY, "coins")) return;
  if (showFrom == ShowFrom::START) Send("wheel_start_watched");
  if (showFrom == ShowFrom::AD_PROVIDER) Send("wheel_inter_watched");
  DoSpinWheel(eReasonSpin::Coins);
}

// Only asks for the video. The free spin is still in hand here and is used when the video's
// success callback reaches DoSpinWheel.
void MessageBoxWheelOfFortune::OnClickWatchVideo() {
  eng::Log::Trace(std::string(kTag) + "OnClick Watch Video!");
  if (!IsOpened() || IsClosing() || m_isSpinning || video_.Showing() || (prizeDialog && prizeDialog->Shown())) return;
  if (spins_.Count() <= 0) return;
  m_reasonSpin = eReasonSpin::VideoReward;
  video_.Request();
  // needRewarded set after the request means that it waits for a video to load. The request goes
  // on from GameEvent_REWARDED_VIDEO_LOADED, and the "watched" events are sent only when there was
  // no such wait.
  if (video_.needRewarded) {
    if (btnWatchVideo) btnWatchVideo->interactable = false;  // the spinner shows until a video loads
  } else {
    if (showFrom == ShowFrom::START) Send("wheel_start_watched");
    if (showFrom == ShowFrom::AD_PROVIDER) Send("wheel_inter_watched");
  }
}

// There is no free spin to give back, as none has been used yet; the buttons just return.
void MessageBoxWheelOfFortune::VideoFailed() {
  eng::Log::Info(std::string(kTag) + "Reward Video Failed!");
  ShowButtons();
}

// Both kinds of spin meet here, with the price in coins already taken. The outcome is fixed and
// saved before the wheel moves, so the animation only shows it.
void MessageBoxWheelOfFortune::DoSpinWheel(eReasonSpin reason) {
  eng::Log::Trace(std::string(kTag) + "Do Spin Wheel!");
  m_reasonSpin = reason;
  Send(reason == eReasonSpin::Coins ? "wheel_hard_spent" : "wheel_ads_watched");
  const eFortunePrizeType winner = GenerateWinnerPrize(reason);
  m_winPrize = winner;
  // The spin's price and its prize are written in the same frame: the free spin is
  // used now, and the prize is owed from now on, whatever happens before OK.
  if (reason == eReasonSpin::VideoReward) spins_.UseFreeSpin();
  if (saveLoad) saveLoad->SavePrizeList(SavedPrize(winner, reason));
  // Opens a new debt. Show marked the dialog as paid, and without this call OnClaimPrize would
  // return early and the prize would stay unpaid.
  BeginShowing();
  SetButtonsInteractable(false);
  // Must be set before the wheel is started: OnSpinComplete ignores its call when no spin is
  // running, and without a spinner it is called directly below.
  m_isSpinning = true;
  // The winner's number times the segment width: type 3 stops at 180 degrees, where LoadPrizes put
  // its segment.
  const float angle = static_cast<float>(winner) * 60.0f;
  eng::Log::Trace(std::string("FORTUNE: angle part: ") + std::to_string(angle));
  if (spinner)
    spinner->DoSpin(angle);
  else
    OnSpinComplete();
}

void MessageBoxWheelOfFortune::OnSpinComplete() {
  // Drops a completion event that belongs to no running spin, such as one that arrives after Close
  // has ended the spin.
  if (!m_isSpinning) return;
  m_isSpinning = false;
  UpdateButtonState();
  // The buttons stay off until the prize is claimed; GrantSaved turns them on again.
  SetButtonsInteractable(false);
  // Without a prize panel there is no OK to wait for, so the prize is paid at once.
  if (prizeDialog && m_winPrize) prizeDialog->Show(PrizeOf(*m_winPrize));
  else OnClaimPrize();
}

void MessageBoxWheelOfFortune::OnClaimPrize() {
  // A repeated claim stops here: after the first one the spin is marked as paid and GrantSaved has
  // emptied m_winPrize.
  if (!m_winPrize || paid()) return;
  PayReward(RewardWay::Plain);
  MarkPaid();
}

// The way of paying makes no difference here. Icons fly only if the dialog is open for them to be
// seen.
void MessageBoxWheelOfFortune::PayReward(RewardWay) { GrantSaved(IsOpened()); }

// Reads the owed prize, empties the save, then pays by type. With an empty save it pays nothing,
// so a second call does no harm.
void MessageBoxWheelOfFortune::GrantSaved(bool animate) {
  if (!saveLoad) return;
  auto saved = saveLoad->LoadPrizeList();
  m_winPrize.reset();
  if (!saved || saved->prizeList.empty()) return;
  const auto type = FortunePrizeTypeFromInt(saved->winnerPrize);
  // A stored number other than that of Coins is read as a video spin. The reason matters below
  // only for the kind of chest.
  const auto reason = saved->prizeList[0] == static_cast<int32_t>(eReasonSpin::Coins) ? eReasonSpin::Coins
                                                                                      : eReasonSpin::VideoReward;
  // Forgotten in the same frame as it is paid.
  saveLoad->SavePrizeList(FortunePrizeList{});
  // The save is already empty at this point, so an unknown number is reported once and does not
  // return at the next start.
  if (!type) {
    eng::Log::Error(std::string(kTag) + "the saved prize " + std::to_string(saved->winnerPrize) +
                    " is no prize type; nothing is paid");
    return;
  }
  // If no prizes were loaded, the built-in default of the type is paid, so the debt is still met.
  WheelFortunePrize prize = m_prizePrefabs.empty() ? WheelFortunePrize::Default(*type) : PrizeOf(*type);
  // Shows the flight only and adds nothing to a balance; the cases below do that themselves.
  // Without a target the position is left out.
  auto fly = [&](FXManager::eCurrencyType currency, eng::RectTransform* target, double amount) {
    if (!animate || !fxManager) return;
    // The counter counts the prize in when its icons land.
    fxManager->CurrencyFlyToCounter(currency, std::nullopt, amount,
                                    target ? std::optional(ScreenPointOf(engine(), target)) : std::nullopt);
  };
  switch (*type) {
    case eFortunePrizeType::OrangeCrystals:
    case eFortunePrizeType::GreenCrystals: {
      const bool life = *type == eFortunePrizeType::GreenCrystals;
      const ElementType kind = life ? ElementType::Life : ElementType::Inanimate;
      // A crystal prize has no fixed amount: it is worked out from the element kind and the
      // prize's duration, and the same figure is paid and shown in the flight.
      const double amount = IncomeWorth(boostManager, kind, prize.duration);
      if (resourceManager) resourceManager->AddResourceValue(kind, amount);
      fly(life ? FXManager::eCurrencyType::Life : FXManager::eCurrencyType::Inanimate,
          life ? targetLifePositionForFX : targetInanimatePositionForFX, amount);
      break;
    }
    case eFortunePrizeType::Coins:
      if (coinsManager) coinsManager->AddValue(prize.value, COINS_CATEGORY, "hard_coin");
      fly(FXManager::eCurrencyType::Hard, targetCoinsPositionForFX, prize.value);
      break;
    case eFortunePrizeType::TimeWarpBooster:
      // Pays both element kinds for the same duration, each worked out by itself, with no icons
      // flying.
      for (ElementType kind : {ElementType::Life, ElementType::Inanimate})
        if (resourceManager) resourceManager->AddResourceValue(kind, IncomeWorth(boostManager, kind, prize.duration));
      break;
    case eFortunePrizeType::MultiplyerBooster:
      if (boostManager)
        boostManager->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, static_cast<int32_t>(prize.value),
                                    prize.duration);
      break;
    case eFortunePrizeType::Chest: {
      auto* r = GlobalDataManager::Of(engine());
      GameManager* gm = r ? r->GameManager() : nullptr;
      // A chest won by a free spin is queued as a different box type from one won by a paid spin,
      // which is why the reason is saved with the prize.
      const BoxType box = reason == eReasonSpin::VideoReward ? BoxType::GOLD_CHEST_FREE : BoxType::GOLD_CHEST;
      if (!gm || !gm->AddBoxToQueue(box)) eng::Log::Error(std::string(kTag) + "the gold chest could not be queued");
      break;
    }
  }
  eng::Log::Info(std::string(kTag) + "paid " + FortunePrizeTypeName(*type));
  // The spin is settled, so the buttons return for another one.
  if (IsOpened()) ShowButtons();
}

void MessageBoxWheelOfFortune::Close(bool immediate) {
  // The back key and the close button are refused here; an immediate close goes through even in
  // the middle of a spin.
  if (!immediate && (m_isSpinning || video_.Showing())) {
    eng::Log::Trace(std::string(kTag) + "the wheel turns or a video plays; the dialog stays open");
    return;
  }
  // Close can be called again while the window is already closing; the clean-up below runs only on
  // the first call.
  const bool first = IsOpened() && !IsClosing();
  if (first) {
    if (eventManager && listeningLoaded_) {
      eventManager->StopListening(GameEvent_REWARDED_VIDEO_LOADED, ListenerKey::Of(this, "video"));
      listeningLoaded_ = false;
    }
    video_.Stop();
    // Ends a spin cut short by an immediate close, so that a late completion event does not open
    // the prize panel. The prize is still in the save for the base class to pay.
    m_isSpinning = false;
    if (prizeDialog) prizeDialog->Hide(true);
  }
  RewardDialog::Close(immediate);  // pays a prize still owed
}

void MessageBoxWheelOfFortune::OnClickClose() { Close(false); }

// Builds the window back to front: a widget added later is drawn over the earlier ones, so the
// order of the calls matters.
MessageBoxWheelOfFortune& MessageBoxWheelOfFortune::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "wheel_fortune_title";
  layout.windowSize = {660, 1040};
  auto parts = CreateDialog<MessageBoxWheelOfFortune>(windowsManagerObject, layout);
  MessageBoxWheelOfFortune& dlg = parts.dialog;
  eng::GameObject& w = parts.window;

  // The wheel: its face turns, the segments' pictures go round with it, the
  // pointer at the top and the hub stay.
  // Behind it the foam of light, which spins and swells with the wheel's speed.
  eng::Image& foam = AddImage(w, "foam", {580, 580}, {0, 110}, "sprites/ui/side/wheel_foam");
  foam.raycastTarget = false;
  eng::RectTransform& wheel = AddRect(w, "Wheel", {500, 500}, {0, 110});
  eng::Image& face = AddImage(wheel.gameObject(), "face", {500, 500}, {0, 0}, "sprites/ui/side/wheel");
  face.raycastTarget = false;
  dlg.spinner = &wheel.gameObject().AddComponent<WheelFortuneSpinner>();
  dlg.spinner->wheelFace = &face;
  dlg.spinner->radius = 158;
  foam.gameObject().AddComponent<FoamRotationSpeeder>().rotator = &face.gameObject().transform;
  // The segments are added in type order, which makes their index in m_elementList equal to the
  // prize type that LoadPrizes relies on. They are created without a position of their own.
  for (int i = 0; i < FORTUNE_PRIZE_TYPES; ++i) {
    eng::RectTransform& seg = AddRect(wheel.gameObject(), "m_elementList[" + std::to_string(i) + "]", {120, 130}, {});
    auto& element = seg.gameObject().AddComponent<UIWheelFortuneElement>();
    element.m_element = &AddImage(seg.gameObject(), "m_element", {84, 84}, {0, 14}, "");
    element.m_element->preserveAspect = true;
    element.m_element->raycastTarget = false;
    element.m_text = &AddText(seg.gameObject(), "m_text", {130, 36}, {0, -44}, "", 28);
    element.m_text->bold = true;
    element.m_text->raycastTarget = false;
    dlg.m_elementList.push_back(&element);
  }
  // Added after the segments so that it covers their inner ends.
  AddImage(wheel.gameObject(), "hub", {96, 96}, {0, 0}, "sprites/ui/side/wheel_hub").raycastTarget = false;
  // The wheel's centre is at 110 and its radius is 250, so its rim is at 360. The pointer's centre
  // at 372, with a height of 92, puts its lower end at 326, which is 34 inside the rim.
  AddImage(w, "pointer", {74, 92}, {0, 110 + 262}, "sprites/ui/side/wheel_pointer").raycastTarget = false;

  eng::RectTransform& timer = AddRect(w, "timerPanel", {420, 60}, {0, -200});
  AddImage(timer.gameObject(), "back", {420, 60}, {0, 0}, "", {0.09f, 0.29f, 0.50f, 1}).raycastTarget = false;
  dlg.txtTimeLeft = &AddText(timer.gameObject(), "txtTimeLeft", {400, 56}, {0, 0}, "", 32, "00H 00m 00s");
  dlg.txtTimeLeft->bold = true;

  // The -150 is repeated in UpdateButtonState, which moves the button to 0 when it stands alone;
  // change both together.
  dlg.btnWatchVideo = &AddButton(w, "btnWatchVideo", {300, 108}, {-150, -320}, "", kOfferVideoFace);
  // Pictures and texts on a button should not take the press themselves; this one lets it through
  // to the button below.
  AddImage(dlg.btnWatchVideo->gameObject(), "adsImg", {52, 52}, {-112, 0}, "emoji:1f3ac").raycastTarget = false;
  dlg.txtVideoButtonUnusedLeft =
      &AddText(dlg.btnWatchVideo->gameObject(), "txtVideoButtonUnusedLeft", {220, 90}, {26, 0}, "", 28);
  dlg.txtVideoButtonUnusedLeft->bold = true;
  dlg.waitAdAnim = &WaitAdAnim::CreateOn(*dlg.btnWatchVideo);
  dlg.btnWatchVideo->gameObject().AddComponent<AttentionPulse>();

  dlg.btnBuy = &AddButton(w, "btnBuy", {220, 108}, {170, -320}, "", kOfferCoinsFace);
  dlg.btnBuyImage = dlg.btnBuy->gameObject().GetComponent<eng::Image>();
  AddImage(dlg.btnBuy->gameObject(), "coin", {54, 54}, {-44, 0}, "sprites/ui/coin").raycastTarget = false;
  dlg.txtBuyButton = &AddText(dlg.btnBuy->gameObject(), "txtBuyButton", {100, 90}, {30, 0}, "", 44, "0");
  dlg.txtBuyButton->bold = true;
  AddText(w, "hint", {600, 40}, {0, -420}, "wheel_fortune_hint", 24).color = kOfferInk;

  // The prize panel over the wheel.
  eng::RectTransform& panel = AddRect(w, "prizeDialog", {500, 560}, {0, 60});
  AddImage(panel.gameObject(), "frame", {500, 560}, {0, 0}, "", {0.09f, 0.29f, 0.50f, 1});
  AddImage(panel.gameObject(), "content", {470, 530}, {0, 0}, "", {1.0f, 0.97f, 0.89f, 1});
  auto& prize = panel.gameObject().AddComponent<UIWheelFortunePrizeDialog>();
  prize.txtTitle = &AddText(panel.gameObject(), "txtTitle", {440, 60}, {0, 210}, "", 40);
  prize.txtTitle->color = kOfferInk;
  prize.txtTitle->bold = true;
  AddImage(panel.gameObject(), "rays", {330, 330}, {0, 40}, "sprites/ui/side/rays").raycastTarget = false;
  prize.iconRoot = &AddImage(panel.gameObject(), "iconRoot", {190, 190}, {0, 40}, "");
  prize.iconRoot->preserveAspect = true;
  prize.txtDescr = &AddText(panel.gameObject(), "txtDescr", {440, 90}, {0, -120}, "", 44);
  prize.txtDescr->color = kOfferInk;
  prize.txtDescr->bold = true;
  prize.timerLabel = &AddText(panel.gameObject(), "timerLabel", {300, 70}, {0, -205}, "", 44, "00:00:00");
  prize.timerLabel->color = kOfferInk;
  prize.btnOk = &AddButton(panel.gameObject(), "btnOk", {240, 96}, {0, -205}, "ok");
  // The panel is built visible; Start hides it until a spin has ended.
  dlg.prizeDialog = &prize;
  return dlg;
}

}  // namespace qm
