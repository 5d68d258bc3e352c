#pragma once
// The narrow seam between the engine and a platform: a backend pumps the
// platform's events into the engine's input and notices, draws the current
// scene and presents it. The SDL backend opens a real window; the headless one
// has none and is driven by scripts.
#include <string>
#include <vector>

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
  // Tells the player `text` in a box of the system, outside the game's own screens
  // (the game cannot start, or is about to lose progress), and waits for one of
  // `buttons` (an OK button when empty). Returns the index of the button pressed,
  // or -1 when no box can be shown (headless, or the system refused).
  virtual int ShowMessage(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    (void)title;
    (void)text;
    (void)buttons;
    return -1;
  }
};

}  // namespace eng
