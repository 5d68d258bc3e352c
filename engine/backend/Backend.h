#pragma once
// The narrow seam between the engine and a platform: a backend pumps the
// platform's events into the engine's input and notices, draws the current
// scene and presents it. The SDL backend opens a real window; the headless one
// has none and is driven by scripts.
#include <string>

namespace eng {

class Engine;

class IBackend {
 public:
  virtual ~IBackend() = default;
  // Prepares the platform for `engine` (window, renderer, sound); false when impossible.
  virtual bool Init(Engine& engine) = 0;
  // Moves the platform's pending events into the engine; false when the player closed the window.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Draws the current scene and presents the frame.
  virtual void Render(Engine& engine) = 0;
  // Writes the last presented picture as PNG; false (with a log line) when there is none.
  virtual bool Screenshot(Engine& engine, const std::string& file) = 0;
  virtual bool HasWindow() const = 0;
  // Seconds the frame loop should wait before the next frame (pacing); 0 for none.
  virtual double FrameWait(double frameSeconds) { (void)frameSeconds; return 0; }
  virtual void Shutdown(Engine& engine) { (void)engine; }
};

}  // namespace eng
