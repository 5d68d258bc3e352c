// The close-and-pay dialog base: each way out pays exactly once, in the frame
// the player decided (before the disappear animation has run), and presses
// during the close pay nothing more.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/RewardDialog.h"
#include "tests/game/ui/window_manager_fixture.h"

namespace qm::testing_ui {
namespace {

class CountingRewardDialog : public RewardDialog {
 public:
  int plain = 0, offer = 0, afterClose = 0;
  bool emptyShowing = false;
  void Show(const DialogParams* param) override {
    BeginShowing();
    if (emptyShowing) MarkPaid();
    MessageBox::Show(param);
  }

 protected:
  void PayReward(RewardWay way) override { ++(way == RewardWay::Offer ? offer : plain); }
  void AfterFirstClose() override { ++afterClose; }
};

class RewardDialogTest : public WindowsFixture {
 protected:
  void SetUp() override {
    engine.scenes.Register("reward", [this](eng::Scene& s) {
      auto& canvas = s.CreateObject("StandartCanvas");
      canvas.AddComponent<eng::RectTransform>().Stretch();
      canvas.AddComponent<eng::Canvas>();
      manager = &canvas.AddComponent<WindowsManager>();
      manager->Bind(&bus);
      DialogServices services;
      services.eventManager = &bus;
      d = &CreateDialog<CountingRewardDialog>(canvas).dialog;  // with the appear/disappear animations
      d->Bind(services);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("reward"));
  }
  void Open() {
    manager->Show<CountingRewardDialog>();
    Frames(1);
    ASSERT_TRUE(d->IsOpened());
    Seconds(0.5);  // the appear animation is over
  }
  CountingRewardDialog* d = nullptr;
};

TEST_F(RewardDialogTest, EveryWayOutPaysOnceInTheFrameOfThePress) {
  struct Way {
    const char* name;
    void (*leave)(CountingRewardDialog&, WindowsManager&);
    int plain, offer;
  };
  const Way ways[] = {
      {"take", [](CountingRewardDialog& x, WindowsManager&) { x.TakeReward(RewardWay::Plain); }, 1, 0},
      {"offer", [](CountingRewardDialog& x, WindowsManager&) { x.TakeReward(RewardWay::Offer); }, 0, 1},
      {"close button", [](CountingRewardDialog& x, WindowsManager&) { x.btnClose->m_btn->Click(); }, 1, 0},
      {"background", [](CountingRewardDialog& x, WindowsManager&) { x.btnCloseBG->Click(); }, 1, 0},
      {"back key", [](CountingRewardDialog&, WindowsManager& m) { m.CloseTop(); }, 1, 0},
      {"immediate close", [](CountingRewardDialog& x, WindowsManager&) { x.Close(true); }, 1, 0},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    d->plain = d->offer = d->afterClose = 0;
    Open();
    way.leave(*d, *manager);
    // Paid before any frame has run the disappear animation.
    EXPECT_EQ(d->plain, way.plain);
    EXPECT_EQ(d->offer, way.offer);
    EXPECT_TRUE(d->paid());
    // More presses while it closes pay nothing more.
    d->TakeReward(RewardWay::Plain);
    d->TakeReward(RewardWay::Offer);
    d->OnClickClose();
    manager->CloseTop();
    Seconds(1);
    EXPECT_FALSE(d->IsOpened());
    EXPECT_EQ(d->plain, way.plain);
    EXPECT_EQ(d->offer, way.offer);
    EXPECT_EQ(d->afterClose, 1);
  }
}

TEST_F(RewardDialogTest, APressOnAClosedDialogPaysNothingAndAnEmptyShowingClosesWithoutPay) {
  EXPECT_FALSE(d->TakeReward(RewardWay::Plain));
  EXPECT_EQ(d->plain, 0);

  d->emptyShowing = true;
  Open();
  d->Close(false);
  Seconds(1);
  EXPECT_FALSE(d->IsOpened());
  EXPECT_EQ(d->plain, 0);
  EXPECT_EQ(d->afterClose, 1);

  // The next showing owes its reward again.
  d->emptyShowing = false;
  Open();
  manager->CloseTop();
  EXPECT_EQ(d->plain, 1);
}

}  // namespace
}  // namespace qm::testing_ui
