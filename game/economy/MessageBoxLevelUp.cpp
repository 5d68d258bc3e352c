/*
 * Turns a level-up into a payout with a choice of plain or video reward. LEVEL_UP hands the dialog
 * to the window manager; Show works out the amounts and stores them, and PayReward later credits
 * those stored amounts times a factor, so income that changes while the dialog is open does not
 * alter the payout. The buttons only choose the way: TakeReward and RequestVideo come from
 * RewardDialog, and the overrides here supply the parts that belong to this dialog.
 */
#include "game/economy/MessageBoxLevelUp.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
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

// Fills only the pointers still empty, from gdm when it is set and otherwise from the engine's
// registry. They may stay null, so the other methods test them before use.
void MessageBoxLevelUp::TakeServices() {
  auto* r = gdm ? gdm : GlobalDataManager::Of(engine());
  if (!r) return;
  if (!experienceManager) experienceManager = r->ExperienceManager();
  if (!resourceManager) resourceManager = r->ResourceManager();
  if (!coinsManager) coinsManager = r->CoinsManager();
  if (!boostManager) boostManager = r->BoosterManager();
  if (!adProvider) adProvider = r->AdProvider();
}

void MessageBoxLevelUp::Awake() {
  RewardDialog::Awake();
  TakeServices();
  if (btnX1) btnX1->AddListener([this] { OnClickX1(); });
  if (btnX2) btnX2->AddListener([this] { OnClickX2(); });
  // Needs TakeServices to have run, since it is handed the adProvider found there.
  SetUpVideo(adProvider, waitAdAnim, PLACEMENT);
  if (eventManager) eventManager->StartListening(GameEvent_LEVEL_UP, this, &MessageBoxLevelUp::OnLevelUp);
}

void MessageBoxLevelUp::OnLevelUp() {
  if (windowsManager)
    windowsManager->Show(*this);
  else
    eng::Log::Error("MessageBoxLevelUp: no window manager; the level-up dialog cannot show");
}

// At level 2 the threshold is 20, so an income of 5 per second with multiplier 1 gives 5 × 2 × 20
// = 200 crystals of that kind. Without an experience manager the crystals are 0 and the coin stays
// 1.
void MessageBoxLevelUp::Show(const DialogParams* param) {
  lifeCrystalsReward = experienceManager ? experienceManager->GetLevelUpResourceReward(ElementType::Life) : 0;
  inanimateCrystalsReward = experienceManager ? experienceManager->GetLevelUpResourceReward(ElementType::Inanimate) : 0;
  coinsReward = experienceManager ? experienceManager->GetLevelUpCoinsReward() : 1;
  const auto& loc = engine().loc;
  if (lifeCrystalsAmount) lifeCrystalsAmount->SetText(DoubleExtension::ToShortenedString(lifeCrystalsReward, loc));
  if (inanimateCrystalsAmount)
    inanimateCrystalsAmount->SetText(DoubleExtension::ToShortenedString(inanimateCrystalsReward, loc));
  if (coinsAmount) coinsAmount->SetText(std::to_string(coinsReward));
  BeginShowing();
  if (adsImg) adsImg->SetActive(true);
  if (adsHint) adsHint->SetActive(true);
  MessageBox::Show(param);
  // The same dialog object serves later level-ups too, so each showing unlocks the buttons anew.
  SetOffersInteractable(true);
  ListenForVideos();
}

void MessageBoxLevelUp::SetOffersInteractable(bool on) {
  if (btnX1) btnX1->interactable = on;
  // While waiting for a video the spinner keeps the video button locked.
  if (btnX2) btnX2->interactable = on && !(waitAdAnim && waitAdAnim->IsAnim());
}

// The factor applies to the stored amounts: 200 crystals and 1 coin with a multiplier of 3 become
// 600 and 3. Without a boost manager a video counts as 2.
void MessageBoxLevelUp::PayReward(RewardWay way) {
  const bool video = way == RewardWay::Video;
  const double factor = video ? (boostManager ? boostManager->AdWatchMultiplier() : 2) : 1;
  if (resourceManager) {
    resourceManager->AddResourceValue(ElementType::Life, lifeCrystalsReward * factor);
    resourceManager->AddResourceValue(ElementType::Inanimate, inanimateCrystalsReward * factor);
    // Given the multiplied amount, the same that was just credited.
    FlyToCounter(FXManager::eCurrencyType::Life, lifeCrystalsReward * factor);
    FlyToCounter(FXManager::eCurrencyType::Inanimate, inanimateCrystalsReward * factor);
  }
  // Coins are paid on their own, even with no resource manager; the item name tells a video payout
  // from a plain one.
  if (coinsManager) {
    coinsManager->AddValue(coinsReward * factor, COINS_CATEGORY, video ? COINS_ITEM_VIDEO : COINS_ITEM);
    FlyToCounter(FXManager::eCurrencyType::Hard, coinsReward * factor);
  }
}

// Falls back to the window when the button was not set.
eng::GameObject* MessageBoxLevelUp::RewardOrigin(RewardWay way) const {
  eng::Button* b = way == RewardWay::Video ? btnX2 : btnX1;
  return b ? &b->gameObject() : window;
}

void MessageBoxLevelUp::OnClickX1() { TakeReward(RewardWay::Plain); }

void MessageBoxLevelUp::OnClickX2() { RequestVideo(); }

void MessageBoxLevelUp::AfterFirstClose() {
  if (eventManager) eventManager->TriggerEvent(GameEvent_START_LEVEL);
}

MessageBoxLevelUp& MessageBoxLevelUp::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "level_up_title";
  layout.windowSize = {620, 720};
  layout.burstSize = 440;  // behind the rewards
  layout.burstPosition = {0, 30};
  auto parts = CreateDialog<MessageBoxLevelUp>(windowsManagerObject, layout);
  MessageBoxLevelUp& dlg = parts.dialog;
  eng::GameObject& w = parts.window;

  AddText(w, "subtitle", {540, 60}, {0, 215}, "level_up_subtitle", 32).color = {0.35f, 0.25f, 0.15f, 1};
  // The field member points at the dialog's own pointer, so one loop can build each row and hand
  // its text to the right place.
  struct Row {
    const char* icon;
    const char* name;
    float y;
    eng::Text** field;
  };
  const Row rows[] = {{"sprites/ui/crystal_life", "lifeCrystalsAmount", 120, &dlg.lifeCrystalsAmount},
                      {"sprites/ui/crystal_inanimate", "inanimateCrystalsAmount", 30, &dlg.inanimateCrystalsAmount},
                      {"sprites/ui/coin", "coinsAmount", -60, &dlg.coinsAmount}};
  for (const Row& row : rows) {
    AddImage(w, std::string(row.name) + "Icon", {72, 72}, {-110, row.y}, row.icon).preserveAspect = true;
    eng::Text& t = AddText(w, row.name, {260, 72}, {60, row.y}, "", 44, "0");
    t.align = eng::Text::Align::Left;
    StyleOutlined(t, 3);  // the numbers that matter: white with a dark edge
    *row.field = &t;
  }

  // Taking is the green action; the doubled reward for a video is blue.
  dlg.btnX1 = &AddButton(w, "btnX1", {250, 104}, {-140, -230}, "level_up_claim", palette::ACTION);
  dlg.btnX2 = &AddButton(w, "btnX2", {250, 104}, {140, -230}, "level_up_x2", palette::VIDEO);
  eng::GameObject& x2 = dlg.btnX2->gameObject();
  // Moves the caption right to clear the advert icon, which spans -106 to -54 on the button.
  if (eng::GameObject* label = x2.FindChild("label")) label->transform.localPosition = {24, 0, 0};
  dlg.adsImg = &AddImage(x2, "adsImg", {52, 52}, {-80, 0}, "emoji:1f3ac").gameObject();
  // Sits just under the video button: that one ends at -230 - 52 = -282 and the hint starts at
  // -305 + 22 = -283.
  eng::Text& hint = AddText(w, "adsHint", {320, 44}, {140, -305}, "ads_hint_watch", 26);
  hint.color = {0.35f, 0.25f, 0.15f, 1};
  dlg.adsHint = &hint.gameObject();
  dlg.waitAdAnim = &WaitAdAnim::CreateOn(*dlg.btnX2);
  return dlg;
}

}  // namespace qm
