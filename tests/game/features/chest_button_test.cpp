// The chest button on the whole main scene: how it fills, what pauses it, taps,
// the full state, the gold chest at the head of the crate queue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/features/ChestButton.h"
#include "game/ui/MainScreen.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

class ChestButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A saved field makes the first tutorial count as done (the per-cent text shows,
    // and the button fills by time as well as by taps).
    world.StartReturning();
    config().chestFillTime = 2;
    config().chestBoostOnClick = 0.25f;
    config().noChestFill = false;
    world.Frames(2);
    button().chestReadyProgress = 0;
  }

  GameConfig& config() { return world.config(); }
  ChestButton& button() {
    auto* screen = world.engine().scenes.FindObjectOfType<MainScreen>();
    EXPECT_NE(screen, nullptr);
    return *screen->chestButton;
  }
  int Chests() {
    int n = 0;
    for (Cell* cell : world.field().GetBusyCells())
      if (cell->element && cell->element->Box() == BoxType::CHEST) ++n;
    return n;
  }
  std::string Label() { return button().percentLabel->Plain(); }
  void Seconds(double s) { world.Frames(int(std::lround(s * 60))); }
  // Opens the one-line dialog (queued now, open from the next frame).
  void OpenDialog() {
    world.registry().UISimpleMessageBox()->ShowDialog("hello");
    world.Frames(2);
    ASSERT_TRUE(world.registry().WindowsManager()->AnyDlgIsShow());
  }
  void CloseDialog() {
    world.registry().WindowsManager()->Find<SimpleMessageBox>()->Close(true);
    world.Frames(1);
    ASSERT_FALSE(world.registry().WindowsManager()->AnyDlgIsShow());
  }

  testing::GameWorld world;
};

TEST_F(ChestButtonTest, FillsOverTheConfiguredTimeThenDropsOneStandardChest) {
  for (float fillTime : {2.f, 3.5f}) {
    SCOPED_TRACE(fillTime);
    world.ClearField();
    config().chestFillTime = fillTime;
    button().chestReadyProgress = 0;
    Seconds(fillTime / 2);
    EXPECT_NEAR(button().chestReadyProgress, 0.5f, 0.02f);
    EXPECT_EQ(Label(), std::to_string(int(button().chestReadyProgress * 100)) + "%");
    EXPECT_EQ(Chests(), 0);
    // Full at the fill time; the frame after, the chest drops and the button starts over.
    Seconds(fillTime / 2 + 0.05);
    EXPECT_EQ(Chests(), 1);
    EXPECT_LT(button().chestReadyProgress, 0.05f);
  }
}

TEST_F(ChestButtonTest, TheChestRisesWithTheFillLevel) {
  eng::RectTransform* chest = button().chest;
  const float x = chest->anchoredPosition.x;
  Seconds(0.5);
  float p = button().chestReadyProgress;
  EXPECT_NEAR(chest->anchoredPosition.y, chest->Size().y * p, 0.01f);
  EXPECT_EQ(chest->anchoredPosition.x, x);
  EXPECT_GT(chest->anchoredPosition.y, 0);
}

TEST_F(ChestButtonTest, EachPauseStopsTheFilling) {
  enum Pause { NoFill, Dialog, Shop };
  for (Pause pause : {NoFill, Dialog, Shop}) {
    SCOPED_TRACE(int(pause));
    button().chestReadyProgress = 0.3f;
    if (pause == NoFill) config().noChestFill = true;
    if (pause == Dialog) OpenDialog();
    if (pause == Shop) world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
    Seconds(1);
    EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.3f);
    EXPECT_EQ(Label(), "30%");
    // Lifted, the filling goes on.
    if (pause == NoFill) config().noChestFill = false;
    if (pause == Dialog) CloseDialog();
    if (pause == Shop) world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_CLOSED);
    Seconds(0.5);
    EXPECT_NEAR(button().chestReadyProgress, 0.55f, 0.02f);
  }
}

TEST_F(ChestButtonTest, TapsBoostTheFillAndNeverPassFull) {
  config().noChestFill = true;  // only the taps count
  world.FillField();            // a full button waits instead of dropping
  button().button->Click();
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.25f);
  for (int i = 0; i < 6; ++i) button().button->Click();
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 1.f);
  // A negative boost never takes it below empty.
  config().chestBoostOnClick = -0.4f;
  button().chestReadyProgress = 0.3f;
  button().button->Click();
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.f);
}

TEST_F(ChestButtonTest, ATapWhileFillingWobblesTheButtonAndALockedButtonIgnoresTaps) {
  config().noChestFill = true;
  button().button->Click();
  world.Frames(3);
  EXPECT_NE(button().gameObject().transform.localScale.x, button().baseScale.x);  // mid-wobble
  world.Frames(40);
  EXPECT_FLOAT_EQ(button().gameObject().transform.localScale.x, button().baseScale.x);
  // The tutorial locks the main screen's buttons.
  world.events().TriggerEvent(GameEvent_DISABLE_UI_BUTTONS);
  button().OnClick();
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.25f);
  world.events().TriggerEvent(GameEvent_ENABLE_UI_BUTTONS);
  button().OnClick();
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.5f);
}

TEST_F(ChestButtonTest, FullWithoutAFreeCellShowsFullUntilACellClears) {
  int noMoreSpace = 0;
  world.events().StartListening(GameEvent_NO_MORE_SPACE, ListenerKey::Of(this, "nms"), MyEvent::Empty([&] { ++noMoreSpace; }));
  world.engine().loc.Set("full", "Full!");
  world.FillField();
  button().chestReadyProgress = 1;
  Seconds(1);
  EXPECT_EQ(Label(), "Full!");
  EXPECT_TRUE(button().ShowsFull());
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 1.f);
  // A tap on a full button with no room says so.
  button().button->Click();
  EXPECT_EQ(noMoreSpace, 1);
  EXPECT_EQ(Chests(), 0);
  // The full field offers a tile; the player closes the offer.
  world.Frames(1);
  if (auto* wm = world.registry().WindowsManager(); wm && wm->IsShowWindow()) {
    wm->CloseTop();
    Seconds(0.5);
  }
  // A cell clears: the next frame the chest drops and the button starts again.
  Cell* cell = world.field().GetBusyCells().front();
  cell->element->gameObject().SetActive(false);
  cell->element = nullptr;
  world.Frames(1);
  EXPECT_EQ(Chests(), 1);
  EXPECT_EQ(cell->element != nullptr, true);
  EXPECT_LT(button().chestReadyProgress, 0.05f);
}

TEST_F(ChestButtonTest, FullWhileADialogOrTheShopIsOpenDropsOnlyOnceBothClear) {
  button().chestReadyProgress = 1;
  OpenDialog();
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_OPENED);
  Seconds(0.5);
  EXPECT_TRUE(button().ShowsFull());
  EXPECT_EQ(Chests(), 0);
  CloseDialog();
  world.Frames(2);
  EXPECT_EQ(Chests(), 0);  // the shop is still open
  world.events().TriggerEvent(GameEvent_CRYSTAL_SHOP_CLOSED);
  world.Frames(1);
  EXPECT_EQ(Chests(), 1);
  EXPECT_FALSE(button().ShowsFull());
}

TEST_F(ChestButtonTest, AGoldChestAtTheHeadOfTheQueueFreezesTheButtonFullAndGolden) {
  world.FillField();  // the queued gold chest waits for room
  button().chestReadyProgress = 0.4f;
  ASSERT_TRUE(world.game().AddBoxToQueue(BoxType::GOLD_CHEST));
  Seconds(1);
  EXPECT_TRUE(button().ShowsGoldChest());
  EXPECT_FLOAT_EQ(button().chestReadyProgress, 0.4f);
  EXPECT_FLOAT_EQ(button().chest->anchoredPosition.y, button().chest->Size().y);
  EXPECT_EQ(button().chestImg->sprite, button().goldChestImg);
  EXPECT_EQ(button().chestBkgImg->sprite, button().goldChestBkgImg);
  EXPECT_FALSE(button().percentLabel->IsActiveAndEnabled());
  // Room again: the gold chest drops, and the button fills on from where it stood.
  Cell* cell = world.field().GetBusyCells().front();
  cell->element->gameObject().SetActive(false);
  cell->element = nullptr;
  world.Frames(2);
  EXPECT_FALSE(button().ShowsGoldChest());
  EXPECT_EQ(button().chestImg->sprite, button().mainChestImg);
  EXPECT_NEAR(button().chestReadyProgress, 0.4f, 0.02f);
  EXPECT_TRUE(button().percentLabel->IsActiveAndEnabled());
}

TEST_F(ChestButtonTest, ThePerCentShowsOnlyOnceTheFirstTutorialIsOver) {
  world.prefs.SetInt(GameManager::TUTORIAL_COMPLETE, 0);
  world.Frames(1);
  EXPECT_FALSE(button().percentLabel->IsActiveAndEnabled());
  world.prefs.SetInt(GameManager::TUTORIAL_COMPLETE, 1);
  world.Frames(1);
  EXPECT_TRUE(button().percentLabel->IsActiveAndEnabled());
}

TEST_F(ChestButtonTest, AFillTimeThatIsNoTimeFallsBackToTheDefaultWithOneLogLine) {
  for (float bad : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    world.Restart();
    world.Frames(1);
    config().chestFillTime = bad;
    button().chestReadyProgress = 0;
    eng::LogCapture log;
    Seconds(1);
    EXPECT_NEAR(button().chestReadyProgress, 1.f / ChestButton::DEFAULT_FILL_TIME, 0.01f);
    EXPECT_EQ(log.Count("CHEST BUTTON: chestFillTime"), 1);
  }
}

}  // namespace
}  // namespace qm
