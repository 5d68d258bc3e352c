#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/field/Drag.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/ProgramAnimation.h"
#include "tests/game/ui/window_manager_fixture.h"

namespace qm::testing_ui {
namespace {

class WindowsManagerQueue : public WindowsFixture {
 protected:
  void SetUp() override {
    bus.StartListening(GameEvent_DIALOG_CLOSED, &closed, &EventCount::On);
    Build();
  }
  void TearDown() override { Drag::draggedItem = nullptr; }
  EventCount closed;
};

TEST_F(WindowsManagerQueue, TwoRequestsInOneFrameOpenOneAfterTheOther) {
  manager->Show<DialogA>();
  manager->Show<DialogB>();
  // Nothing opens while the requests are made.
  EXPECT_FALSE(a->IsOpened());
  EXPECT_EQ(manager->QueueClassNames(), (std::vector<std::string>{"DialogA", "DialogB"}));
  Frames(1);
  EXPECT_TRUE(a->IsOpened());
  EXPECT_FALSE(b->IsOpened());
  EXPECT_EQ(manager->Amount, 2);
  EXPECT_EQ(manager->TopWindowName(), "DialogA");

  a->Close(false);
  ASSERT_TRUE(a->IsClosing());
  int frames = 0;
  while (a->IsOpened() && frames < 120) {
    Frames(1);
    ++frames;
    // The second dialog never opens while the first is still closing, nor in
    // the frame its close completed.
    EXPECT_FALSE(b->IsOpened()) << "frame " << frames;
  }
  ASSERT_FALSE(a->IsOpened());
  EXPECT_GT(frames, 1) << "the close should have waited for its animation";
  EXPECT_EQ(closed.n, 1);
  Frames(1);
  EXPECT_TRUE(b->IsOpened());
  EXPECT_EQ(manager->QueueClassNames(), (std::vector<std::string>{"DialogB"}));
}

// Closes a dialog at once from early in a frame, as a click does from the input
// step before the scene updates.
struct EarlyCloser : eng::Component {
  MessageBox* target = nullptr;
  int ExecutionOrder() const override { return -10000; }
  void Update() override {
    if (target) target->Close(true);
    target = nullptr;
  }
};

TEST_F(WindowsManagerQueue, NextDialogWaitsForTheFrameAfterAnImmediateClose) {
  auto& closer = engine.scenes.Current()->CreateObject("closer").AddComponent<EarlyCloser>();
  manager->Show<DialogA>();
  manager->Show<DialogB>();
  Frames(1);
  ASSERT_TRUE(a->IsOpened());
  closer.target = a;
  Frames(1);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_FALSE(b->IsOpened());
  Frames(1);
  EXPECT_TRUE(b->IsOpened());
}

TEST_F(WindowsManagerQueue, SecondRequestOfAQueuedClassIsDroppedWithItsTraceLine) {
  eng::LogCapture log;
  manager->Show<DialogA>(DialogParams{{"start", std::string("player")}});
  manager->Show<DialogA>(DialogParams{{"start", std::string("auto")}});
  EXPECT_TRUE(log.Contains("WINDOWS MANAGER: dialog DialogA is in Queue!!!"));
  EXPECT_EQ(manager->Queue().size(), 1u);
  Frames(1);
  ASSERT_TRUE(a->IsOpened());
  EXPECT_EQ(a->start, "player");  // the first request's arguments, not merged

  // While open it is still in the queue: dropped again, by the dialog queueing itself too.
  log.Clear();
  manager->Show(*a);
  EXPECT_EQ(log.Count("is in Queue!!!"), 1);
  EXPECT_EQ(manager->Queue().size(), 1u);

  // Once closed, a new request opens it again, without arguments this time.
  a->Close(true);
  manager->Show<DialogA>();
  Frames(2);
  EXPECT_TRUE(a->IsOpened());
  EXPECT_EQ(a->shows, 2);
  EXPECT_FALSE(a->hadParams);
  // A text argument written as a literal reads the same as a string.
  a->Close(true);
  manager->Show<DialogA>(DialogParams{{"start", "auto"}});
  Frames(2);
  EXPECT_EQ(a->start, "auto");
}

TEST_F(WindowsManagerQueue, RequestForAClassWithoutADialogIsLoggedAndDropped) {
  eng::LogCapture log;
  manager->Show<DialogMissing>();
  EXPECT_TRUE(log.Contains("WINDOWS MANAGER: dialog is not found! DialogMissing"));
  EXPECT_TRUE(manager->Queue().empty());
}

// A press on a field object that handles the pointer.
struct PressTarget : eng::Component, eng::IPointerHandler {};

struct TouchCase {
  const char* name;
  bool useDrag;  // the field's dragged item, or a press through the engine's input
};

class WindowsManagerTouch : public WindowsManagerQueue, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(WindowsManagerTouch, NothingOpensWhileTheFieldIsTouched) {
  auto& piece = engine.scenes.Current()->CreateObject("piece");
  piece.transform.localPosition = {200, 300, 0};
  piece.AddComponent<eng::Collider2D>().size = {40, 40};
  piece.AddComponent<PressTarget>();
  auto& drag = piece.AddComponent<Drag>();
  auto touch = [&] {
    if (GetParam().useDrag) Drag::draggedItem = &drag;
    else engine.input.PushPointer(eng::PointerPhase::Down, 0, {200, 300});  // no camera: pixels are world units
  };
  auto release = [&] {
    if (GetParam().useDrag) Drag::draggedItem = nullptr;
    else engine.input.PushPointer(eng::PointerPhase::Up, 0, {200, 300});
  };
  touch();
  Frames(1);
  manager->Show<DialogA>();
  Frames(30);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_FALSE(manager->IsShowWindow());
  release();
  Frames(1);
  EXPECT_TRUE(a->IsOpened());
}

INSTANTIATE_TEST_SUITE_P(Touches, WindowsManagerTouch,
                         ::testing::Values(TouchCase{"DragOnTheField", true}, TouchCase{"PressOnAnElement", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsManagerQueue, ImmediateCloseSkipsTheDisappearAnimation) {
  ASSERT_NE(a->disappearAnimation, nullptr);
  manager->Show<DialogA>();
  Frames(20);
  ASSERT_TRUE(a->IsOpened());
  const eng::Vector3 panelScale = a->window->transform.localScale;
  a->Close(true);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_FALSE(a->disappearAnimation->IsPlaying());
  EXPECT_EQ(a->window->transform.localScale, panelScale);
  EXPECT_TRUE(manager->Queue().empty());
  EXPECT_EQ(closed.n, 1);
  EXPECT_FALSE(a->canvas->enabled());

  // The same close without `immediate` keeps the dialog open while the panel shrinks.
  manager->Show<DialogA>();
  Frames(20);
  a->Close(false);
  EXPECT_TRUE(a->IsOpened());
  EXPECT_TRUE(a->disappearAnimation->IsPlaying());
  Frames(3);
  EXPECT_NE(a->window->transform.localScale, panelScale);
  Seconds(0.5);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_EQ(closed.n, 2);
}

TEST_F(WindowsManagerQueue, OpenDialogShowsItsCanvasRaisesTheCursorAndLocksNothingAfterClosing) {
  EXPECT_FALSE(a->canvas->enabled());
  EXPECT_FALSE(a->canvasGroup->interactable);  // a hidden dialog's buttons cannot be clicked
  manager->Show<DialogA>();
  Frames(1);
  EXPECT_TRUE(a->canvas->enabled());
  EXPECT_TRUE(a->canvasGroup->interactable);
  EXPECT_EQ(cursor->ModalityLevel(), 1);
  a->Close(true);
  EXPECT_FALSE(a->canvas->enabled());
  EXPECT_FALSE(a->canvasGroup->interactable);
  EXPECT_EQ(cursor->ModalityLevel(), 0);
}

TEST_F(WindowsManagerQueue, ClosingTwiceWhileTheAnimationRunsLowersTheCursorOnce) {
  manager->Show<DialogA>();
  manager->Show<DialogB>();
  Frames(1);
  a->Close(false);
  a->Close(false);
  manager->CloseTop();  // a back press during the animation
  Seconds(0.5);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_EQ(closed.n, 1);
  EXPECT_EQ(manager->QueueClassNames(), (std::vector<std::string>{"DialogB"}));
  Frames(1);
  ASSERT_TRUE(b->IsOpened());
  EXPECT_EQ(cursor->ModalityLevel(), 1);
}

TEST_F(WindowsManagerQueue, CloseThatDoesNotMatchTheHeadIsLoggedAndChangesNothing) {
  manager->Show<DialogA>();
  Frames(1);
  eng::LogCapture log;
  // B was never queued: it opens by hand and closes.
  b->Show(nullptr);
  b->Close(true);
  EXPECT_TRUE(log.Contains("WINDOWS MANAGER: something wrong! MessageBox"));
  EXPECT_FALSE(b->IsOpened());
  EXPECT_FALSE(b->canvas->enabled());
  EXPECT_EQ(manager->QueueClassNames(), (std::vector<std::string>{"DialogA"}));
  EXPECT_TRUE(a->IsOpened());
  EXPECT_EQ(closed.n, 0);
}

TEST_F(WindowsManagerQueue, BackgroundClickClosesAndIsDetachedWhileClosed) {
  manager->Show<DialogA>();
  Frames(1);
  ASSERT_NE(a->btnCloseBG, nullptr);
  a->btnCloseBG->Click();
  EXPECT_TRUE(a->IsClosing());
  Seconds(0.5);
  EXPECT_FALSE(a->IsOpened());
  // Reopened and closed again: one click, one close (no listener was added twice).
  manager->Show<DialogA>();
  Frames(2);
  a->btnCloseBG->Click();
  Seconds(0.5);
  EXPECT_EQ(closed.n, 2);
  EXPECT_TRUE(manager->Queue().empty());
}

TEST_F(WindowsManagerQueue, TopIndicatorsAreHiddenOnlyByDialogsThatAskForIt) {
  EventCount disabled, enabled;
  bus.StartListening(GameEvent_DISABLE_TOP_INDICATORS, &disabled, &EventCount::On);
  bus.StartListening(GameEvent_ENABLE_TOP_INDICATORS, &enabled, &EventCount::On);
  b->showTopIndicators = false;
  manager->Show<DialogA>();
  manager->Show<DialogB>();
  Frames(1);
  EXPECT_EQ(disabled.n, 0);
  a->Close(true);
  Frames(1);
  ASSERT_TRUE(b->IsOpened());
  EXPECT_EQ(disabled.n, 1);
  EXPECT_EQ(enabled.n, 0);
  b->Close(true);
  EXPECT_EQ(enabled.n, 1);
}

}  // namespace
}  // namespace qm::testing_ui

namespace qm::testing_ui {
namespace {

// A second OK during the close animation, or a press on a dialog that is not
// open, must not act again (it would pay twice).
TEST_F(WindowsManagerQueue, PressesOnAClosingOrClosedDialogAreIgnored) {
  eng::Button& ok = AddButton(*a->window, "btnOk", {200, 80}, {0, -200}, "");
  int paid = 0;
  a->OnPress(&ok, [&] {
    ++paid;
    a->Close(false);
  });
  ok.onClick.back()();  // before the dialog opens, even past the widget lock
  EXPECT_EQ(paid, 0);

  manager->Show<DialogA>();
  Frames(1);
  ok.Click();
  ASSERT_TRUE(a->IsClosing());
  ok.Click();              // as the player: the closing dialog's widgets are locked
  ok.onClick.back()();     // from code: the guard itself
  a->btnCloseBG->Click();  // the dim behind the panel
  a->OnClickClose();
  Seconds(0.5);
  EXPECT_FALSE(a->IsOpened());
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(closed.n, 1);

  manager->Show<DialogA>();
  Frames(1);
  ok.Click();
  EXPECT_EQ(paid, 2);  // opened again, it answers again
}

}  // namespace
}  // namespace qm::testing_ui
