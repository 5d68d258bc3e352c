// The first tutorial in the real window, portrait and landscape: in each of its
// three steps the hand is drawn where the step puts it (the chest button, the
// crate, the first element of the pair), inside a lit spot of the shade.
// The pictures stay in screenshots/tutorial_step*_*.png for a look.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/economy/ResourceManager.h"
#include "game/field/GameManager.h"
#include "game/ui/SimpleMessageBox.h"
#include "game/ui/WindowsManager.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/CrystalShopUI.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialStep03.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

// Plays the tutorial steps in the game window and checks that the pointing hand is both reported
// and drawn at its target, once per orientation. SetUp starts the game and keeps the registry and
// the tutorial manager; the tests then move the tutorial on through clicks, elements and saved
// values, and run frames so that state and picture catch up. ExpectHandAt joins the two sides: the
// position given by the tutorial manager and the glove-coloured pixels found below it. Each test
// checks the state name before it measures, and captures the window before it samples colours.
struct Orientation {
  const char* name;
  int width, height;
};

// registry_ and tutorial_ point into the game that is running. A test that starts game_ again has
// to fetch both anew before using them.
class TutorialScreenTest : public ::testing::TestWithParam<Orientation> {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use both pointers
  // without checking them.
  void SetUp() override {
    ASSERT_TRUE(game_.Start(GetParam().width, GetParam().height));
    registry_ = game_.registry();
    tutorial_ = registry_->TutorialManager();
    ASSERT_NE(tutorial_, nullptr);
  }
  void Frames(int n) { game_.Frames(n); }
  // The ASSERT leaves only this helper: a failed capture marks the test as failed, but its body
  // carries on.
  void Capture(const std::string& step) { ASSERT_TRUE(game_.Capture("tutorial_" + step + "_" + GetParam().name)); }
  // The share of glove-white pixels just below the fingertip at `tip` (window pixels).
  double GloveBelow(eng::Vector2 tip) {
    const int w = GetParam().width, h = GetParam().height;
    // Scales the sampled patch with the window, from a reference height of 1280 in portrait and
    // 720 in landscape. Both orientations used here give k = 1, so the patch is 13 columns by 34
    // rows, or 442 pixels.
    float k = float(h) / (h >= w ? 1280.f : 720.f);
    int hits = 0, all = 0;
    for (int dy = int(10 * k); dy < int(44 * k); ++dy)
      for (int dx = int(-6 * k); dx <= int(6 * k); ++dx) {
        int x = int(tip.x) + dx, y = int(tip.y) + dy;
        // Pixels beyond the window's edge are left out of the total as well, so a hand near the
        // edge is judged by its visible part.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        qmtest::Rgb c = game_.At(x, y);
        ++all;
        // The limits rise from red to blue, so only a cool white counts; a plain grey of 200, 200,
        // 200 fails on green and blue.
        if (c.r > 195 && c.g > 205 && c.b > 220) ++hits;
      }
    // A patch that lies wholly outside the window gives 0, which reads as no hand, instead of
    // dividing by zero.
    return all ? double(hits) / all : 0;
  }
  // Without a pointer this records a failure and returns the origin, so the caller's comparison
  // can still run.
  eng::Vector2 Hand() {
    auto p = tutorial_->PointerScreenPosition();
    EXPECT_TRUE(p.has_value());
    return p.value_or(eng::Vector2{});
  }
  // The position alone would pass with an invisible hand, and the pixels alone with a hand
  // reported elsewhere. At k = 1, at least 222 of the 442 pixels must be glove-white.
  void ExpectHandAt(eng::Vector2 where, const char* what) {
    eng::Vector2 hand = Hand();
    EXPECT_NEAR(hand.x, where.x, 1.5f) << what;
    EXPECT_NEAR(hand.y, where.y, 1.5f) << what;
    EXPECT_GT(GloveBelow(hand), 0.5) << "no hand drawn at " << what;
  }
  // Needs an element that has a screen point, since the result is dereferenced directly.
  eng::Vector2 CellPoint(Element* e) { return *tutorial_->ElementScreenPoint(e); }
  // Call it while step 1 is active: it clicks once per frame until the state changes, giving up
  // after 40 clicks. The result can be null, which the caller has to check.
  Element* TapForAChest() {
    for (int i = 0; i < 40 && tutorial_->StateName() == "TutorialStep01"; ++i) {
      tutorial_->chestButton->Click();
      Frames(1);
    }
    EXPECT_EQ(tutorial_->StateName(), "TutorialStep02");
    return registry_->GameManager()->lastCreatedElement;
  }

  qmtest::WindowGame game_;
  GlobalDataManager* registry_ = nullptr;
  TutorialManager* tutorial_ = nullptr;
};

TEST_P(TutorialScreenTest, EachStepDrawsTheHandWhereItPoints) {
  // Step 1: on the chest button.
  Frames(30);
  ASSERT_EQ(tutorial_->StateName(), "TutorialStep01");
  Capture("step1");
  ExpectHandAt(*TutorialManager::ScreenCentreOf(tutorial_->chestButtonPosition), "the chest button");

  // Step 2: on the crate that dropped.
  Element* crate = TapForAChest();
  ASSERT_NE(crate, nullptr);
  // Gives the crate and the hand time to come to rest, as ExpectHandAt allows a difference of only
  // 1.5 pixels.
  Frames(60);
  Capture("step2");
  ExpectHandAt(CellPoint(crate), "the crate");

  // Step 3: the drag begins on element1 (a twin of the crate's element stands beside it).
  FieldData* field = registry_->FieldData();
  Cell* cell = field->GetRandomFreeCell();
  ASSERT_NE(cell, nullptr);
  Element* twin = registry_->GameManager()->GetElementObject();
  // Taking the crate's id makes the two a pair. The twin is entered in its cell and moved to that
  // cell's world position before the crate's Action, so it is in place when step 3 looks for its
  // elements.
  twin->Setup(crate->id, BoxType::NONE);
  cell->element = twin;
  twin->gameObject().transform.localPosition = registry_->FieldDrawer()->CellWorldPosition(cell->position);
  crate->Action();
  Frames(2);
  ASSERT_EQ(tutorial_->StateName(), "TutorialStep03");
  // A full loop of the drag later the hand is back on element1.
  eng::Sequence& hint = tutorial_->GetState<TutorialStep03>()->pointerSequence;
  Frames(30);
  // The drag repeats every 1.6 seconds, and the hand is at its start only just after a repeat
  // begins. An elapsed time of 3.22 leaves 0.02 and stops the loop; 3.10 leaves 1.5 and runs on,
  // for 120 frames at most.
  for (int i = 0; i < 120 && std::fmod(hint.Elapsed(), 1.6) > 0.04; ++i) Frames(1);
  Capture("step3");
  ExpectHandAt(CellPoint(tutorial_->element1), "element1");
}

TEST_P(TutorialScreenTest, TheShopTutorialPointsAtTheShopButtonThenAtARowToBuy) {
  // Later in the game: both lines at their fifth element, crystals to spend.
  for (auto [key, value] : {std::pair{"field_rows", "3,3,3,"}, std::pair{"field_types", "2,1,0,1,0,1,0,1,0,"},
                            std::pair{"max_unlocked", "[4,4]"}, std::pair{"Inanimate", "5000"},
                            std::pair{"Life", "5000"}, std::pair{"elements_v2", "[]"}})
    game_.prefs().SetString(key, value);
  game_.prefs().SetInt("save_sersion", 2);
  game_.prefs().SetInt("tutorial_complete", 1);
  // Kill instead of Quit, because a regular quit would save the running game over the values just
  // written.
  game_.Kill();
  ASSERT_TRUE(game_.Start(GetParam().width, GetParam().height));
  registry_ = game_.registry();
  tutorial_ = registry_->TutorialManager();
  Frames(10);
  // The saved balance is only loaded at the start; this adds to it while the game runs, and step 4
  // is expected within the next 30 frames.
  registry_->ResourceManager()->AddResourceValue(ElementType::Life, 1);
  Frames(30);
  ASSERT_EQ(tutorial_->StateName(), "TutorialStep04");
  Capture("step4");
  ExpectHandAt(*TutorialManager::ScreenCentreOf(tutorial_->crystalShopButtonPosition), "the shop button");

  auto* shop = game_.engine().scenes.Current()->FindObjectOfType<CrystalShopUI>(true);
  ASSERT_NE(shop, nullptr);
  // The marker the hand points at sits on the same object as the button, so the click lands on
  // exactly what the hand shows.
  auto* shopButton = tutorial_->crystalShopButtonPosition->gameObject().GetComponent<eng::Button>();
  ASSERT_NE(shopButton, nullptr);
  shopButton->Click();
  Frames(90);
  ASSERT_EQ(tutorial_->StateName(), "TutorialStep05");
  CrystalShopItem* row = shop->GetAvailableItem();
  ASSERT_NE(row, nullptr);
  Capture("step5");
  const eng::Rect r = row->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
  // The hand belongs at the middle of the row: a row at x = 60 with a width of 600 puts it at 360,
  // and its right edge at 660 still fits a window 720 wide.
  ExpectHandAt({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, "the row to buy");
  EXPECT_GE(r.x, 0);
  EXPECT_LE(r.x + r.w, float(GetParam().width)) << "the row is off the screen";
}

TEST_P(TutorialScreenTest, ADialogOpenedDuringAStepHidesTheHandAndTheHint) {
  Frames(30);
  ASSERT_EQ(tutorial_->StateName(), "TutorialStep01");
  // Taken before the dialog opens, so that the same spot is examined under the dialog and again
  // after it has closed.
  const eng::Vector2 chest = *TutorialManager::ScreenCentreOf(tutorial_->chestButtonPosition);
  registry_->UISimpleMessageBox()->ShowDialog("hello there, a long text to read");
  Frames(60);
  Capture("under_dialog");
  // Looks at pixels only, whatever position the tutorial reports meanwhile. Up to 44 of the 442
  // may still be near-white, which leaves room for the dialog's own light details.
  EXPECT_LT(GloveBelow(chest), 0.1) << "the hand shows through the dialog";
  registry_->WindowsManager()->CloseTop();
  Frames(60);
  Capture("after_dialog");
  ExpectHandAt(chest, "the chest button, after the dialog");
}

// The last argument names each run after its orientation; GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, TutorialScreenTest,
                         ::testing::Values(Orientation{"portrait", 720, 1280}, Orientation{"landscape", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
