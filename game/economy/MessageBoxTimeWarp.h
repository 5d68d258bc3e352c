#pragma once
// The time-warp dialog, queued on START_TIME_WARP: the clock of the warped
// hours runs down to 00:00:00 while both crystal amounts count up to what the
// warp pays (the boosted income of those hours); then "collect" can be pressed.
// However the dialog closes, it pays both full rewards once.
#include "engine/tween/Tween.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qm {

class BoostManager;
class ResourceManager;

class MessageBoxTimeWarp : public MessageBox {
 public:
  static constexpr const char* COLLECT_KEY = "collect";

  // --- Designer-set.
  eng::Text* lifeCrystalsLabel = nullptr;
  eng::Text* inanimateCrystalsLabel = nullptr;
  eng::Text* buttonLabel = nullptr;
  eng::Button* collectButton = nullptr;
  float animationTime = 2.5f;

  // --- This showing.
  double lifeCrystalsReward = 0;
  double inanimateCrystalsReward = 0;
  double lifeCrystalsShown = 0;
  double inanimateCrystalsShown = 0;
  double timer = 0;       // seconds of the warp still on the clock
  double timeSpan = 0;    // seconds of the whole warp
  bool animationEnded = false;

  BoostManager* boostManager = nullptr;
  ResourceManager* resourceManager = nullptr;

  bool paid() const { return paid_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  static MessageBoxTimeWarp& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnStartTimeWarp();
  void OnAnimationEnded();
  void RefreshTexts();
  bool paid_ = true;
  eng::Tween tween_;
};

}  // namespace qm
