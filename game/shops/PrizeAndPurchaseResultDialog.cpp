/*
 * Presents a prize in a panel, pays it on OK and reports back to the caller. Show copies the
 * prize, picks the content group for its type and opens the panel; OnOk then pays, sends the icons
 * flying, starts hiding and runs the callback, in that order. The `showing_` flag ties the two
 * together, so one showing can be taken only once. Pay is static and works on the managers it is
 * given, which lets callers pay without a panel. Finish puts the panel back to its resting state
 * after the hide.
 */
#include "game/shops/PrizeAndPurchaseResultDialog.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/field/GameManager.h"
#include "game/services/AudioManager.h"
#include "game/shops/UIPrizeDescription.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/FXManager.h"

namespace qm {

namespace {
// Turns an amount into a whole number of icons: 2.9 gives 2, and 0.5 gives 0. The negated test
// also sends NaN to 0. The cap at one million comes before the cast, because converting a double
// too large for an int is undefined behaviour.
int WholeCount(double amount) {
  if (!(amount >= 1)) return 0;
  return amount > 1e6 ? 1000000 : static_cast<int>(amount);
}

}  // namespace

// Fills only the pointers that are still null, so services set beforehand are kept and a repeated
// call replaces nothing.
void PrizeAndPurchaseResultDialog::TakeServices() {
  auto* r = GlobalDataManager::Of(engine());
  if (!r) return;
  if (!eventManager) eventManager = r->EventManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!resourceManager) resourceManager = r->ResourceManager();
  if (!boostManager) boostManager = r->BoosterManager();
  if (!gameManager) gameManager = r->GameManager();
  if (!fxManager) fxManager = r->FxManager();
  if (!audioManager) audioManager = r->AudioManager();
}

void PrizeAndPurchaseResultDialog::Awake() { TakeServices(); }

void PrizeAndPurchaseResultDialog::Hook() {
  // The panel rests inactive, so it may not have woken before its first showing.
  TakeServices();
  // Remembers which button was hooked, so repeated showings do not pile up listeners on it, while
  // a different button assigned later still gets its own.
  if (btnOk && hookedOk_ != btnOk) {
    hookedOk_ = btnOk;
    btnOk->AddListener([this] { OnOk(); });
  }
}

// The panel's tweens are tagged with this component and the hide ends in a callback that uses it,
// so they must not outlive it.
void PrizeAndPurchaseResultDialog::OnDestroy() { engine().tweens().Kill(this); }

// Besides choosing the group, this writes the readable duration into a time warp item, which is
// why it takes a reference that can be changed. An empty text leaves the item's own description in
// place. Crystals of both kinds share `simpleContainer` with elements.
eng::GameObject* PrizeAndPurchaseResultDialog::GroupFor(ResultItem& item) {
  switch (item.prizeType) {
    case PrizeType::Coins: return coinsContainer;
    case PrizeType::MultiplyerBooster: return multiplierBoosterContainer;
    case PrizeType::TimeWarpBooster: {
      const std::string text = TimeWarpDurationText(item.duration);
      if (!text.empty()) item.durationDescription = text;
      return timeWarpContainer;
    }
    case PrizeType::GreenCrystals:
    case PrizeType::OrangeCrystals:
    case PrizeType::Element: return simpleContainer;
    case PrizeType::AdWatchBooster: return adWatchBoosterContainer;
    default: return nullptr;
  }
}

void PrizeAndPurchaseResultDialog::Show(const ResultItem& item, std::function<void()> cb, bool alreadyPaid) {
  Hook();
  // A prize still on show is the player's: take it as its OK would.
  if (showing_) OnOk();
  resultItem = item;
  alreadyPaid_ = alreadyPaid;
  callback = std::move(cb);
  if (audioManager) audioManager->PlaySoundFX(audioManager->Sounds().Find(ItemPurchasedFXName));
  // The previous prize may have used another group, so all of them are switched off before one is
  // chosen.
  for (eng::GameObject* g : {timeWarpContainer, coinsContainer, adWatchBoosterContainer, simpleContainer,
                             crystalsContainer, multiplierBoosterContainer})
    if (g) g->SetActive(false);
  // Passes the stored copy, not the parameter, so that the duration text written there reaches
  // Setup below.
  container = GroupFor(resultItem);
  if (!container) {
    // Nothing to show: a prize that pays (should one come without a group) is paid now.
    if (!alreadyPaid_) Pay(resultItem, coinsManager, resourceManager, boostManager, gameManager);
    eng::Log::Trace("PrizeAndPurchaseResultDialog: nothing to show for prize type " +
                    std::to_string(static_cast<int>(resultItem.prizeType)));
    // The callback is moved out and cleared before it runs, because it may call Show again and
    // store a new one, which a later clearing would wipe out.
    auto done = std::move(callback);
    callback = nullptr;
    if (done) done();
    return;
  }
  gameObject().SetActive(true);  // its widgets wake before they are set up
  container->SetActive(true);
  prizeDescription = container->GetComponent<UIPrizeDescription>();
  if (prizeDescription) prizeDescription->Setup(resultItem);
  if (resultItem.prizeType == PrizeType::TimeWarpBooster)
    for (UITimeWarpFutureProfit* w : timeWarpProfits)
      if (w) {
        w->paysOut = false;  // the warp is paid by OK, at once; the widget only shows it
        w->Setup(resultItem.duration);
      }
  // Set only once a group is on screen, so OnOk ignores a press when no prize is being shown.
  showing_ = true;
  UIPrizeDescription::PopIn(gameObject(), this);
  if (timerLabel) timerLabel->gameObject().SetActive(false);
  if (btnOk) {
    btnOk->gameObject().SetActive(true);
    btnOk->interactable = true;
  }
}

// Each case checks the managers it needs and returns false when one is missing. For coins and
// elements the result is whatever the manager reports; the other types return true once their
// amount has been handed over.
bool PrizeAndPurchaseResultDialog::Pay(const ResultItem& item, CoinsManager* coins, ResourceManager* resources,
                                       BoostManager* boost, GameManager* game) {
  switch (item.prizeType) {
    case PrizeType::Coins:
      return coins && coins->AddValue(item.amount, item.item_category, item.item_id);
    case PrizeType::MultiplyerBooster: {
      if (!boost) return false;
      // Multipliers are whole numbers: 2.7 pays x2, while 0.9 becomes 0 and is refused. Written as
      // a negation, the test also refuses NaN, and the cap below keeps the cast within int32_t.
      const double m = std::trunc(item.amount);
      if (!(m >= 1) || !(item.duration > 0)) {
        eng::Log::Error("PrizeAndPurchaseResultDialog: a multiplier prize of x" + std::to_string(item.amount) +
                        " for " + std::to_string(item.duration) + " s pays nothing");
        return false;
      }
      boost->AddMultiplier(BoostManager::eBoosterTimeType::Temporary, m > 1e6 ? 1000000 : static_cast<int32_t>(m),
                           item.duration);
      return true;
    }
    case PrizeType::TimeWarpBooster: {
      if (!boost || !resources || !(item.duration > 0)) return false;
      // The duration is in seconds and the profit is asked for in hours, so 7200 becomes 2. One
      // warp credits both kinds of crystals, each with its own profit.
      const float hours = item.duration / 3600.f;
      for (ElementType kind : {ElementType::Life, ElementType::Inanimate})
        resources->AddResourceValue(kind, boost->CalculateTimeWarpProfit(kind, hours));
      return true;
    }
    case PrizeType::GreenCrystals:
      // Refuses zero, negative and NaN amounts alike, so a crystal prize can never lower the
      // balance.
      if (!resources || !(item.amount > 0)) return false;
      resources->AddResourceValue(ElementType::Life, item.amount);
      return true;
    case PrizeType::OrangeCrystals:
      if (!resources || !(item.amount > 0)) return false;
      resources->AddResourceValue(ElementType::Inanimate, item.amount);
      return true;
    case PrizeType::Element:
      return game && game->AddElementToQueue(item.elementId);
    default:
      return false;
  }
}

void PrizeAndPurchaseResultDialog::FlyIcons(const ResultItem& item, bool paidNow) {
  if (!fxManager) return;
  FXManager::eCurrencyType kind;
  eng::GameObject* target = nullptr;
  // Used only for prizes paid earlier; the other path passes the full amount, because the counter
  // has to add up to it exactly.
  int count = WholeCount(item.amount);
  switch (item.prizeType) {
    case PrizeType::Coins:
      kind = FXManager::eCurrencyType::Hard;
      target = targetCoinsPositionForFX;
      break;
    case PrizeType::GreenCrystals:
      kind = FXManager::eCurrencyType::Life;
      target = targetLifeCrystalsPositionForFX;
      break;
    case PrizeType::OrangeCrystals:
      kind = FXManager::eCurrencyType::Inanimate;
      target = targetInanimateCrystalsPositionForFX;
      break;
    // Boosters, time warps and elements have no currency counter to fly to. Returning here also
    // means `kind` is always set when it is used below.
    default:
      return;
  }
  if (paidNow) {
    // Paid in this frame: the counter holds the amount back and counts it in as the icons land.
    fxManager->CurrencyFlyToCounter(kind, std::nullopt, item.amount, FXManager::ScreenPointOf(target));
    return;
  }
  // Paid earlier (the counter shows it already): the icons only fly.
  if (auto to = FXManager::ScreenPointOf(target)) fxManager->CurrencyMoveTo(kind, *to, count, nullptr);
}

void PrizeAndPurchaseResultDialog::OnOk() {
  if (!showing_) return;
  // Cleared before anything else, so a second press, or a call made from inside the payment,
  // cannot pay the same prize twice.
  showing_ = false;
  // The item is copied before anything can show another one over it.
  const ResultItem item = resultItem;
  // The tests run from left to right, so a prize the caller has already paid never reaches Pay.
  const bool paidNow =
      !alreadyPaid_ && prizeDescription && Pay(item, coinsManager, resourceManager, boostManager, gameManager);
  alreadyPaid_ = false;
  FlyIcons(item, paidNow);
  // Hiding must start before the callback runs: the callback may show the next prize in this same
  // panel, and a later Hide would take that one away.
  Hide(false);
  auto done = std::move(callback);
  callback = nullptr;
  if (done) done();
}

// Clearing the flag means a later OK no longer pays this prize. The callback is not run here; OnOk
// does that itself after hiding.
void PrizeAndPurchaseResultDialog::Hide(bool immediate) {
  showing_ = false;
  if (container) container->SetActive(false);
  // Finish is passed as the last step, so the panel object stays active while it shrinks.
  UIPrizeDescription::HidePanel(gameObject(), this, immediate, [this] { Finish(); });
}

void PrizeAndPurchaseResultDialog::Finish() {
  for (eng::GameObject* p : timeWarpParticles)
    if (p) p->SetActive(false);
  gameObject().SetActive(false);
  // Undoes the scale left by the shrink, so the resting panel is back at full size.
  gameObject().transform.localScale = {1, 1, 1};
}

}  // namespace qm

namespace qm {

PrizeAndPurchaseResultDialog& PrizeAndPurchaseResultDialog::CreateObject(eng::GameObject& parent,
                                                                         const std::string& name) {
  eng::RectTransform& rect = AddRect(parent, name, {520, 560}, {0, 0});
  eng::GameObject& panel = rect.gameObject();
  panel.SetActive(false);  // the fields are set before it wakes
  UIPrizeDescription::AddPanelBack(panel, {520, 560});
  auto& dlg = panel.AddComponent<PrizeAndPurchaseResultDialog>();

  // Builds one content group under the panel and returns its object, which is what the container
  // fields hold and Show switches on and off.
  auto group = [&panel](const char* groupName, const char* iconSprite, bool twoLines) {
    return &UIPrizeDescription::CreateGroup(panel, groupName, iconSprite, twoLines).gameObject();
  };
  dlg.coinsContainer = group("coinsContainer", "sprites/ui/coin", false);
  dlg.multiplierBoosterContainer = group("multiplierBoosterContainer", "emoji:26a1", true);
  dlg.simpleContainer = group("simpleContainer", "sprites/ui/empty", false);
  dlg.crystalsContainer = group("crystalsContainer", "sprites/ui/crystal_life", false);
  dlg.adWatchBoosterContainer = group("adWatchBoosterContainer", "emoji:1f4fa", false);
  dlg.timeWarpContainer = group("timeWarpContainer", "emoji:23e9", false);
  // Fills the two profit widgets and the two particle objects that Show sets up and Finish
  // switches off.
  UIPrizeDescription::AddTimeWarpParts(*dlg.timeWarpContainer, dlg.timeWarpProfits, dlg.timeWarpParticles);
  dlg.timerLabel = &AddText(panel, "timerLabel", {400, 60}, {0, -150}, "", 44);
  dlg.timerLabel->color = {0.24f, 0.16f, 0.10f, 1};
  dlg.timerLabel->gameObject().SetActive(false);
  // No listener is added here; Hook does it at the first Show, so a button assigned by other means
  // works the same way.
  dlg.btnOk = &UIPrizeDescription::AddOkButton(panel, -205);
  return dlg;
}

}  // namespace qm
