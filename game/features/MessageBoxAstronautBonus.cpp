/*
 * Draws one random prize each time it is shown and hands it over for a watched video or for coins.
 * The astronaut's click event asks the window manager for the dialog, and Show picks the prize and
 * fills the widgets. A coin purchase goes through OnClickBuy, which takes the price before it
 * calls TakeReward. The answer reaches PayReward, which either raises the skipped event or passes
 * the prize on to Grant. The drawn prize in m_currentPrize is what links these steps, so it has to
 * stay unchanged from Show until the answer.
 */
#include "game/features/MessageBoxAstronautBonus.h"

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
#include "game/field/GameManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/ui/AttentionPulse.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr const char* kTag = "ASTRONAUT BONUS: ";
}  // namespace

// Fills just the pointers that are still null, so a service set beforehand is kept. Without a
// registry they stay null, which is why the later uses test them first.
void MessageBoxAstronautBonus::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!analyticsManager) analyticsManager = r->AnalyticsManager();
  if (!boostManager) boostManager = r->BoosterManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!experienceManager) experienceManager = r->ExperienceManager();
  if (!config) config = r->Config();
}

void MessageBoxAstronautBonus::Awake() {
  RewardDialog::Awake();
  TakeServices();
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  SetUpVideo(r ? r->AdProvider() : nullptr, waitAdAnim, PLACEMENT);
  if (btnWatchVideo) btnWatchVideo->AddListener([this] { RequestVideo(); });
  if (btnBuy) btnBuy->AddListener([this] { OnClickBuy(); });
  // The callback captures this, so OnDestroy has to drop the listener before the object goes.
  if (eventManager)
    eventManager->StartListening(GameEvent_ASTRONAUT_BONUS_CLICKED, ListenerKey::Of(this, "clicked"),
                                 MyEvent::Empty([this] {
                                   if (windowsManager) windowsManager->Show(*this);
                                 }));
  m_bonuses = LoadAstronautPrizes(engine().data);
}

void MessageBoxAstronautBonus::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
  RewardDialog::OnDestroy();
}

// A dialog opened again draws afresh: the old prize is cleared first, so an empty list leaves no
// prize rather than the last one.
void MessageBoxAstronautBonus::Show(const DialogParams* param) {
  BeginShowing();
  m_currentPrize.reset();
  if (!m_bonuses.empty()) {
    const int32_t n = static_cast<int32_t>(m_bonuses.size());
    // The draw is used directly as an index, so it must stay below n; with three prizes the valid
    // results are 0, 1 and 2. The optional holds its own copy of the prize.
    m_currentPrize = m_bonuses[static_cast<size_t>(MyRandom::GetRandom(RANDOM_STREAM, 0, n))];
  }
  if (placeholderBonus) placeholderBonus->sprite = m_currentPrize ? m_currentPrize->icon : "";
  if (txtTitle) txtTitle->SetText(m_currentPrize ? engine().loc.Get(m_currentPrize->title_key) : "");
  if (txtDescr) txtDescr->SetText(m_currentPrize ? m_currentPrize->valueDescription : "");
  UpdateButtonState();
  SetOffersInteractable(true);
  if (analyticsManager) analyticsManager->SendEvent("open_astronaut_bonus");
  MessageBox::Show(param);
  ListenForVideos();
  // With nothing drawn the dialog is opened and then closed at once. MarkPaid comes first, so that
  // this closing does not count as the player's answer.
  if (!m_currentPrize) {
    eng::Log::Error(std::string(kTag) + "no prize to offer; the dialog closes");
    MarkPaid();
    Close(true);
  }
}

// Shows the price and picks the buttons by level. At level 9 the video button stands alone at x 0;
// at level 10 the coin button appears and the video button moves to -130 to make room.
void MessageBoxAstronautBonus::UpdateButtonState() {
  const int32_t cost = config ? config->astronautBonusCoinsCost : 0;
  if (txtBuyButton) txtBuyButton->SetText(std::to_string(cost));
  // Being short of coins changes just the look of the button. It can still be pressed, since that
  // press leads to the coin shop.
  if (btnBuyImage) btnBuyImage->color = CoinOfferFace(coinsManager && coinsManager->Coins() >= cost);
  const bool coinLevel = experienceManager && experienceManager->Level() >= COIN_LEVEL;
  if (btnBuy) btnBuy->gameObject().SetActive(coinLevel);
  if (btnWatchVideo) {
    btnWatchVideo->gameObject().SetActive(true);
    if (auto* rt = btnWatchVideo->gameObject().GetComponent<eng::RectTransform>())
      rt->anchoredPosition.SetX(coinLevel ? -130.0f : 0.0f);
  }
}

void MessageBoxAstronautBonus::SetOffersInteractable(bool on) {
  SetOfferButtons(on, btnBuy, btnWatchVideo, waitAdAnim);
}

// Compares the coins again at the moment of the press, as the balance may have changed since the
// button was drawn.
void MessageBoxAstronautBonus::OnClickBuy() {
  if (!Usable() || !m_currentPrize) return;
  const int32_t cost = config ? config->astronautBonusCoinsCost : 0;
  if (!coinsManager || coinsManager->Coins() < cost) {
    // No answer: the astronaut flies on when the dialog has gone.
    MarkPaid();
    Close(false);
    if (windowsManager) windowsManager->ShowByName("MessageBoxCoinShop");
    return;
  }
  // The reward is taken only after the subtraction has succeeded; a refused one leaves the dialog
  // open with its offers.
  if (!coinsManager->SubtractValue(cost, "astronaut_bonus", "coins")) return;
  TakeReward(RewardWay::Offer);
}

// Turns the way of leaving into an outcome: Plain raises the skipped event, Video grants for free
// and Offer grants as paid. The test for a missing prize also protects Grant, which reads the
// prize without a check of its own.
void MessageBoxAstronautBonus::PayReward(RewardWay way) {
  if (way == RewardWay::Plain || !m_currentPrize) {
    if (eventManager) eventManager->TriggerEvent(GameEvent_ASTRONAUT_BONUS_SKIPPED);
    return;
  }
  Grant(way == RewardWay::Video);
}

// A booster prize adds a temporary multiplier with the prize's value and duration; the other
// branch queues a gold chest. The free flag selects the chest type, the log text and the analytics
// event.
void MessageBoxAstronautBonus::Grant(bool free) {
  const AstronautBonusPrize& prize = *m_currentPrize;
  if (prize.PrizeType == eAstronautPrizeType::MultiplyerBooster) {
    if (boostManager)
      boostManager->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, static_cast<int32_t>(prize.value),
                                  prize.duration);
  } else {
    auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
    GameManager* gm = r ? r->GameManager() : nullptr;
    if (!gm || !gm->AddBoxToQueue(free ? BoxType::GOLD_CHEST_FREE : BoxType::GOLD_CHEST))
      eng::Log::Error(std::string(kTag) + "the gold chest could not be queued");
  }
  eng::Log::Info(std::string(kTag) + (free ? "granted for a video" : "granted for coins"));
  if (eventManager) eventManager->TriggerEvent(GameEvent_ASTRONAUT_BONUS_USED);
  if (analyticsManager) analyticsManager->SendEvent(free ? "astronaut_rewarded_watched" : "astronaut_hard_spent");
}

// Builds the widgets with empty texts and an empty prize picture, which Show fills in. The video
// button must exist before the waiting animation, which is created on it.
MessageBoxAstronautBonus& MessageBoxAstronautBonus::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "astronaut_bonus_title";
  layout.windowSize = {600, 720};
  auto parts = CreateDialog<MessageBoxAstronautBonus>(windowsManagerObject, layout);
  MessageBoxAstronautBonus& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  dlg.txtTitle = &AddText(w, "txtTitle", {520, 50}, {0, 230}, "", 34);
  dlg.txtTitle->color = kOfferInk;
  AddImage(w, "rays", {320, 320}, {0, 60}, "sprites/ui/side/rays").raycastTarget = false;
  dlg.placeholderBonus = &AddImage(w, "placeholderBonus", {190, 190}, {0, 60}, "");
  dlg.placeholderBonus->preserveAspect = true;
  dlg.txtDescr = &AddText(w, "txtDescr", {520, 70}, {0, -100}, "", 44);
  dlg.txtDescr->color = kOfferInk;
  dlg.txtDescr->bold = true;
  // The x of -130 is the same place UpdateButtonState gives this button when both offers are
  // shown.
  dlg.btnWatchVideo = &AddButton(w, "btnWatchVideo", {240, 104}, {-130, -240}, "", kOfferVideoFace);
  AddImage(dlg.btnWatchVideo->gameObject(), "adsImg", {52, 52}, {-70, 0}, "emoji:1f3ac").raycastTarget = false;
  AddText(dlg.btnWatchVideo->gameObject(), "label", {150, 90}, {30, 0}, "astronaut_bonus_take", 34).bold = true;
  dlg.waitAdAnim = &WaitAdAnim::CreateOn(*dlg.btnWatchVideo);
  dlg.btnWatchVideo->gameObject().AddComponent<AttentionPulse>();
  dlg.btnBuy = &AddButton(w, "btnBuy", {200, 104}, {150, -240}, "", kOfferCoinsFace);
  dlg.btnBuyImage = dlg.btnBuy->gameObject().GetComponent<eng::Image>();
  AddImage(dlg.btnBuy->gameObject(), "coin", {54, 54}, {-40, 0}, "sprites/ui/coin").raycastTarget = false;
  dlg.txtBuyButton = &AddText(dlg.btnBuy->gameObject(), "txtBuyButton", {90, 90}, {30, 0}, "", 44, "0");
  dlg.txtBuyButton->bold = true;
  return dlg;
}

}  // namespace qm
