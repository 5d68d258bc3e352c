/*
 * Keeps a multiplier badge in step with the boost manager. Start finds the managers and
 * subscribes; from then on events drive Refresh, which works out from the current state what is
 * shown, while Update rewrites just the countdown text. Both ask the boost manager afresh, so the
 * badge stores no multiplier of its own. CreateObject builds the objects and wires the pointers
 * that the other methods test for null.
 */
#include "game/economy/MultiplierIndicator.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/TimeUtils.h"
#include "game/ui/DialogBuilder.h"

namespace qm {

namespace {
void SetActive(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void MultiplierIndicator::Start() {
  // Pointers set before Start are kept. With no boost manager at all, the badge stays hidden, as
  // it does for a multiplier of 1.
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!eventManager) eventManager = r->EventManager();
    if (!boostManager) boostManager = r->BoosterManager();
  }
  if (eventManager) {
    eventManager->StartListening(GameEvent_MULTIPLIER_CHANGED, this, &MultiplierIndicator::Refresh);
    eventManager->StartListening(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED, this,
                                 &MultiplierIndicator::OnActivated);
    eventManager->StartListening(GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED, this,
                                 &MultiplierIndicator::OnDeactivated);
  }
  // Picks up a multiplier that was already in force before the subscriptions existed.
  Refresh();
}

void MultiplierIndicator::OnDestroy() {
  if (eventManager) eventManager->StopAllOf(this);
}

bool MultiplierIndicator::Runs() const { return boostManager && boostManager->TemporaryMultiplierRuns(); }

void MultiplierIndicator::OnActivated() {
  Refresh();
  // These two come after Refresh, which sets the same objects from Runs(): the event has the last
  // word.
  SetActive(groupTimer, true);
  SetActive(fx, true);
}

void MultiplierIndicator::OnDeactivated() {
  Refresh();
  SetActive(groupTimer, false);
  SetActive(fx, false);
}

void MultiplierIndicator::Refresh() {
  // Example: a total of 3 shows "x3" over bgMultiplier; once a temporary multiplier runs,
  // bgMultiplier gives way to timer and glow.
  const int32_t t = boostManager ? boostManager->TotalMultiplier() : 1;
  const bool runs = Runs();
  if (multiplierLabel) {
    multiplierLabel->SetText("x" + std::to_string(t));
    SetActive(&multiplierLabel->gameObject(), t > 1);
  }
  SetActive(container, t > 1);
  SetActive(bgMultiplier, t > 1 && !runs);
  SetActive(groupTimer, runs);
  SetActive(fx, runs);
  if (temporaryMultiplierTimerLabel) SetActive(&temporaryMultiplierTimerLabel->gameObject(), runs);
}

void MultiplierIndicator::Update() {
  // Runs() is false without a boostManager, so the call below needs no test of its own.
  if (!Runs() || !temporaryMultiplierTimerLabel) return;
  temporaryMultiplierTimerLabel->SetText(TimeUtils::MultiplierTimerText(boostManager->MultiplierTimer(), engine().loc));
}

MultiplierIndicator& MultiplierIndicator::CreateObject(eng::GameObject& parent, eng::Vector2 position) {
  auto& rt = AddRect(parent, "MultiplierIndicator", {128, 60}, position);
  eng::GameObject& o = rt.gameObject();
  auto& container = AddRect(o, "container", {128, 60}, {0, 0}).gameObject();
  AddImage(container, "bgMultiplier", {112, 40}, {0, 8}, "sprites/ui/main/multiplier_badge");
  eng::Text& label = AddText(container, "multiplierLabel", {112, 40}, {0, 9}, "", 28, "x1");
  StyleOutlined(label, 2.5f, {0.45f, 0.22f, 0.02f, 1});
  // The timer group is a child of the container, so hiding the container hides countdown and glow
  // too.
  auto& group = AddRect(container, "groupTimer", {128, 24}, {0, -22}).gameObject();
  AddImage(group, "fx", {128, 24}, {0, 0}, "", {1, 0.5f, 0.9f, 0.35f});
  eng::Text& timer = AddText(group, "temporaryMultiplierTimerLabel", {128, 24}, {0, 0}, "", 18, "");
  auto& indicator = o.AddComponent<MultiplierIndicator>();
  indicator.container = &container;
  indicator.multiplierLabel = &label;
  indicator.temporaryMultiplierTimerLabel = &timer;
  indicator.bgMultiplier = container.FindChild("bgMultiplier");
  indicator.groupTimer = &group;
  indicator.fx = group.FindChild("fx");
  return indicator;
}

}  // namespace qm
