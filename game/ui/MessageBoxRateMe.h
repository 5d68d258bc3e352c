#pragma once
// The rate-me dialog: five stars. Four or five stars are thanked with the
// system's review flow and the game never asks again; three or fewer keep the
// dialog open with a short answer (the title and its plate fade, the stars
// gather onto the first and fade, the fifth stays) until the player closes it.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Graphic;
class Image;
class Text;
}  // namespace eng

namespace qm {

class AnalyticsManager;
class GameConfig;
class InAppReview;
class RateMeCheker;
struct ReviewInfo;

class MessageBoxRateMe : public MessageBox {
 public:
  static constexpr int STARS = 5;

  std::unique_ptr<InAppReview> reviewManager;
  std::shared_ptr<ReviewInfo> playReviewInfo;
  std::vector<eng::Button*> btns;  // star 1 first
  eng::Text* title = nullptr;
  eng::Image* titleRibbon = nullptr;  // the title's plate: it fades with the title
  eng::Text* rateText = nullptr;
  eng::Text* lowRateText = nullptr;
  eng::Image* heart1 = nullptr;
  eng::Image* heart2 = nullptr;
  std::vector<eng::Vector2> baseBtnPos;
  bool needSendAnalytics = false;
  int32_t rateStar = 0;
  AnalyticsManager* analyticsManager = nullptr;
  RateMeCheker* rateMeCheker = nullptr;
  GameConfig* config = nullptr;

  MessageBoxRateMe();
  ~MessageBoxRateMe() override;

  void Awake() override;
  void OnDestroy() override;
  void Show(const DialogParams* param) override;
  void Close(bool immediate) override;

  void Rate(int32_t stars);
  void ShowNativeRateMe();
  // Whether the low-rate answer is showing (the stars no longer take presses then).
  bool answering() const { return answering_; }

  static MessageBoxRateMe& CreateObject(eng::GameObject& windowsManagerObject);

 private:
  void OnShowRateMe();
  void OnLostFocus();
  void PlayLowRateAnswer();
  void SetAlpha(eng::Graphic* g, float a);
  bool answering_ = false;
};

}  // namespace qm
