#pragma once
// A bare scene for the main screen's components: a canvas over the screen, the
// UI system for pointer input and the game's bus, without the rest of the game.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"

namespace qm::testing {

class MainScreenParts : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Builds the scene: `build` adds the objects under test beneath the canvas.
  void Build(std::function<void(eng::GameObject& canvas)> build) {
    engine.scenes.Register("parts", [this, build](eng::Scene& s) {
      s.CreateObject("UI").AddComponent<eng::UiSystem>();
      canvasObject = &s.CreateObject("Canvas");
      canvasObject->AddComponent<eng::RectTransform>();
      canvas = &canvasObject->AddComponent<eng::Canvas>();
      canvas->useSafeArea = false;
      build(*canvasObject);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("parts"));
  }
  void SetScreen(int w, int h, eng::Rect safe) {
    eng::Screen s;
    s.width = w;
    s.height = h;
    s.safeArea = safe;
    engine.SetScreen(s);
  }
  void SetScreen(int w, int h) { SetScreen(w, h, {0, 0, float(w), float(h)}); }
  void Resized() { bus.TriggerEvent(GameEvent_SCREEN_RESIZED); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  // The centre of an object on the screen, in pixels.
  eng::Vector2 Centre(eng::GameObject& o) {
    eng::Rect r = o.GetComponent<eng::RectTransform>()->ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  void Press(eng::Vector2 px) { engine.input.PushPointer(eng::PointerPhase::Down, 0, px); }
  void Release(eng::Vector2 px) { engine.input.PushPointer(eng::PointerPhase::Up, 0, px); }

  EventManager bus;
  eng::Engine engine;
  eng::GameObject* canvasObject = nullptr;
  eng::Canvas* canvas = nullptr;
};

}  // namespace qm::testing
