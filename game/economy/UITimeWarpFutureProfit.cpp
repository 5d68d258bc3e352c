/*
 * Computes a time-warp reward in Setup, then pays it out through a tween begun by StartTimeWarp.
 * Tween steps and early finishes alike go through PayTo, which books only the difference from
 * rewardLastVal, so the steps add up to the starting reward however the frames fall. Update merely
 * copies the remaining reward to the text.
 */
#include "game/economy/UITimeWarpFutureProfit.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/BoostManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/economy/ResourceManager.h"
#include "game/economy/TimeWarpCrystalsAnimator.h"

namespace qm {

void UITimeWarpFutureProfit::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!boostManager) boostManager = r->BoosterManager();
    if (!resourceManager) resourceManager = r->ResourceManager();
  }
}

void UITimeWarpFutureProfit::Setup(float durationSeconds) {
  // Settled first: a tween still running would overwrite the new reward with its own countdown.
  if (paying_) FinishNow();
  m_duration = durationSeconds;
  const float hours = durationSeconds / 60.f / 60.f;
  reward = boostManager ? boostManager->CalculateTimeWarpProfit(resource, hours) : 0;
  rewardLastVal = reward;
  if (imgIcon && resourceManager) imgIcon->sprite = resourceManager->GetResourceIcon(resource);
  if (txtProfit) txtProfit->SetText(DoubleExtension::ToShortenedString(reward, engine().loc));
}

// From 100, a call with 75 adds 25 and the next with 50 adds 25 more; repeating the same value
// adds nothing.
void UITimeWarpFutureProfit::PayTo(double remaining) {
  const double step = rewardLastVal - remaining;
  rewardLastVal = remaining;
  reward = remaining;
  if (step > 0 && paysOut && resourceManager) resourceManager->AddResourceValue(resource, step);
}

void UITimeWarpFutureProfit::StartTimeWarp(float animationTime) {
  // Pays the rest and leaves reward at 0, so another payment needs a new Setup.
  if (paying_) FinishNow();
  start_ = reward;
  rewardLastVal = reward;
  paying_ = true;
  tween_ = engine()
               .tweens()
               .FromTo([this](float p) { PayTo(start_ * (1.0 - static_cast<double>(p))); }, 0.f, 1.f, animationTime)
               .SetTarget(this)
               .OnComplete([this] {
                 PayTo(0);
                 paying_ = false;
               });
  if (imgIcon) TimeWarpCrystalsAnimator::PlayPunch(engine(), imgIcon->gameObject(), imgIcon);
}

void UITimeWarpFutureProfit::FinishNow() {
  if (!paying_) return;
  paying_ = false;
  tween_.Kill();
  PayTo(0);
}

void UITimeWarpFutureProfit::Update() {
  if (txtProfit) txtProfit->SetText(DoubleExtension::ToShortenedString(reward, engine().loc));
}

void UITimeWarpFutureProfit::OnDisable() { FinishNow(); }
void UITimeWarpFutureProfit::OnApplicationQuit() { FinishNow(); }

void UITimeWarpFutureProfit::OnDestroy() {
  engine().tweens().Kill(this);
  // The icon's punch is keyed by imgIcon, so killing by `this` does not reach it.
  if (imgIcon) engine().tweens().Kill(imgIcon);
}

}  // namespace qm
