#pragma once
// The desktop advert provider. It stands in for an advert network: an advert
// loads after a short delay (raising REWARDED_VIDEO_LOADED through the front),
// and plays as a full-screen in-game overlay with a countdown. A rewarded advert
// pays when its countdown ends; closing it early is a failure (no reward). An
// interstitial plays the same way without a reward. Its mode says how the
// pretend network behaves: every advert loads and plays (Ready), none ever loads
// (None), or adverts load and then fail when shown (Fail).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/services/AdProvider.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class FakeAdProvider : public AdProvider {
 public:
  enum class Mode { Ready, None, Fail };
  static constexpr const char* NETWORK_NAME = "DesktopTestAds";
  static constexpr int32_t ERROR_NO_FILL = 204;
  static constexpr int32_t ERROR_DISPLAY = -5001;

  FakeAdProvider();
  ~FakeAdProvider() override;

  // Builds the overlay (unless the scene gave one).
  void Awake() override;
  // The interstitial pause and the countdown of the advert on screen (real time).
  void Update() override;
  void OnDestroy() override;

  // Real seconds an advert takes to load, and the length of every advert.
  float loadDelay = 0.5f;
  float videoSeconds = 5.f;

  // The overlay an advert plays in: hidden while none plays.
  eng::GameObject* overlay = nullptr;
  eng::Text* titleLabel = nullptr;
  eng::Text* countdownLabel = nullptr;
  eng::Button* btnCloseAd = nullptr;

  // From now on. Leaving None (re)starts loading at once; entering it drops loaded adverts.
  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  // "ready", "none", "fail".
  static std::optional<Mode> ModeFromName(std::string_view name);
  static std::string_view ModeName(Mode mode);

  bool IsShowing() const { return showing_ != nullptr; }
  bool IsShowingRewarded() const;
  // Seconds left of the advert on screen (0 when none plays).
  double ShowingTimeLeft() const { return showing_ ? left_ : 0; }
  // The player's close button: ends the advert before its end, without reward.
  void CloseAdvert();

 protected:
  void InitializeNetwork(std::function<void()> done) override;
  IAdUnit* RewardedUnit() override;
  IAdUnit* InterstitialUnit() override;
  std::string NetworkName() const override { return NETWORK_NAME; }

 private:
  class Unit;
  friend class Unit;
  void BuildOverlay();
  // False when another advert is on screen.
  bool StartShowing(Unit& unit);
  void FinishShowing(bool completed);
  void RefreshCountdown();

  std::unique_ptr<Unit> rewarded_;
  std::unique_ptr<Unit> interstitial_;
  Unit* showing_ = nullptr;
  double left_ = 0;
  Mode mode_ = Mode::Ready;
};

}  // namespace qm
