/*
 * Plays a time warp as a clock running down while two crystal counters run up, then pays the
 * crystals on closing. Show fixes the rewards and starts one tween; the tween changes only
 * numbers, Update copies them to the labels, and OnAnimationEnded unlocks the button. Payment sits
 * in Close, guarded by paid_, so it does not depend on the animation having finished.
 */
#include "game/economy/MessageBoxTimeWarp.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/TimeUtils.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm {

void MessageBoxTimeWarp::Awake() {
  MessageBox::Awake();
  if (auto* r = gdm ? gdm : GlobalDataManager::Of(engine())) {
    if (!boostManager) boostManager = r->BoosterManager();
    if (!resourceManager) resourceManager = r->ResourceManager();
  }
  // The button acts only on an open dialog whose clock has run out; the close it asks for is what
  // pays.
  if (collectButton) collectButton->AddListener([this] {
      if (IsOpened() && !IsClosing() && animationEnded) Close(false);
    });
  if (eventManager) eventManager->StartListening(GameEvent_START_TIME_WARP, this, &MessageBoxTimeWarp::OnStartTimeWarp);
}

void MessageBoxTimeWarp::OnDestroy() {
  // The tween's callbacks capture this, so it has to stop before the object goes.
  engine().tweens().Kill(this);
  MessageBox::OnDestroy();
}

void MessageBoxTimeWarp::OnStartTimeWarp() {
  if (windowsManager)
    windowsManager->Show(*this);
  else
    eng::Log::Error("MessageBoxTimeWarp: no window manager; the time warp cannot show");
}

void MessageBoxTimeWarp::Show(const DialogParams* param) {
  lifeCrystalsShown = inanimateCrystalsShown = 0;
  lifeCrystalsReward = boostManager ? boostManager->CalculateTimeWarpProfit(ElementType::Life) : 0;
  inanimateCrystalsReward = boostManager ? boostManager->CalculateTimeWarpProfit(ElementType::Inanimate) : 0;
  // Hours to seconds: a time warp of 4 gives 14400.
  timeSpan = boostManager ? static_cast<double>(boostManager->TimeWarp()) * 3600.0 : 0;
  timer = timeSpan;
  animationEnded = false;
  paid_ = false;
  MessageBox::Show(param);
  // Locked until the clock has run down (after the base, which gives the dialog its widgets).
  if (collectButton) collectButton->interactable = false;
  // One progress value drives the clock and both counters, so they end together.
  engine().tweens().Kill(this);
  // At p = 0.25 a span of 14400 s leaves 10800 on the clock, and a reward of 1000 shows 250. It
  // runs on TimeKind::Real, and a negative animationTime is held at 0.
  tween_ = engine()
               .tweens()
               .FromTo(
                   [this](float p) {
                     const double q = p;
                     timer = timeSpan * (1.0 - q);
                     lifeCrystalsShown = lifeCrystalsReward * q;
                     inanimateCrystalsShown = inanimateCrystalsReward * q;
                   },
                   0.f, 1.f, std::max(0.f, animationTime))
               .SetTarget(this)
               .SetUpdate(eng::TimeKind::Real)
               .OnComplete([this] { OnAnimationEnded(); });
  // Writes the starting values now, so the labels do not keep those of an earlier showing.
  RefreshTexts();
}

// Sets the end values outright instead of relying on the last tween step. The texts are refreshed
// while animationEnded is still false, so the clock gets its zero; after that the flag keeps
// RefreshTexts from overwriting the collect caption.
void MessageBoxTimeWarp::OnAnimationEnded() {
  timer = 0;
  lifeCrystalsShown = lifeCrystalsReward;
  inanimateCrystalsShown = inanimateCrystalsReward;
  RefreshTexts();
  animationEnded = true;
  if (buttonLabel) buttonLabel->SetKey(COLLECT_KEY);
  if (collectButton) collectButton->interactable = true;
}

void MessageBoxTimeWarp::RefreshTexts() {
  const auto& loc = engine().loc;
  if (!animationEnded && buttonLabel) buttonLabel->SetText(TimeUtils::ClockText(timer, loc));
  if (lifeCrystalsLabel) lifeCrystalsLabel->SetText(DoubleExtension::ToShortenedString(lifeCrystalsShown, loc));
  if (inanimateCrystalsLabel)
    inanimateCrystalsLabel->SetText(DoubleExtension::ToShortenedString(inanimateCrystalsShown, loc));
}

void MessageBoxTimeWarp::Update() {
  MessageBox::Update();
  if (IsOpened() && !animationEnded) RefreshTexts();
}

// Pays the full stored reward, not the amount counted up so far: closing at 250 of 1000 still
// gives 1000. Calls on a dialog that is not open, is already closing or has paid go straight to
// the base.
void MessageBoxTimeWarp::Close(bool immediate) {
  if (IsOpened() && !IsClosing() && !paid_) {
    paid_ = true;
    // Stops the count, so its completion cannot unlock the button of a closing dialog.
    engine().tweens().Kill(this);
    if (resourceManager) {
      resourceManager->AddResourceValue(ElementType::Life, lifeCrystalsReward);
      resourceManager->AddResourceValue(ElementType::Inanimate, inanimateCrystalsReward);
    }
    // Raised after both balances are credited, so listeners find the new amounts.
    if (eventManager) eventManager->TriggerEvent(GameEvent_TIME_WARP_PROCESS);
  }
  MessageBox::Close(immediate);
}

MessageBoxTimeWarp& MessageBoxTimeWarp::CreateObject(eng::GameObject& windowsManagerObject) {
  DialogLayout layout;
  layout.titleKey = "time_warp_title";
  layout.windowSize = {620, 640};
  auto parts = CreateDialog<MessageBoxTimeWarp>(windowsManagerObject, layout);
  MessageBoxTimeWarp& dlg = parts.dialog;
  eng::GameObject& w = parts.window;
  AddImage(w, "clock", {110, 110}, {0, 150}, "emoji:23f1");
  // Ties an icon and a position to the dialog member that receives the row's text.
  struct Row {
    const char* icon;
    const char* name;
    float y;
    eng::Text** field;
  };
  const Row rows[] = {{"sprites/ui/crystal_life", "lifeCrystalsLabel", 40, &dlg.lifeCrystalsLabel},
                      {"sprites/ui/crystal_inanimate", "inanimateCrystalsLabel", -50, &dlg.inanimateCrystalsLabel}};
  for (const Row& row : rows) {
    AddImage(w, std::string(row.name) + "Icon", {72, 72}, {-110, row.y}, row.icon).preserveAspect = true;
    eng::Text& t = AddText(w, row.name, {260, 72}, {60, row.y}, "", 44, "0");
    t.align = eng::Text::Align::Left;
    t.bold = true;
    t.color = {0.24f, 0.16f, 0.10f, 1};
    *row.field = &t;
  }
  // Made without a caption of its own; the label below covers the whole button and shows first the
  // clock, then the collect text.
  dlg.collectButton = &AddButton(w, "collectButton", {300, 104}, {0, -200}, "");
  dlg.buttonLabel = &AddText(dlg.collectButton->gameObject(), "buttonLabel", {300, 104}, {0, 0}, "", 40, "00:00:00");
  dlg.buttonLabel->bold = true;
  return dlg;
}

}  // namespace qm
