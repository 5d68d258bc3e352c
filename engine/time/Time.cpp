/*
 * Steps both frame clocks, counting a negative or non-finite delta as 0; a pause stops game time
 * but not real time.
 */
#include "engine/time/Time.h"

#include <cmath>

namespace eng {

void FrameClock::Advance(double realDelta) {
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  if (realDelta > kMaxDelta) realDelta = kMaxDelta;
  unscaledDelta_ = realDelta;
  realTime_ += realDelta;
  deltaTime_ = paused_ ? 0.0 : realDelta * timeScale_;
  gameTime_ += deltaTime_;
  ++frameCount_;
}

}  // namespace eng
