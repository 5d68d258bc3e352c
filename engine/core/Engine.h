#pragma once
// The engine context: clocks, scheduler, tweens, scenes, input, screen and the
// outside services (wall clock, preference store, localisation, designer data,
// sound, haptics). Every component reaches it through its scene; nothing in the
// engine is a global. One Frame() call runs one frame in a fixed order.
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/data/DataAssets.h"
#include "engine/input/Input.h"
#include "engine/loc/Localization.h"
#include "engine/platform/SystemLinks.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/DrawList.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"

namespace eng {

class Scheduler;
class TweenManager;
class Camera;
class IAudioDevice;
class IHaptics;
class IPlatformServices;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FrameClock time;
  Input input;
  Screen screen;
  Localization loc;
  DataAssets data;
  SceneManager scenes{this};

  Scheduler& scheduler() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }

  // Outside services; the application sets them before the first scene loads.
  IWallClock* wallClock = nullptr;
  IPreferenceStore* prefs = nullptr;
  IAudioDevice* audio = nullptr;   // may stay empty: no sound
  IHaptics* haptics = nullptr;     // may stay empty: no haptics
  // Addresses and store links opened in the system, and the review flow.
  SystemLinks links;
  // The folder that holds the player's data (screenshots go there too).
  std::string dataDir = ".";

  // What is drawn over the world every frame (the UI layer adds its drawer here).
  OverlayDrawers overlays;
  // Captures the screen to a PNG file; set by a backend with a window (empty
  // headless). The picture is of the frame being drawn; false when impossible.
  std::function<bool(const std::string& file)> captureScreen;

  // The camera that draws the world and maps pointer input (first live one found).
  Camera* MainCamera();

  // One frame of `realDelta` seconds (clamped by the clock): input, scene
  // update, timers, tweens, late update, destruction, preference commit, and a
  // pending scene change.
  void Frame(double realDelta);

  // How often the frame writes of the preference store are committed. Zero:
  // at the end of every frame that ran (the window). Headless runs set a pace
  // in real time, 1/60 s, and `realNow` (seconds of a steady clock): a frame
  // commits only when that much real time has passed since the last commit, so
  // a SIGKILL loses at most the last 1/60 s of real time while a fast-forwarded
  // hour commits a few dozen times. Focus loss, going to the background and
  // quitting still commit at once; CommitNow() is for the driver's own stops.
  double commitInterval = 0;
  std::function<double()> realNow;
  void CommitNow();

  // Screen changes reported by the backend; the handler lets the game raise its event.
  void SetScreen(const Screen& s);
  std::function<void()> onScreenChanged;

  // Called before a scene is destroyed, so services can drop what refers to it.
  void OnSceneUnloading(Scene& scene);

  // Application notices from the backend, sent to every component. Losing focus,
  // going to the background and quitting commit the preference store at once.
  void NotifyFocus(bool hasFocus);
  void NotifyPause(bool paused);
  void NotifyQuit();
  bool quitRequested = false;
  int exitStatus = 0;
  void RequestQuit(int status = 0) {
    quitRequested = true;
    if (status != 0) exitStatus = status;
  }
  // Stops the run with `status` because of `reason`, a sentence for the player (the
  // window shows it before closing, headless runs print it on standard error). The
  // first reason given is kept.
  std::string failure;
  void Fail(std::string reason, int status = 1) {
    if (failure.empty()) failure = std::move(reason);
    RequestQuit(status);
  }

 private:
  void EndFrameCommit();
  double lastCommit_ = 0;
  bool committedOnce_ = false;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  Camera* cameraCache_ = nullptr;
};

}  // namespace eng
