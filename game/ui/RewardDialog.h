#pragma once
// The base of every "close and pay" dialog: a dialog that shows a reward and
// pays it exactly once per showing, whichever way the player leaves it: its
// take button, the close button, the background, the back key, or a rewarded
// video that multiplies the reward. It also runs the dialog's optional "watch"
// button through a RewardedVideoRequest.
//
// Paying is safe against a crash or a kill by design: the reward is paid in the
// very frame it is decided (the press, the video's success callback, the close),
// before any animation starts, so the save of that frame already holds it; the
// disappear animation and any flying icons only show what was paid. Never pay
// from an animation's end, a delayed call or a tween completion.
//
// How a new dialog uses it (the level-up dialog is a whole example):
//
//   class MessageBoxVipCoins : public RewardDialog {
//    public:
//     eng::Button* btnTake = nullptr;
//     eng::Button* btnX2 = nullptr;
//     WaitAdAnim* waitAdAnim = nullptr;
//     void Awake() override {
//       RewardDialog::Awake();                     // first; then the buttons:
//       btnTake->AddListener([this] { TakeReward(RewardWay::Plain); });
//       btnX2->AddListener([this] { RequestVideo(); });
//       SetUpVideo(adProvider, waitAdAnim, Placements::REW_VIP_COINS);  // only with a watch button
//     }
//     void Show(const DialogParams* p) override {
//       amount = ...;                              // decide what this showing pays
//       BeginShowing();                            // a fresh showing: nothing paid yet
//       MessageBox::Show(p);
//       ListenForVideos();                         // only with a watch button
//     }
//    protected:
//     void PayReward(RewardWay way) override {     // the one place that pays
//       coinsManager->AddValue(amount * (way == RewardWay::Video ? boostManager->AdWatchMultiplier() : 1));
//     }
//     void AfterFirstClose() override { ... }      // optional: raise "it closed"
//   };
//
// The base already routes OnClickClose (close button, background) to the plain
// take and makes Close pay the plain reward when nothing was paid yet, so the
// back key pays too. While a video plays over the dialog a non-immediate Close
// is refused. A showing with nothing to pay calls MarkPaid() before closing.
//
// What a showing pays in coins or crystals flies from the button that took it
// to the header's counter: PayReward calls FlyToCounter for each amount right
// after paying it, and the counter counts it in when the icons land.
#include <optional>

#include "game/services/AdProviderRequest.h"
#include "game/ui/FXManager.h"
#include "game/ui/MessageBox.h"

namespace qm {

class AdProvider;
class WaitAdAnim;

// How the player took the reward of a showing.
enum class RewardWay {
  Plain,  // the take button, the close button, the background, the back key
  Video,  // a rewarded video watched to its end
  Offer,  // the dialog's own paid offer (for example a coin for three times the amount)
};

class RewardDialog : public MessageBox {
 public:
  // This showing's reward has been paid.
  bool paid() const { return paid_; }
  // A video was asked for while none was loaded.
  bool needRewarded() const { return video_.needRewarded; }
  // A press that decides the reward counts: open, not closing, not yet paid, no video over the dialog.
  bool Usable() const { return IsOpened() && !IsClosing() && !paid_ && !video_.Showing(); }

  void OnDestroy() override;
  // Pays the plain reward unless this showing paid already (so every way out pays);
  // refused, unless immediate, while a video plays over the dialog.
  void Close(bool immediate) override;
  // The close button and the background take the plain reward.
  void OnClickClose() override;

  // Pays `way` and closes, when the press counts (Usable). Returns whether it paid.
  bool TakeReward(RewardWay way);
  // The watch button: shows a loaded video or waits for one (needs SetUpVideo).
  void RequestVideo();

 protected:
  // Pays this showing's reward, taken `way`. Called once per showing, in the
  // frame the player decided; everything it pays must be written at once.
  virtual void PayReward(RewardWay way) = 0;
  // The dialog's offers are usable again (true) or locked while a video shows (false).
  virtual void SetOffersInteractable(bool on) { (void)on; }
  // The usual pair of offers, a coin price and a watch button, with the close
  // button: all usable (the watch button not while it waits for a video) or all
  // locked, the close button hidden. Any of the buttons may be missing. A watch
  // button with an AttentionPulse pulses exactly while it can be pressed.
  void SetOfferButtons(bool on, eng::Button* coinOffer, eng::Button* watch, const WaitAdAnim* waitAdAnim);
  // A rewarded video has loaded while the dialog is open (before a waiting request runs).
  virtual void OnVideoLoadedWhileOpen() {}
  // Runs once per showing, after the base close has begun.
  virtual void AfterFirstClose() {}
  // The object a reward taken `way` flies from: the dialog's panel unless the
  // dialog names the button of that way.
  virtual eng::GameObject* RewardOrigin(RewardWay way) const;

  // From PayReward, after paying `amount` of `currency`: it flies from this
  // payment's origin to its counter (only while the dialog is open; a payment
  // owed from an earlier run just lands on the balance).
  void FlyToCounter(FXManager::eCurrencyType currency, double amount);

  // Prepares the watch button's request; the success pays RewardWay::Video and closes.
  void SetUpVideo(AdProvider* adProvider, WaitAdAnim* waitAdAnim, Placements placement);
  // Call in Show before MessageBox::Show: a new showing, nothing paid.
  void BeginShowing();
  // Call in Show after MessageBox::Show when the dialog has a watch button.
  void ListenForVideos();
  // Nothing is owed for this showing (an empty showing that closes at once).
  void MarkPaid() { paid_ = true; }
  bool VideoShowing() const { return video_.Showing(); }

 private:
  void OnRewardedVideoLoaded();
  void StopListeningForVideos();

  // Pays `way` now, flying its amounts from that way's origin.
  void Pay(RewardWay way);

  RewardedVideoRequest video_;
  FXManager* fx_ = nullptr;
  bool flying_ = false;                  // PayReward runs inside an open dialog
  std::optional<eng::Vector2> flyFrom_;  // where its amounts fly from
  bool paid_ = false;
  bool listeningLoaded_ = false;
};

}  // namespace qm
