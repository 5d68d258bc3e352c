/*
 * Draws attention to the shop button with a corner dot, a periodic animation and a sticker. The
 * dot and the sticker are driven by events and stay quiet until CrystalShopButtonHider reports the
 * shop as available; opening the shop hides both. The dot's state decides what remains after its
 * jumps, while its busy flag keeps checks from starting overlapping jumps. The sticker alternates
 * between hidden and visible periods on a countdown, which stands still while it announces a new
 * element.
 */
#include "game/shops/CrystalShopButtonBadges.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Widgets.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/MyRandom.h"
#include "game/services/AdProvider.h"
#include "game/shops/CrystalShopIndicators.h"
#include "game/ui/ClipAnimator.h"

namespace qm {

// --- ElementForAdAvailabeIndicator ------------------------------------------------

void ElementForAdAvailabeIndicator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    events_ = r->EventManager();
    catalogue_ = r->ElementDataManager();
  }
  if (indicator) indicator->SetActive(false);
  // Without the event manager the dot stays hidden, as nothing else would ever switch it on.
  if (!events_) return;
  events_->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &ElementForAdAvailabeIndicator::OnNewElementUnlocked);
  events_->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &ElementForAdAvailabeIndicator::OnShopOpened);
  events_->StartListening(GameEvent_CRYSTAL_SHOP_FILED, this, &ElementForAdAvailabeIndicator::CheckAvailability);
}

void ElementForAdAvailabeIndicator::OnDestroy() {
  if (events_) events_->StopAllOf(this);
  // The jump tweens capture this component and its indicator, so they must not outlive it.
  engine().tweens().Kill(this);
}

void ElementForAdAvailabeIndicator::OnNewElementUnlocked() {
  if (!CrystalShopButtonHider::ShopAvailable(catalogue_)) return;
  state = STATE::NEW_ELEMENT;
  if (dot) dot->color = RED;
  if (indicator) indicator->SetActive(true);
  // Lets the next filling of the shop start its jumps even if an earlier check left the flag set.
  busy = false;
}

void ElementForAdAvailabeIndicator::OnShopOpened() {
  state = STATE::DISABLE;
  if (indicator) indicator->SetActive(false);
  busy = false;
}

void ElementForAdAvailabeIndicator::CheckAvailability() {
  eng::Log::Trace("CheckAvailability");
  if (busy) return;
  // Set before the availability test, so a check made too early blocks later ones until the shop
  // opens or a discovery is made with the shop available.
  busy = true;
  if (!CrystalShopButtonHider::ShopAvailable(catalogue_)) return;  // stays busy
  if (dot) dot->color = YELLOW;
  if (indicator) indicator->SetActive(true);
  // The jumps were already played since the shop was last opened, so the dot is just shown again.
  if (state == STATE::WAIT) {
    busy = false;
    return;
  }
  // After a discovery the dot stays visible once the jumps end; otherwise it is hidden and the
  // state becomes WAIT.
  const STATE next = state == STATE::NEW_ELEMENT ? STATE::NEW_ELEMENT : STATE::WAIT;
  // With nothing to animate no tween would complete, so the state is settled and the flag released
  // here.
  if (!indicator) {
    state = next;
    busy = false;
    return;
  }
  // Three jumps, three seconds apart, the last one springier.
  eng::GameObject* o = indicator;
  const float elasticity[] = {0.1f, 0.1f, 0.3f};
  for (int i = 0; i < 3; ++i) {
    // The delays are 0, 3 and 6 seconds and each jump lasts one. Only the last one's completion
    // changes the state and clears busy. The target is this component so that OnDestroy can kill
    // them all.
    eng::Tween punch =
        engine()
            .tweens()
            .Punch([o] { return o->transform.localScale; }, [o](eng::Vector3 s) { o->transform.localScale = s; },
                   eng::Vector3{PUNCH, PUNCH, PUNCH}, PUNCH_TIME, PUNCH_VIBRATO, elasticity[i])
            .SetDelay(3.0f * static_cast<float>(i))
            .SetTarget(this);
    if (i == 2)
      punch.OnComplete([this, next] {
        if (next == STATE::WAIT && indicator) indicator->SetActive(false);
        state = next;
        busy = false;
      });
  }
}

// --- CrystalShopBtnAnimator -------------------------------------------------------

void CrystalShopBtnAnimator::Update() {
  // The countdown starts at 0, so the first frame already triggers the animation. It is then reset
  // to the full period rather than added to, which drops any overshoot.
  countdown -= engine().time.DeltaTime();
  if (countdown > 0) return;
  if (!animator) animator = gameObject().GetComponent<ClipAnimator>();
  if (animator) animator->SetTrigger(TRIGGER);
  countdown = PERIOD;
}

// --- CrystalShopBtnStickerActivator -----------------------------------------------

void CrystalShopBtnStickerActivator::Awake() {
  if (auto* r = GlobalDataManager::Of(engine())) {
    events_ = r->EventManager();
    catalogue_ = r->ElementDataManager();
    config_ = r->Config();
    ads_ = r->AdProvider();
  }
  if (target) target->SetActive(false);
  if (!events_) return;
  events_->StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, this, &CrystalShopBtnStickerActivator::OnNewElementUnlocked);
  events_->StartListening(GameEvent_CRYSTAL_SHOP_OPENED, this, &CrystalShopBtnStickerActivator::OnShopOpened);
}

void CrystalShopBtnStickerActivator::OnDestroy() {
  if (events_) events_->StopAllOf(this);
}

bool CrystalShopBtnStickerActivator::Shown() const { return target && target->activeSelf(); }

void CrystalShopBtnStickerActivator::Hide() {
  if (target) target->SetActive(false);
}

double CrystalShopBtnStickerActivator::HiddenWait() const {
  // The random extra on top of invisibleTime keeps the sticker from returning at a fixed rhythm.
  return invisibleTime + MyRandom::GetRandom(RANDOM_STREAM, MIN_EXTRA_WAIT, MAX_EXTRA_WAIT + 1);
}

bool CrystalShopBtnStickerActivator::AdvertReady() const {
  // Either kind will do: the bonus chest is paid with an interstitial, the top element with a
  // rewarded video.
  return ads_ && (ads_->IsInterstitialLoaded() || ads_->IsRewardedVideoLoaded());
}

void CrystalShopBtnStickerActivator::OnNewElementUnlocked() {
  if (!CrystalShopButtonHider::ShopAvailable(catalogue_)) return;
  // Leaving AD mode stops the countdown in Update, so the timer cannot hide this sticker.
  mode = MODE::NEW_ELEMENT;
  if (label) label->SetKey(NEW_KEY);
  if (target) target->SetActive(true);
}

void CrystalShopBtnStickerActivator::OnShopOpened() {
  mode = MODE::AD;
  Hide();
  // A full hidden wait starts here, so the sticker does not come back right after a visit to the
  // shop.
  countdown = HiddenWait();
}

void CrystalShopBtnStickerActivator::Update() {
  if (mode != MODE::AD) return;  // "New" stays until the shop opens
  countdown -= engine().time.DeltaTime();
  if (countdown > 0) return;
  if (Shown()) {
    Hide();
    countdown = HiddenWait();
    return;
  }
  const bool ads = config_ && config_->adsEnabled;
  if (ads && AdvertReady() && CrystalShopButtonHider::ShopAvailable(catalogue_)) {
    if (label) label->SetKey(FREE_KEY);
    if (target) target->SetActive(true);
  }
  // Also set when no sticker could be shown, so the next attempt comes after visibleTime, 6
  // seconds by default, and not after another long hidden wait.
  countdown = visibleTime;
}

}  // namespace qm
