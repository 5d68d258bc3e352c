// The income label that rises from a paying element: its rise and fade follow
// its age in game time, whether frames run between drawings or not, a paused
// game holds it, and a new payment starts it again from the element.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "game/economy/ProfitPopUp.h"

namespace qm {
namespace {

class ProfitPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes.Register("PopUpScene", [this](eng::Scene& s) {
      popUp = &s.CreateObject("element").CreateChild("profitPopUp").AddComponent<ProfitPopUp>();
      popUp->time = 1.f;
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("PopUpScene"));
  }
  void Run(double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) engine.Frame(1.0 / 60.0);
  }
  // What a window does before it draws the overlays.
  void Draw() {
    eng::DrawList list;
    engine.overlays.Run(list);
  }
  float Y() const { return popUp->gameObject().transform.localPosition.y; }

  eng::Engine engine;
  ProfitPopUp* popUp = nullptr;
};

TEST_F(ProfitPopUpTest, RisesInItsTimeAndFadesFromHalfWayOn) {
  popUp->Show(ElementType::Life, 12);
  EXPECT_EQ(popUp->text, "12");
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_EQ(popUp->textColor, popUp->startColor);

  Run(0.5);
  Draw();
  EXPECT_GT(Y(), ProfitPopUp::RISE * 0.5f);  // eased out: more than half-way at half time
  EXPECT_LT(Y(), ProfitPopUp::RISE);
  EXPECT_FLOAT_EQ(popUp->textColor.a, popUp->startColor.a);  // the fade has not begun

  Run(0.5);
  Draw();
  EXPECT_FLOAT_EQ(Y(), ProfitPopUp::RISE);
  EXPECT_GT(popUp->textColor.a, popUp->endColor.a);
  EXPECT_LT(popUp->textColor.a, popUp->startColor.a);
  EXPECT_EQ(popUp->iconColor, popUp->textColor);

  Run(0.6);
  Draw();
  EXPECT_EQ(popUp->textColor, popUp->endColor);
  EXPECT_LT(popUp->Age(), 0);  // done: nothing is worked out for it any more
}

TEST_F(ProfitPopUpTest, ALabelDrawnLateShowsWhatItsAgeSays) {
  popUp->Show(ElementType::Inanimate, 5);
  Run(0.25);
  // No drawing in between: the first drawing still puts it where 0.25 s of rise go.
  Draw();
  const float quarter = Y();
  EXPECT_GT(quarter, 0);
  Run(0.25);
  Draw();
  EXPECT_GT(Y(), quarter);
}

TEST_F(ProfitPopUpTest, APausedGameHoldsTheLabel) {
  popUp->Show(ElementType::Life, 5);
  Run(0.3);
  Draw();
  const float y = Y();
  engine.time.SetPaused(true);
  Run(2);
  Draw();
  EXPECT_FLOAT_EQ(Y(), y);
  EXPECT_GT(popUp->Age(), 0);
  engine.time.SetPaused(false);
  Run(2);
  Draw();
  EXPECT_FLOAT_EQ(Y(), ProfitPopUp::RISE);
}

TEST_F(ProfitPopUpTest, ANewPaymentStartsTheRiseAgain) {
  popUp->Show(ElementType::Life, 5);
  Run(0.8);
  Draw();
  EXPECT_GT(Y(), 1);
  popUp->Show(ElementType::Life, 7);
  EXPECT_EQ(popUp->text, "7");
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_EQ(popUp->textColor, popUp->startColor);
  EXPECT_NEAR(popUp->Age(), 0, 1e-6);
}

}  // namespace
}  // namespace qm
