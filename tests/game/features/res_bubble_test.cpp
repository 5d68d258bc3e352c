// The hint bubble on the whole main scene: its event shows it under the right
// crystal counter for three seconds (a press ends it early), its three buttons
// open the coin shop at the multiplier or the time warp, or the wheel, each
// hiding the bubble first, and a bubble shown again just after hiding stays.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/features/HowToGetResBubble.h"
#include "game/shops/Commodity.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

class ResBubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.StartReturning();
    world.Frames(3);
    bubble = world.engine().scenes.FindObjectOfType<HowToGetResBubble>(true);
    ASSERT_NE(bubble, nullptr);
  }
  bool Shown() const { return bubble->canvas->enabled(); }
  void Seconds(double s) { world.Frames(int(s * 60 + 0.5)); }
  float CentreX(eng::RectTransform* r) {
    eng::Rect rect = r->ScreenRect();
    return rect.x + rect.w * 0.5f;
  }
  WindowsManager& windows() { return *world.registry().WindowsManager(); }

  testing::GameWorld world;
  HowToGetResBubble* bubble = nullptr;
};

TEST_F(ResBubbleTest, ItPointsAtTheMissingKindsCounterForThreeSeconds) {
  EXPECT_FALSE(Shown());
  struct Case {
    GameEvent event;
    eng::RectTransform* counter;
  };
  const Case cases[] = {{GameEvent_SHOW_RES_BUBBLE_LIFE, bubble->lifeIconPos},
                        {GameEvent_SHOW_RES_BUBBLE_INANIMATE, bubble->inanimateIconPos}};
  ASSERT_NE(bubble->lifeIconPos, nullptr);
  ASSERT_NE(bubble->inanimateIconPos, nullptr);
  ASSERT_GT(std::abs(CentreX(bubble->lifeIconPos) - CentreX(bubble->inanimateIconPos)), 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(GameEventName(c.event));
    world.events().TriggerEvent(c.event);
    world.Frames(20);  // popped in
    ASSERT_TRUE(Shown());
    EXPECT_NEAR(CentreX(bubble->arrow), CentreX(c.counter), 3);
    // Under the counter, not over it.
    EXPECT_GE(bubble->arrow->ScreenRect().y, c.counter->ScreenRect().y + c.counter->ScreenRect().h - 2);
    Seconds(2.5);
    EXPECT_TRUE(Shown());
    Seconds(0.6);  // three seconds are over: hidden 0.4 s later
    EXPECT_EQ(bubble->state, HowToGetResBubble::BUBBLE_STATE::HIDE);
    Seconds(0.5);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(ResBubbleTest, APressAnywhereEndsItAndAQuickNewShowingStays) {
  world.events().TriggerEvent(GameEvent_SHOW_RES_BUBBLE_LIFE);
  world.Frames(10);
  world.engine().input.PushPointer(eng::PointerPhase::Down, 0, {50, 50});
  world.Frames(1);
  world.engine().input.PushPointer(eng::PointerPhase::Up, 0, {50, 50});
  world.Frames(1);
  EXPECT_EQ(bubble->state, HowToGetResBubble::BUBBLE_STATE::HIDE);
  // Asked for again before the 0.4 s hide has come: the new showing keeps its three seconds.
  Seconds(0.2);
  world.events().TriggerEvent(GameEvent_SHOW_RES_BUBBLE_INANIMATE);
  Seconds(1);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(bubble->state, HowToGetResBubble::BUBBLE_STATE::SHOW);
}

TEST_F(ResBubbleTest, EachButtonHidesTheBubbleAndOpensItsWay) {
  struct Case {
    eng::Button* button;
    const char* dialog;
    int go;  // the coin shop's "goto", -1 for none
  };
  const Case cases[] = {{bubble->buttonMult, "MessageBoxCoinShop", int(CommodityType::MULTIPLIER_FOR_COINS)},
                        {bubble->buttonSpeed, "MessageBoxCoinShop", int(CommodityType::TIMEWARP_FOR_COINS)},
                        {bubble->buttonWheel, "MessageBoxWheelOfFortune", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog + std::string(" ") + std::to_string(c.go));
    ASSERT_NE(c.button, nullptr);
    world.events().TriggerEvent(GameEvent_SHOW_RES_BUBBLE_LIFE);
    world.Frames(10);
    ASSERT_TRUE(Shown());
    c.button->Click();
    EXPECT_FALSE(Shown());
    ASSERT_FALSE(windows().Queue().empty());
    const WindowQueueObj& q = windows().Queue().back();
    ASSERT_NE(q.messageBox, nullptr);
    EXPECT_EQ(q.messageBox->gameObject().name(), c.dialog);
    const auto* go = ParamAs<CommodityType>(q.Param(), "goto");
    if (c.go < 0) {
      EXPECT_EQ(go, nullptr);
    } else {
      ASSERT_NE(go, nullptr);
      EXPECT_EQ(int(*go), c.go);
    }
    world.Frames(3);
    windows().CloseTop();
    Seconds(1);
  }
}

TEST_F(ResBubbleTest, WithoutAdvertsThereIsNoWheelButton) {
  world.config().adsEnabled = false;
  eng::GameObject* canvas = world.engine().scenes.Current()->FindPath("StandartCanvas");
  ASSERT_NE(canvas, nullptr);
  HowToGetResBubble& other = HowToGetResBubble::CreateObject(*canvas, bubble->lifeIconPos, bubble->inanimateIconPos);
  world.Frames(2);
  EXPECT_FALSE(other.buttonWheel->gameObject().activeSelf());
  EXPECT_TRUE(other.buttonMult->gameObject().activeSelf());
}

}  // namespace
}  // namespace qm
