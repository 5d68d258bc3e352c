/*
 * Checks dialogs through the window manager at two levels. The first fixture builds two dialogs
 * with different close-button settings and steps time to watch the button wait, fade in and close
 * its dialog. The second loads the real main scene, takes the manager and the one-line dialog from
 * its registry, and drives them with key presses and events. In both, showing a dialog only queues
 * it: a frame has to run before it is open, and several tests depend on that gap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WaitScreen.h"
#include "tests/game/ui/window_manager_fixture.h"

namespace qm::testing_ui {
namespace {

// --- The close button ----------------------------------------------------------

class WindowsManagerCloseButton : public WindowsFixture {
 protected:
  void SetUp() override {
    // Dialog A gets a three-second wait and a final alpha below 1, so waiting, fading and finished
    // can be told apart. Dialog B keeps the default wait.
    DialogLayout slow;
    slow.closeWait = 3;
    slow.closeEndAlpha = 0.8f;
    DialogLayout plain;
    plain.closeEndAlpha = 0;  // counts as 1
    Build(slow, plain);
  }
  float Alpha(MessageBox* d) const { return d->btnClose->m_image->color.a; }
  bool Clickable(MessageBox* d) const { return d->btnClose->m_btn->IsInteractable(); }
};

TEST_F(WindowsManagerCloseButton, WaitsTransparentThenFadesInOverOneSecond) {
  manager->Show<DialogA>();
  Frames(1);
  ASSERT_TRUE(a->IsOpened());
  EXPECT_FALSE(Clickable(a));
  EXPECT_EQ(Alpha(a), 0.0f);
  // A click on the hidden button does nothing.
  a->btnClose->m_btn->Click();
  EXPECT_FALSE(a->IsClosing());

  Seconds(2.8);
  EXPECT_FALSE(Clickable(a));
  EXPECT_EQ(Alpha(a), 0.0f);
  // 2.8 + 0.4 makes about 3.2 seconds, some 0.2 into the one-second fade, so alpha lies strictly
  // between 0 and 0.8. The next full second carries it past the end. The button already takes
  // clicks while it fades.
  Seconds(0.4);  // past 3 seconds since the dialog opened
  EXPECT_TRUE(Clickable(a));
  EXPECT_GT(Alpha(a), 0.0f);
  EXPECT_LT(Alpha(a), 0.8f);  // still fading
  Seconds(1.0);
  EXPECT_FLOAT_EQ(Alpha(a), 0.8f);

  a->btnClose->m_btn->Click();
  EXPECT_TRUE(a->IsClosing());
}

TEST_F(WindowsManagerCloseButton, ReopeningStartsTheWaitAgainAndImmediateShowsAtOnce) {
  manager->Show<DialogA>();
  Frames(1);
  // Three seconds of wait, one of fade and half a second to spare.
  Seconds(4.5);
  ASSERT_TRUE(Clickable(a));
  // The immediate close skips the disappear animation, so the dialog can be shown again straight
  // away.
  a->Close(true);
  manager->Show<DialogA>();
  Frames(2);
  EXPECT_FALSE(Clickable(a));
  EXPECT_EQ(Alpha(a), 0.0f);
  // Close to zero, so the 4.5 seconds of the first showing were not carried over.
  EXPECT_LT(a->btnClose->lastTime, 0.1f);

  a->ShowBtnClose(true);
  EXPECT_TRUE(Clickable(a));
  EXPECT_FLOAT_EQ(Alpha(a), 0.8f);
}

TEST_F(WindowsManagerCloseButton, NoWaitShowsTheButtonAtOnceFullyOpaque) {
  EXPECT_EQ(b->btnClose->END_COLOR, 1.0f);  // a configured 0 becomes 1
  manager->Show<DialogB>();
  Frames(1);
  EXPECT_TRUE(Clickable(b));
  EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
  b->btnClose->m_btn->Click();
  b->btnClose->m_btn->Click();  // one close, however often it is clicked
  Seconds(0.5);
  EXPECT_FALSE(b->IsOpened());
  EXPECT_TRUE(manager->Queue().empty());
}

// --- The main scene: back key, one-line dialog, wait overlay -----------------------

class WindowsManagerMainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store and the clock are handed over before the scene loads, so its objects find them
    // from the start.
    engine.prefs = &prefs;
    engine.wallClock = &clock;
    RegisterGameScenes(engine.scenes);
    engine.loc.Load(engine.data.Root() / "locales");
    ASSERT_TRUE(engine.scenes.LoadSceneNow(StartScene::MAIN_SCENE_NAME));
    registry = GlobalDataManager::Of(engine);
    ASSERT_NE(registry, nullptr);
    manager = registry->WindowsManager();
    simple = registry->UISimpleMessageBox();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(simple, nullptr);
    engine.Frame(1.0 / 60);
  }
  // Holds the key for exactly one frame. The release is pushed afterwards and no frame follows it
  // here, so a test runs further frames before pressing again.
  void Back() {
    engine.input.PushKey(eng::Key::Escape, true);
    engine.Frame(1.0 / 60);
    engine.input.PushKey(eng::Key::Escape, false);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.Frame(1.0 / 60);
  }
  // Both are declared before `engine`, which keeps pointers to them, so they are destroyed after
  // it.
  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  eng::Engine engine;
  GlobalDataManager* registry = nullptr;
  WindowsManager* manager = nullptr;
  SimpleMessageBox* simple = nullptr;
};

TEST_F(WindowsManagerMainScene, BackKeyWithAQueuedButUnopenedHeadQuits) {
  simple->NoMoreSpaceMessage();
  ASSERT_EQ(manager->Queue().size(), 1u);
  EXPECT_FALSE(manager->IsShowWindow());
  Back();  // the controller asks before the manager opens anything this frame
  EXPECT_TRUE(engine.quitRequested);
}

TEST_F(WindowsManagerMainScene, BackKeyClosesTheOpenDialogInsteadOfQuitting) {
  simple->NoMoreSpaceMessage();
  // This is the frame the previous test leaves out: it lets the manager open the queued dialog, so
  // Back finds a window to close.
  engine.Frame(1.0 / 60);
  ASSERT_TRUE(manager->IsShowWindow());
  EXPECT_EQ(manager->TopWindowName(), "SimpleMessageBox");
  EXPECT_EQ(simple->title->Plain(), "No more space on the field!");
  Back();
  EXPECT_FALSE(engine.quitRequested);
  Seconds(0.5);
  EXPECT_FALSE(simple->IsOpened());
  EXPECT_TRUE(manager->Queue().empty());
  // With nothing open the back key quits.
  Back();
  EXPECT_TRUE(engine.quitRequested);
}

TEST_F(WindowsManagerMainScene, OneLineDialogIsReachableByItsObjectNames) {
  auto* scene = engine.scenes.Current();
  EXPECT_EQ(scene->FindBySuffix("SimpleMessageBox/btnClose").size(), 1u);
  EXPECT_EQ(scene->FindBySuffix("SimpleMessageBox/btnCloseBG").size(), 1u);
  // Compares object addresses, so the full path and the dialog's own field must lead to the same
  // button.
  EXPECT_EQ(scene->FindPath("StandartCanvas/SimpleMessageBoxLayer/SimpleMessageBox/btnClose"),
            &simple->btnClose->gameObject());
  simple->ShowDialog("Hello");
  engine.Frame(1.0 / 60);
  EXPECT_EQ(simple->title->Plain(), "Hello");
  EXPECT_TRUE(simple->btnClose->m_btn->IsInteractable());
}

TEST_F(WindowsManagerMainScene, WaitOverlayFollowsItsEvents) {
  auto* wait = engine.scenes.FindObjectOfType<WaitScreen>(true);
  ASSERT_NE(wait, nullptr);
  EXPECT_FALSE(wait->IsShown());
  // The overlay reacts inside the call, with no frame needed, and CloseWait below hides it just as
  // directly.
  registry->EventManager()->TriggerEvent(GameEvent_WAIT_SCREEN_ENABLE);
  EXPECT_TRUE(wait->IsShown());
  EXPECT_TRUE(wait->waitContainer->activeSelf());
  // It is not a dialog: the queue stays empty and the back key still quits.
  EXPECT_TRUE(manager->Queue().empty());
  engine.Frame(1.0 / 60);
  wait->CloseWait();
  EXPECT_FALSE(wait->IsShown());
  EXPECT_FALSE(wait->waitContainer->activeSelf());
}

}  // namespace
}  // namespace qm::testing_ui
