#pragma once
// A small dialog scene for the window manager's tests: a main canvas with the
// manager and a few dialogs built the way the game builds them, with their
// services given directly (an event bus, a cursor).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/field/Cursor.h"
#include "game/ui/DialogBuilder.h"
#include "game/ui/WindowsManager.h"

namespace qm::testing_ui {

struct EventCount {
  int n = 0;
  void On() { ++n; }
};

// A dialog that remembers how it was opened.
class DialogA : public MessageBox {
 public:
  int shows = 0;
  std::optional<std::string> start;
  bool hadParams = false;
  void Show(const DialogParams* param) override {
    ++shows;
    hadParams = param != nullptr;
    start = ParamString(param, "start");
    MessageBox::Show(param);
  }
};
class DialogB : public MessageBox {};
// Derives from A: a request for A finds it only if no plain A comes first.
class DialogDerivedA : public DialogA {};
// Never built into the scene.
class DialogMissing : public MessageBox {};

class WindowsFixture : public ::testing::Test {
 protected:
  static constexpr double FRAME = 1.0 / 60;

  // Builds the scene with the two dialogs laid out as given.
  void Build(DialogLayout layoutA = {}, DialogLayout layoutB = {}) {
    engine.scenes.Register("dialogs", [this, layoutA, layoutB](eng::Scene& s) {
      auto& canvas = s.CreateObject("StandartCanvas");
      canvas.AddComponent<eng::RectTransform>().Stretch();
      canvas.AddComponent<eng::Canvas>();
      manager = &canvas.AddComponent<WindowsManager>();
      manager->Bind(&bus);
      cursor = &Cursor::CreateOn(canvas);
      DialogServices services;
      services.eventManager = &bus;
      services.cursor = cursor;
      a = &CreateDialog<DialogA>(canvas, layoutA).dialog;
      b = &CreateDialog<DialogB>(canvas, layoutB).dialog;
      a->Bind(services);
      b->Bind(services);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("dialogs"));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(FRAME);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / FRAME + 0.5)); }

  EventManager bus;
  eng::Engine engine;
  WindowsManager* manager = nullptr;
  Cursor* cursor = nullptr;
  DialogA* a = nullptr;
  DialogB* b = nullptr;
};

}  // namespace qm::testing_ui
