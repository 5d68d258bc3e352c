/*
 * Simulates an advert network with two units, rewarded and interstitial, that share one overlay
 * and one countdown. A unit goes from Idle through Loading to Ready on a scheduler timer, and
 * Show() returns it to Idle before asking the provider for the screen. The provider remembers the
 * showing unit in showing_, counts left_ down in Update(), and ends the advert through
 * FinishShowing(), whether it ran out or was closed. The unit then reports the outcome to its
 * listener. InitializeNetwork() must run before the units exist.
 */
#include "game/services/FakeAdProvider.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameConfig.h"
#include "game/services/InterstitialAdImpl.h"
#include "game/services/RewardAdImpl.h"

namespace qm {

namespace {
constexpr const char* kTag = "FAKE ADS: ";
constexpr int kOverlaySortingOrder = 30000;  // over every dialog
}  // namespace

// One pretend advert format: loads after the provider's delay and plays in its overlay.
class FakeAdProvider::Unit final : public IAdUnit {
 public:
  Unit(FakeAdProvider& owner, bool rewarded) : owner_(owner), rewarded_(rewarded) {}
  ~Unit() override { CancelLoad(); }

  void SetListener(Listener listener) override { listener_ = std::move(listener); }

  void Load() override {
    // A second call while loading or ready is ignored, so a unit has at most one timer pending.
    if (state_ != State::Idle) return;
    state_ = State::Loading;
    eng::Scheduler& scheduler = owner_.engine().scheduler();
    load_ = scheduler.After(owner_.loadDelay, [this] {
      // Cleared before any listener runs: a listener that calls Load() again stores a new handle,
      // which clearing later would lose.
      load_ = {};
      // The mode is read when the delay ends, not when it starts, so switching to None during a
      // load makes that load fail with no fill.
      if (owner_.mode_ == Mode::None) {
        // Back to Idle before the report, otherwise a Load() made from loadFailed would be
        // ignored.
        state_ = State::Idle;
        if (listener_.loadFailed) listener_.loadFailed({ERROR_NO_FILL, "No fill", 0, ""});
        return;
      }
      state_ = State::Ready;
      if (listener_.loaded) listener_.loaded(Info(""));
    }, eng::TimeKind::Real, this);
  }

  bool IsReady() const override { return state_ == State::Ready; }

  void Show(std::string_view placement) override {
    // Stored before the checks because Fail() and, later, Finished() report this placement.
    placement_ = std::string(placement);
    if (state_ != State::Ready) {
      Fail("no advert is loaded");
      return;
    }
    // One load serves one Show(): the advert is used up even if playing fails below, and a
    // listener may call Load() straight away.
    state_ = State::Idle;
    if (owner_.mode_ == Mode::Fail) {
      Fail("the advert failed to play");
      return;
    }
    if (!owner_.StartShowing(*this)) {
      Fail("another advert is on screen");
      return;
    }
    if (listener_.displayed) listener_.displayed(Info(placement_));
    // A desktop advert earns nothing; its revenue is not known.
    AdInfo paid = Info(placement_);
    paid.revenuePrecision = "undefined";
    if (listener_.revenuePaid) listener_.revenuePaid(paid);
  }

  // The advert left the screen: played to its end (`completed`) or closed early.
  void Finished(bool completed) {
    // The reward is reported before hidden, so a listener knows the outcome when the advert goes
    // away. An advert closed early reports hidden alone.
    if (completed && rewarded_ && listener_.rewardReceived) listener_.rewardReceived(Info(placement_));
    if (listener_.hidden) listener_.hidden(Info(placement_));
  }

  // Entering the None mode: a loaded advert is dropped.
  void Drop() {
    // A load in progress is left alone; its timer still fires and reports the failure itself.
    if (state_ == State::Ready) state_ = State::Idle;
  }
  bool Loading() const { return state_ == State::Loading; }
  bool rewarded() const { return rewarded_; }

  // Drops the pending timer, whose callback holds this unit, and makes a loading unit Idle so that
  // it can load again. A Ready unit keeps its advert.
  void CancelLoad() {
    if (load_) owner_.engine().scheduler().Cancel(load_);
    load_ = {};
    if (state_ == State::Loading) state_ = State::Idle;
  }

 private:
  enum class State { Idle, Loading, Ready };

  AdInfo Info(const std::string& placement) const {
    AdInfo i;
    i.networkName = NETWORK_NAME;
    i.placement = placement;
    i.adFormat = rewarded_ ? "REWARDED" : "INTER";
    if (owner_.gameConfig)
      i.adUnitIdentifier = rewarded_ ? owner_.gameConfig->rewardedAdUnitId_And : owner_.gameConfig->interstitialAdUnitId_And;
    return i;
  }

  void Fail(const std::string& why) {
    eng::Log::Trace(std::string(kTag) + (rewarded_ ? "rewarded: " : "interstitial: ") + why);
    if (listener_.displayFailed) listener_.displayFailed({ERROR_DISPLAY, why, 0, why}, Info(placement_));
  }

  FakeAdProvider& owner_;
  bool rewarded_;
  Listener listener_;
  State state_ = State::Idle;
  eng::TimerHandle load_;
  std::string placement_;
};

FakeAdProvider::FakeAdProvider() = default;
FakeAdProvider::~FakeAdProvider() = default;

std::optional<FakeAdProvider::Mode> FakeAdProvider::ModeFromName(std::string_view name) {
  if (name == "ready") return Mode::Ready;
  if (name == "none") return Mode::None;
  if (name == "fail") return Mode::Fail;
  return std::nullopt;
}

std::string_view FakeAdProvider::ModeName(Mode mode) {
  switch (mode) {
    case Mode::Ready: return "ready";
    case Mode::None: return "none";
    case Mode::Fail: return "fail";
  }
  return "";
}

void FakeAdProvider::Awake() {
  // An overlay given by the scene is kept with whatever labels and button were set on it, which is
  // why their uses check for null.
  if (!overlay) BuildOverlay();
  if (overlay) overlay->SetActive(false);
  if (btnCloseAd) btnCloseAd->AddListener([this] { CloseAdvert(); });
}

void FakeAdProvider::OnDestroy() {
  // The formats go first: they hold the units' listeners.
  AdProvider::OnDestroy();
  // Cancelling here empties the timer handles, so the units' destructors, which also call
  // CancelLoad(), no longer need to reach the engine's scheduler.
  if (rewarded_) rewarded_->CancelLoad();
  if (interstitial_) interstitial_->CancelLoad();
}

void FakeAdProvider::BuildOverlay() {
  auto& root = gameObject().CreateChild("AdOverlay");
  auto& canvas = root.AddComponent<eng::Canvas>();
  canvas.sortingOrder = kOverlaySortingOrder;
  canvas.useSafeArea = false;
  root.AddComponent<eng::RectTransform>().Stretch();
  overlay = &root;

  auto& bkgObject = root.CreateChild("bkg");
  bkgObject.AddComponent<eng::RectTransform>().Stretch();
  auto& bkg = bkgObject.AddComponent<eng::Image>();
  bkg.color = {0.05f, 0.05f, 0.12f, 0.96f};  // takes every touch under the advert

  auto& titleObject = root.CreateChild("title");
  titleObject.AddComponent<eng::RectTransform>().SetAnchoredBox({0.5f, 0.6f}, {640, 120});
  titleLabel = &titleObject.AddComponent<eng::Text>();
  titleLabel->fontSize = 56;
  titleLabel->bold = true;
  titleLabel->color = {1, 1, 1, 1};

  auto& countObject = root.CreateChild("countdown");
  countObject.AddComponent<eng::RectTransform>().SetAnchoredBox({0.5f, 0.45f}, {400, 160});
  countdownLabel = &countObject.AddComponent<eng::Text>();
  countdownLabel->fontSize = 96;
  countdownLabel->color = {1, 0.85f, 0.3f, 1};

  auto& closeObject = root.CreateChild("btnCloseAd");
  closeObject.AddComponent<eng::RectTransform>().SetAnchoredBox({1, 1}, {96, 96}, {-72, -72});
  auto& closeImage = closeObject.AddComponent<eng::Image>();
  closeImage.color = {1, 1, 1, 0.25f};
  btnCloseAd = &closeObject.AddComponent<eng::Button>();
  auto& crossObject = closeObject.CreateChild("label");
  crossObject.AddComponent<eng::RectTransform>().Stretch();
  auto& cross = crossObject.AddComponent<eng::Text>();
  cross.SetText("X");
  cross.fontSize = 48;
}

void FakeAdProvider::InitializeNetwork(std::function<void()> done) {
  eng::Log::Trace(std::string(kTag) + "mode " + std::string(ModeName(mode_)) + ", rewarded unit " +
                  RedactedSetting(gameConfig ? gameConfig->rewardedAdUnitId_And : "") + ", interstitial unit " +
                  RedactedSetting(gameConfig ? gameConfig->interstitialAdUnitId_And : ""));
  // The units are made before done() runs, so RewardedUnit() and InterstitialUnit() return them
  // from then on. A repeated call keeps the existing units and their state.
  if (!rewarded_) rewarded_ = std::make_unique<Unit>(*this, true);
  if (!interstitial_) interstitial_ = std::make_unique<Unit>(*this, false);
  done();
}

IAdUnit* FakeAdProvider::RewardedUnit() { return rewarded_.get(); }
IAdUnit* FakeAdProvider::InterstitialUnit() { return interstitial_.get(); }

void FakeAdProvider::SetMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::None) {
    if (rewarded_) rewarded_->Drop();
    if (interstitial_) interstitial_->Drop();
    return;
  }
  // Leaving None: the adverts load now instead of after their retry pause.
  if (rewardImpl_ && !rewardImpl_->IsReady() && !rewarded_->Loading()) rewardImpl_->LoadNow();
  // A ready or loading advert is left as it is, so setting the same mode twice does not start a
  // second load.
  if (interstitialImpl_ && !interstitialImpl_->IsReady() && !interstitial_->Loading()) interstitialImpl_->LoadNow();
}

bool FakeAdProvider::IsShowingRewarded() const { return showing_ && showing_->rewarded(); }

bool FakeAdProvider::StartShowing(Unit& unit) {
  // Both units share the overlay, so a second advert is refused instead of replacing the one
  // playing.
  if (showing_) return false;
  showing_ = &unit;
  // A negative length counts as 0, and such an advert ends at the next Update().
  left_ = std::max(0.f, videoSeconds);
  if (overlay) overlay->SetActive(true);
  if (titleLabel) titleLabel->SetText(unit.rewarded() ? "Rewarded advert" : "Advert");
  RefreshCountdown();
  return true;
}

void FakeAdProvider::RefreshCountdown() {
  // Rounding up shows 5 for 4.98 and 1 for 0.2, so 0 appears only when the time is up; the clamp
  // hides a last step below zero.
  if (countdownLabel) countdownLabel->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, left_)))));
}

void FakeAdProvider::FinishShowing(bool completed) {
  Unit* unit = showing_;
  if (!unit) return;
  // Cleared before the unit reports, so a listener can show another advert from its hidden
  // callback without being refused.
  showing_ = nullptr;
  left_ = 0;
  if (overlay) overlay->SetActive(false);
  unit->Finished(completed);
}

void FakeAdProvider::CloseAdvert() { FinishShowing(false); }

void FakeAdProvider::Update() {
  AdProvider::Update();
  if (!showing_) return;
  // Unscaled time keeps the countdown running at real speed whatever the game's time scale.
  left_ -= engine().time.UnscaledDeltaTime();
  RefreshCountdown();
  if (left_ <= 0) FinishShowing(true);
}

}  // namespace qm
