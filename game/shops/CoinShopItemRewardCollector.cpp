/*
 * Runs the row that counts watched adverts toward a gift. A tap goes through OnClick to video_,
 * which reports back through its callbacks; OnVideoWatched stores the video in CoinShop at once,
 * then plays the counting and the gift clip, and OnGiftAnimationComplete unlocks the button and
 * calls UpdateState. UpdateState reads wait, counter and target from CoinShop and sets state, on
 * which the tap, the button's picture and the per-frame refresh depend. The progress itself lies
 * in CoinShop; the fields here are copies for display.
 */
#include "game/shops/CoinShopItemRewardCollector.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/EventManager.h"
#include "game/economy/TimeUtils.h"
#include "game/services/AdProvider.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/WaitingWidgets.h"
#include "game/shops/MessageBoxCoinShop.h"
#include "game/ui/ClipAnimator.h"

namespace qm {

namespace {
constexpr float RAYS_TURN_TIME = 20;
constexpr float COUNT_DELAY = 0.5f;
constexpr float FILL_TIME = 1;
constexpr float RAYS_SHOW_TIME = 0.8f;
constexpr float REFRESH_PERIOD = 0.1f;

void SetImageAlpha(eng::GameObject* o, float a) {
  if (auto* image = o ? o->GetComponent<eng::Image>() : nullptr) image->color.a = a;
}
}  // namespace

void CoinShopItemRewardCollector::OnStart() {
  CoinShopItemBase::OnStart();
  if (commodity && titleLabel && !commodity->title_key.empty()) titleLabel->SetKey(commodity->title_key);
  // The row's own tap replaces the purchase.
  if (buyButton) {
    buyButton->RemoveAllListeners();
    buyButton->AddListener([this] { OnClick(); });
  }
  // Hooked once per row, because push_back would add a second handler on another OnStart and run
  // the ending twice.
  if (gift && !hookedGift_) {
    hookedGift_ = true;
    gift->onClipComplete.push_back([this](const std::string& name) { OnGiftAnimationComplete(name); });
  }
  if (eventManager && !listeningLoaded_) {
    eventManager->StartListening(GameEvent_REWARDED_VIDEO_LOADED, this,
                                 &CoinShopItemRewardCollector::OnRewardedVideoLoaded);
    listeningLoaded_ = true;
  }
  video_.adProvider = adProvider;
  video_.waitAdAnim = waitAdAnim;
  video_.placement = PLACEMENT;
  video_.onSuccess = [this] { OnVideoWatched(); };
  // A failed video frees the button that onShowing locked.
  video_.onFail = [this] { SetInteractable(true); };
  video_.onShowing = [this] { SetInteractable(false); };
  OnShow();
}

void CoinShopItemRewardCollector::SetInteractable(bool on) {
  if (buyButton) buyButton->interactable = on;
}

void CoinShopItemRewardCollector::OnShow() {
  // Drops a request left over from an earlier showing; otherwise an advert loading later would
  // reach video_ through OnRewardedVideoLoaded.
  video_.needRewarded = false;
  SetInteractable(true);
  rewardedCounter = coinShop ? coinShop->CollectorCounter() : 0;
  const int32_t n = coinShop ? coinShop->CollectorVideosNeeded() : 1;
  // The cast comes before the division, so 1 of 2 videos fills 0.5 and not 0.
  if (progressBar) progressBar->SetFill(rewardedCounter > 0 ? static_cast<float>(rewardedCounter) / n : 0.f);
  if (rays) {
    // The ray tweens are targeted at the rays object, not at this row, so they are ended by that
    // target; the turning loops without end until then.
    engine().tweens().Kill(rays);
    rays->SetActive(false);
  }
  UpdateState(true);
}

// Takes the state afresh from CoinShop; a running wait outranks a full counter. The flag is false
// for the periodic refresh, so the gift's stand clip is not restarted each time.
void CoinShopItemRewardCollector::UpdateState(bool updateSpaineAnim) {
  if (!coinShop) return;
  const double r = coinShop->CollectorWait();
  const int32_t c = coinShop->CollectorCounter();
  const int32_t n = coinShop->CollectorVideosNeeded();
  rewardedCounter = c;
  if (r > 0) {
    state = STATE::WAIT_NEXT_TIME;
    if (actionTimeLabel) actionTimeLabel->SetText(TimeUtils::DayClockText(r, engine().loc));
    if (progressBar) progressBar->SetFill(0);
  } else {
    state = c >= n ? STATE::CAN_GET_PRIZE : STATE::CAN_SHOW_REWARDED;
  }
  if (updateSpaineAnim && gift) gift->SetAnimation(0, "stand", true);
  if (actionTime) actionTime->SetActive(state == STATE::WAIT_NEXT_TIME);
  if (progressBarObj) progressBarObj->SetActive(state == STATE::CAN_SHOW_REWARDED);
  if (videoIcon) videoIcon->SetActive(state == STATE::CAN_SHOW_REWARDED);
  if (progressLabel) progressLabel->SetText(std::to_string(c) + "/" + std::to_string(n));
  if (messageBoxCoinShop) messageBoxCoinShop->ShowGiftPanel(state == STATE::CAN_GET_PRIZE);
}

// The picture follows the state and not the coin balance, as this row costs no coins. It has to
// run after UpdateState to show the current state.
void CoinShopItemRewardCollector::UpdateAvailability() {
  if (!buyButton) return;
  auto* image = buyButton->gameObject().GetComponent<eng::Image>();
  const std::string& sprite = state == STATE::WAIT_NEXT_TIME ? disabledSprite : enabledSprite;
  if (image && !sprite.empty()) image->sprite = sprite;
}

void CoinShopItemRewardCollector::OnClick() {
  eng::Log::Trace("OnClick");
  if (!coinShop || state != STATE::CAN_SHOW_REWARDED) return;
  if (messageBoxCoinShop && !messageBoxCoinShop->AcceptsPurchases()) return;
  if (analyticsManager) analyticsManager->SendEvent("gift_ads_clicked");
  video_.Request();
}

void CoinShopItemRewardCollector::OnRewardedVideoLoaded() {
  if (!video_.needRewarded) return;
  video_.OnRewardedVideoLoaded();
}

void CoinShopItemRewardCollector::OnVideoWatched() {
  // The watched video counts in this frame, so a kill during the animation keeps it.
  if (!coinShop || !coinShop->AddCollectorVideo()) {
    SetInteractable(true);
    return;
  }
  if (analyticsManager) analyticsManager->SendEvent("gift_ads_watched");
  // Stays locked through the delay, the gift clip and the final 0.7 s, while state still holds its
  // old value and would accept another tap.
  SetInteractable(false);
  const int32_t c = coinShop->CollectorCounter();
  const int32_t n = coinShop->CollectorVideosNeeded();
  engine().scheduler().After(
      COUNT_DELAY,
      [this, c, n] {
        rewardedCounter = c;
        if (progressLabel) progressLabel->SetText(std::to_string(c) + "/" + std::to_string(n));
        if (progressBar) {
          eng::Image* bar = progressBar;
          engine()
              .tweens()
              .To([bar] { return bar->fillAmount; }, [bar](float v) { bar->SetFill(v); },
                  static_cast<float>(c) / n, FILL_TIME)
              .SetTarget(this);
        }
        // Without a gift animator the ending is called directly, or the button would stay locked.
        if (gift) gift->SetTrigger("money_in");
        else OnGiftAnimationComplete("money_in");
        if (rays) {
          rays->SetActive(true);
          SetImageAlpha(rays, 0);
          rays->transform.localScale = {0, 0, 1};
          eng::GameObject* o = rays;
          auto& tw = engine().tweens();
          tw.To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; }, 1.f,
                RAYS_SHOW_TIME)
              .SetTarget(o);
          tw.FromTo([o](float a) { SetImageAlpha(o, a); }, 0.f, 0.7f, RAYS_SHOW_TIME).SetTarget(o);
          // A full turn in 20 s, added up loop after loop at a steady speed.
          tw.By([o] { return o->transform.localRotation; },
                [o](float z) { o->transform.localRotation = z; }, -360.f, RAYS_TURN_TIME)
              .SetEase(eng::EaseType::Linear)
              .SetLoops(-1, eng::LoopType::Incremental)
              .SetTarget(o);
        }
      },
      eng::TimeKind::Real, this);
}

void CoinShopItemRewardCollector::OnGiftAnimationComplete(const std::string& name) {
  // Other clips of the gift, such as stand, may report here too and must not trigger the ending.
  if (name.find("money_in") == std::string::npos) return;
  if (gift) gift->SetAnimation(0, "stand", true);
  if (rays) {
    eng::GameObject* o = rays;
    auto& tw = engine().tweens();
    tw.FromTo([o](float a) { SetImageAlpha(o, a); }, 0.7f, 0.f, 1.f).SetDelay(2).SetTarget(o);
    tw.To([o] { return o->transform.localScale.x; }, [o](float v) { o->transform.localScale = {v, v, 1}; }, 0.f, 1.f)
        .SetDelay(1)
        .SetTarget(o);
  }
  engine().scheduler().After(
      0.7,
      [this] {
        SetInteractable(true);
        // With the last needed video stored, this is where the state turns to CAN_GET_PRIZE and
        // the dialog is told to show its gift panel.
        UpdateState(true);
      },
      eng::TimeKind::Real, this);
}

void CoinShopItemRewardCollector::Update() {
  // Once the wait has run out, UpdateState changes the state and this test ends the polling.
  if (!messageBoxCoinShop || !messageBoxCoinShop->IsOpened() || state != STATE::WAIT_NEXT_TIME) return;
  updateTime += engine().time.Delta(eng::TimeKind::Real);
  if (updateTime <= REFRESH_PERIOD) return;
  UpdateState(false);
  UpdateAvailability();
  updateTime = 0;
}

void CoinShopItemRewardCollector::OnDisable() {
  CoinShopItemBase::OnDisable();
  if (eventManager && listeningLoaded_) {
    eventManager->StopListening(GameEvent_REWARDED_VIDEO_LOADED, this,
                                &CoinShopItemRewardCollector::OnRewardedVideoLoaded);
    listeningLoaded_ = false;
  }
}

void CoinShopItemRewardCollector::OnDestroy() {
  // A video still showing could call back into the destroyed row, so its callbacks are dropped,
  // unless the provider's own object was destroyed first.
  if (adProvider && video_.Showing() && !adProvider->gameObject().destroyed()) {
    adProvider->OnRewardedVideoSuccess = nullptr;
    adProvider->OnRewardedVideoFail = nullptr;
  }
  // Not covered by the base class, which ends the tweens targeted at the row.
  if (rays) engine().tweens().Kill(rays);
  CoinShopItemBase::OnDestroy();
}

}  // namespace qm
