/*
 * Runs the result panel from purchase to close. Show picks one container by commodity type and
 * fills it; OnOk then either closes the panel or, for a time warp, starts the countdown whose end
 * closes it. Hide and Finish take the panel down and put its parts back for the next showing. The
 * flags shown_ and timeWarpAnimation decide whether a press on OK counts.
 */
#include "game/shops/CoinsShopPurchaseResultDialog.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/TimeUtils.h"
#include "game/economy/UITimeWarpFutureProfit.h"
#include "game/services/AudioManager.h"
#include "game/shops/UIPrizeDescription.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

// Called at the start of every Show, so it has to be repeatable: managers already set are kept,
// and hooked_ stops OK from collecting one more listener per showing, which would run OnOk several
// times for one press.
void CoinsShopPurchaseResultDialog::Hook() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!audioManager) audioManager = r->AudioManager();
  }
  if (btnOk && !hooked_) {
    hooked_ = true;
    btnOk->AddListener([this] { OnOk(); });
  }
}

void CoinsShopPurchaseResultDialog::OnDestroy() {
  // The countdown's callbacks capture this object, so no tween may outlive it.
  engine().tweens().Kill(this);
  timerTween_.Kill();
}

void CoinsShopPurchaseResultDialog::Show(const Commodity& commodity, int32_t multiplier) {
  Hook();
  // A panel still running its animation ends it first (everything was paid at purchase).
  if (shown_) Hide(true);
  purchasedType = commodity.type;
  purchasedMultiplier = multiplier;
  if (audioManager) audioManager->PlaySoundFX(audioManager->Sounds().Find(ItemPurchasedFXName));
  // Starts from an empty result so that a booster shown after a time warp doesn't carry over its
  // duration and texts.
  purchaseResult = ResultItem{};
  eng::GameObject* group = nullptr;
  if (commodity.type == CommodityType::TIMEWARP_FOR_COINS) {
    purchaseResult.prizeType = PrizeType::TimeWarpBooster;
    purchaseResult.duration = static_cast<float>(commodity.value);
    purchaseResult.durationDescription = TimeWarpDurationText(commodity.value);
    purchaseResult.desc1 = purchaseResult.durationDescription;
    group = timeWarpContainer;
  } else if (commodity.type == CommodityType::AD_WATCH_BOOSTER) {
    purchaseResult.prizeType = PrizeType::AdWatchBooster;
    group = adWatchBoosterContainer;
  }
  for (eng::GameObject* g : {timeWarpContainer, coinsContainer, adWatchBoosterContainer})
    if (g) g->SetActive(false);
  // Commodity types other than the two above have no container: they return here, before the panel
  // is activated or shown_ is set.
  if (!group) return;
  gameObject().SetActive(true);  // its widgets wake before they are set up
  group->SetActive(true);
  prizeDescription = group->GetComponent<UIPrizeDescription>();
  if (prizeDescription && purchaseResult.prizeType == PrizeType::TimeWarpBooster)
    prizeDescription->Setup(purchaseResult);
  if (purchaseResult.prizeType == PrizeType::TimeWarpBooster)
    for (UITimeWarpFutureProfit* w : timeWarpProfits)
      if (w) {
        w->paysOut = false;  // the purchase paid the warp; the widget only counts it
        w->Setup(purchaseResult.duration);
      }
  shown_ = true;
  // With shown_ set and no animation running, OnOk accepts a press from here on.
  timeWarpAnimation = false;
  UIPrizeDescription::PopIn(gameObject(), this);
  if (timerLabel) timerLabel->gameObject().SetActive(false);
  if (btnOk) {
    btnOk->gameObject().SetActive(true);
    btnOk->interactable = true;
  }
}

void CoinsShopPurchaseResultDialog::OnOk() {
  // Ignores presses while the panel is closing, as Hide clears shown_ at once, and while the
  // countdown runs, so the animation can't be started twice.
  if (!shown_ || timeWarpAnimation) return;
  if (purchaseResult.prizeType == PrizeType::TimeWarpBooster) {
    StartTimeWarpAnimation();
    return;
  }
  Hide(false);
}

// Plays the warp: particles on, both profit widgets and the clock running for the same
// ANIMATION_TIME so that they end together. The flag goes up first because Update writes the clock
// only while it is set.
void CoinsShopPurchaseResultDialog::StartTimeWarpAnimation() {
  timeWarpAnimation = true;
  for (eng::GameObject* p : timeWarpParticles)
    if (p) p->SetActive(true);
  for (UITimeWarpFutureProfit* w : timeWarpProfits)
    if (w) w->StartTimeWarp(ANIMATION_TIME);
  timer = purchaseResult.duration;
  // Runs the clock linearly down to 0: a 14400 s warp reads about 7200 after 1.1 of the 2.2
  // seconds. Completion clears the flag and closes the panel without another press.
  timerTween_ = engine()
                    .tweens()
                    .FromTo([this](float v) { timer = v; }, static_cast<float>(timer), 0.f, ANIMATION_TIME)
                    .SetEase(eng::EaseType::Linear)
                    .SetTarget(this)
                    .OnComplete([this] {
                      timeWarpAnimation = false;
                      Hide(false);
                    });
  // OK and the clock are built at the same position, so one gives way to the other; Show swaps
  // them back.
  if (btnOk) btnOk->gameObject().SetActive(false);
  if (timerLabel) timerLabel->gameObject().SetActive(true);
  if (eventManager) eventManager->TriggerEvent(GameEvent_TIME_WARP_PROCESS);
}

void CoinsShopPurchaseResultDialog::Update() {
  if (timeWarpAnimation && timerLabel) timerLabel->SetText(TimeUtils::ClockText(timer, engine().loc));
}

// Both flags drop before the closing starts, which makes OnOk ignore presses during it. Finish is
// handed over as the callback that does the final clean-up.
void CoinsShopPurchaseResultDialog::Hide(bool immediate) {
  shown_ = false;
  timeWarpAnimation = false;
  UIPrizeDescription::HidePanel(gameObject(), this, immediate, [this] { Finish(); });
}

void CoinsShopPurchaseResultDialog::Finish() {
  for (eng::GameObject* g : {timeWarpContainer, coinsContainer, adWatchBoosterContainer})
    if (g) g->SetActive(false);
  for (eng::GameObject* p : timeWarpParticles)
    if (p) p->SetActive(false);
  gameObject().SetActive(false);
  // Puts the scale back to full size, whatever the opening or closing animation left, so the next
  // showing starts from a known state.
  gameObject().transform.localScale = {1, 1, 1};
}

// Builds the whole panel in code under the given parent and wires the dialog's fields to the
// parts. The panel is switched off before anything is added to it and stays so until Show
// activates it, which is also why OK gets its listener in Hook and not here.
CoinsShopPurchaseResultDialog& CoinsShopPurchaseResultDialog::CreateObject(eng::GameObject& parent) {
  // A shade over the whole shop keeps the rows from being pressed while it shows.
  eng::RectTransform& rect = AddRect(parent, "resultDialog", {520, 540}, {0, -20});
  eng::GameObject& panel = rect.gameObject();
  panel.SetActive(false);
  auto& shade = AddImage(panel, "shade", {4000, 4000}, {0, 0}, "", {0.02f, 0.05f, 0.12f, 0.45f});
  shade.raycastTarget = true;
  AddImage(panel, "frame", {520, 540}, {0, 0}, "", {0.09f, 0.29f, 0.50f, 1});
  AddImage(panel, "content", {492, 512}, {0, 0}, "", {1.0f, 0.97f, 0.89f, 1});
  auto& dlg = panel.AddComponent<CoinsShopPurchaseResultDialog>();
  auto& warp = UIPrizeDescription::CreateGroup(panel, "timeWarpContainer", "emoji:23e9", false);
  dlg.timeWarpContainer = &warp.gameObject();
  AddText(*dlg.timeWarpContainer, "caption", {440, 50}, {0, 200}, "coin_shop_warp_result", 36).bold = true;
  UIPrizeDescription::AddTimeWarpParts(*dlg.timeWarpContainer, dlg.timeWarpProfits, dlg.timeWarpParticles);
  auto& booster = UIPrizeDescription::CreateGroup(panel, "adWatchBoosterContainer", "emoji:1f4fa", false);
  dlg.adWatchBoosterContainer = &booster.gameObject();
  booster.txtDescr->SetKey("coin_shop_ad_booster_result");
  booster.txtDescr->fontSize = 34;
  dlg.coinsContainer = &UIPrizeDescription::CreateGroup(panel, "coinsContainer", "sprites/ui/coin", false).gameObject();
  dlg.timerLabel = &AddText(panel, "timerLabel", {400, 70}, {0, -200}, "", 50);
  dlg.timerLabel->bold = true;
  dlg.timerLabel->color = {0.09f, 0.29f, 0.50f, 1};
  dlg.timerLabel->gameObject().SetActive(false);
  dlg.btnOk = &AddButton(panel, "btnOk", {240, 96}, {0, -200}, "ok", {0.20f, 0.76f, 0.37f, 1});
  return dlg;
}

}  // namespace qm
