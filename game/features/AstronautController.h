#pragma once
// The astronaut bonus's schedule: once both element lines have reached index 4
// an astronaut crosses the top of the screen now and then; a tap on it
// (btnAstronaut) offers its bonus. The wait before each flight is drawn from
// the stream "astronaut", in minutes by occasion:
//
//   occasion                        level <= 10     level > 10
//   loading, lines at 4 or more     0.5 to 1        1 to 4
//   the lines reach 4 while playing 0.5 to 1.5      0.5 to 1.5
//   crossed untouched               0.5 to 1        2 to 3
//   bonus taken                     0.5 to 1        1 to 3
//   bonus skipped (close, back)     0.5 to 1        2 to 4
//
// A flight that falls due while a dialog is open waits a second and tries again;
// none starts while the bonus has no prize to offer. Nothing is saved: every
// start schedules afresh.
#include <functional>

#include "engine/core/Object.h"

namespace eng {
class Button;
}

namespace qm {

class AstronautFlyer;
class ElementDataManager;
class EventManager;
class ExperienceManager;
class GameConfig;
class GameManager;
class WindowsManager;

class AstronautController : public eng::Component {
 public:
  static constexpr const char* RANDOM_STREAM = "astronaut";

  AstronautFlyer* flyer = nullptr;
  eng::Button* btnAstronaut = nullptr;
  EventManager* eventManager = nullptr;
  GameManager* gameManager = nullptr;
  ElementDataManager* elementDataManager = nullptr;
  ExperienceManager* experienceManager = nullptr;
  WindowsManager* windowsManager = nullptr;
  GameConfig* config = nullptr;
  // Whether the bonus has a prize to offer (by default: it has).
  std::function<bool()> hasPrizes;

  float m_timeToNextFly = 0;  // seconds; 0: nothing scheduled
  bool m_isAstronautFlying = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Schedules the next flight `min` to `max` minutes on (see the table above).
  void SetTimeToNextFly(float minMinutes, float maxMinutes, bool earlyRule);
  // Builds the controller, the flyer with its astronaut "btnAstronaut" and the two
  // targets beneath `screen`, an object that covers the whole screen.
  static AstronautController& CreateObject(eng::GameObject& screen);
  void Launch();
  void OnClickButton();

 private:
  void OnLoadingCompleted();
  void OnNewElementUnlocked();
  void OnDialogClosed();
  void OnReachEnd();
  bool BothLinesAtFour() const;
  bool Enabled() const;
};

}  // namespace qm
