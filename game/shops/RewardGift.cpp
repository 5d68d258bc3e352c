/*
 * Drives the look of the gift panel and the text of its coin label. The animator registers its
 * tweens and its delayed event under its own pointer, so a new show or its destruction can drop
 * them together. The label follows an event instead: it subscribes on enable, unsubscribes on
 * disable and takes the amount from the coin shop at each refresh.
 */
#include "game/shops/RewardGift.h"

#include "engine/core/Engine.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DoubleExtension.h"
#include "game/shops/CoinShop.h"
#include "game/ui/ClipAnimator.h"

namespace qm {

void RewardGiftAnimator::Awake() {
  if (!eventManager)
    if (auto* r = GlobalDataManager::Of(engine())) eventManager = r->EventManager();
}

void RewardGiftAnimator::OnDestroy() {
  // The callbacks hold raw pointers to this object and its pictures, so none may run after it is
  // gone.
  engine().tweens().Kill(this);
  engine().scheduler().CancelAll(this);
}

void RewardGiftAnimator::OnShow() {
  // Showing again in the middle of a pop would otherwise leave two tweens writing the same scales.
  engine().tweens().Kill(this);
  if (giftBox) giftBox->transform.localScale = {0, 0, 1};
  if (skeleton) {
    skeleton->ClearTrack(0);
    skeleton->SetAnimation(0, "scale_up", true);
  }
  auto& tw = engine().tweens();
  if (coins) {
    eng::Image* c = coins;
    eng::GameObject* o = &c->gameObject();
    c->color.a = 0;
    o->transform.localScale = {0, 0, 1};
    tw.FromTo([c](float a) { c->color.a = a; }, 0.f, 1.f, POP_TIME).SetTarget(this);
    tw.FromTo([o](float v) { o->transform.localScale = {v, v, 1}; }, 0.f, 1.f, POP_TIME).SetTarget(this);
  }
  // OutBack carries the box past its end value before it settles at 1.1, slightly larger than the
  // coins' 1.0.
  if (giftBox) {
    eng::GameObject* o = giftBox;
    tw.To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; }, 1.1f,
          POP_TIME)
        .SetEase(eng::EaseType::OutBack)
        .SetTarget(this);
  }
}

void RewardGiftAnimator::StartAnimateGiftBox() {
  if (skeleton) {
    skeleton->ClearTrack(0);
    skeleton->SetTrigger("open_gift");
  }
  // Counted in real time; the last argument makes this object the owner, which is what OnDestroy
  // cancels by.
  engine().scheduler().After(
      COINS_DELAY,
      [this] {
        if (eventManager) eventManager->TriggerEvent(GameEvent_ANIMATE_COINS);
      },
      eng::TimeKind::Real, this);
}

void RewardedGift::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!coinShop) coinShop = r->CoinShop();
    if (!eventManager) eventManager = r->EventManager();
  }
  if (!label) label = gameObject().GetComponent<eng::Text>();
}

void RewardedGift::OnEnable() {
  // The flag keeps repeated enables from subscribing twice.
  if (eventManager && !listening_) {
    eventManager->StartListening(GameEvent_UPDATE_REWARDED_GIFT, this, &RewardedGift::Refresh);
    listening_ = true;
  }
  // Updates sent while the label was disabled were missed, so the amount is read again here.
  Refresh();
}

void RewardedGift::OnDisable() {
  if (eventManager && listening_) {
    eventManager->StopListening(GameEvent_UPDATE_REWARDED_GIFT, this, &RewardedGift::Refresh);
    listening_ = false;
  }
}

// After an earlier disable the flag is already false and this does nothing.
void RewardedGift::OnDestroy() { OnDisable(); }

void RewardedGift::Refresh() {
  if (label && coinShop) label->SetText("+" + DoubleExtension::ToDecimalString(coinShop->GetRewardedCollectorGift()));
}

}  // namespace qm
