#pragma once
// One flying currency icon (a pooled object on the effects canvas). DoFly
// sends it from one screen point to another along a curve bent towards a
// random point near the screen's centre, in 1 to 2 seconds; then it grows to
// twice its size and fades out, and the end callback runs once, 2 to 3 seconds
// after the start.
//
// Screen points are pixels with the origin at the bottom-left, y up (as the
// field view hands out cell positions). On a canvas the icon's rect is placed
// by its anchored position from the canvas's bottom-left corner.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Image;
}

namespace qm {

class CurrencyFlyFX : public eng::Component {
 public:
  static constexpr const char* RANDOM_STREAM = "currency_fly";
  static constexpr float MIN_FLIGHT = 1, MAX_FLIGHT = 2;
  static constexpr float GROW_TIME = 1, GROW_SCALE = 2;
  static constexpr float FADE_DELAY = 0.5f, FADE_TIME = 0.5f;

  std::vector<eng::Image*> m_images;  // found once, on the first flight
  int32_t m_callbackCounter = 0;
  std::function<void()> m_endCallback;

  void DoFly(eng::Vector2 from, eng::Vector2 to, std::function<void()> endCallback);
  // The flight time of the current (or last) flight, and its bend point.
  float flightTime() const { return flight_; }
  eng::Vector2 bendPoint() const { return bend_; }

  // Where the icon is, as a screen point.
  eng::Vector2 ScreenPosition() const;
  void SetScreenPosition(eng::Vector2 px);

  void OnDisable() override;
  void OnDestroy() override;

  // A point of the screen's centre area: centre + (u * w / 2, v * w / 2) for a
  // uniformly random (u, v) inside the unit circle, w the screen width.
  static eng::Vector2 RandomAroundCentre(int screenWidth, int screenHeight);

 private:
  void Finish();
  void KillFlight();
  bool collected_ = false;
  float flight_ = 0;
  eng::Vector2 bend_;
};

}  // namespace qm
