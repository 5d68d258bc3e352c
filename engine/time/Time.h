#pragma once
// The two frame clocks: game time (scaled, pausable) and real time. One Advance
// per frame; the frame delta is clamped so a hitch never runs a burst of simulation.
namespace eng {

enum class TimeKind { Game, Real };

class FrameClock {
 public:
  static constexpr double kMaxDelta = 0.25;

  // Moves both clocks by one frame of `realDelta` seconds (clamped to [0, kMaxDelta]).
  void Advance(double realDelta);

  double GameTime() const { return gameTime_; }
  double RealTime() const { return realTime_; }
  // Scaled game delta of the last frame (0 while paused or at time scale 0).
  double DeltaTime() const { return deltaTime_; }
  // Unscaled real delta of the last frame.
  double UnscaledDeltaTime() const { return unscaledDelta_; }
  double Delta(TimeKind kind) const { return kind == TimeKind::Game ? deltaTime_ : unscaledDelta_; }
  double Now(TimeKind kind) const { return kind == TimeKind::Game ? gameTime_ : realTime_; }
  long FrameCount() const { return frameCount_; }

  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }

 private:
  double gameTime_ = 0;
  double realTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDelta_ = 0;
  double timeScale_ = 1;
  bool paused_ = false;
  long frameCount_ = 0;
};

}  // namespace eng
