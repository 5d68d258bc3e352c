#pragma once
// A button's call for attention while its dialog is open (the watch buttons of
// the wheel and the astronaut): after a second, two quick swells (to 1.05, 0.95,
// 1.05, 0.95 and back to 1, 0.2 s each), then five seconds of rest, over and
// over. It stops, back at its rest size, when the button is pressed (it has been
// noticed), locked or hidden, so a dialog that is not looked at moves nothing.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace qm {

class AttentionPulse : public eng::Component {
 public:
  static constexpr float FIRST_WAIT = 1.0f;
  static constexpr float STEP = 0.2f;
  static constexpr float REST = 5.0f;
  static constexpr float SWELLS[] = {1.05f, 0.95f, 1.05f, 0.95f, 1.0f};

  // Starts again from the beginning, at scale 1; while the button is hidden it
  // waits and starts when it shows.
  void Play();
  // Stops and puts the button back at scale 1.
  void Stop();
  bool Playing() const { return static_cast<bool>(sequence_); }

  void Awake() override;
  void OnEnable() override;
  // Rests while its dialog's canvas is off (a closed dialog), goes on when it shows.
  void Update() override;
  void OnDisable() override { Halt(); }
  void OnDestroy() override { Halt(); }

 private:
  void Begin();
  void Halt();
  eng::Sequence sequence_;
  bool wanted_ = false;
};

}  // namespace qm
