// The field's elements, the footer and the chest button play the designer's
// animation assets: editing an asset changes what they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/features/ChestButton.h"
#include "game/field/Element.h"
#include "game/ui/Footer.h"
#include "game/ui/MainScreen.h"
#include "game/ui/ProgramAnimation.h"
#include "tests/game/ui/main_screen_fixture.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

// An asset folder holding only the given animation files.
struct Assets {
  // Removed together with this object, so Assets has to outlive the engine that reads from it.
  qmtest::TempDir dir{"qm-animation-assets"};
  // The stream is a temporary and closes at the end of its statement, so the file is complete
  // before an engine looks for it. Creating folders that already exist does nothing, which lets
  // Write be called several times.
  void Write(const std::string& name, const std::string& json) {
    std::filesystem::create_directories(dir.path() / "animations");
    std::ofstream(dir.path() / "animations" / (name + ".json")) << json;
  }
};

// Runs the same checks with two sets of values. The expected numbers come from the assets, so an
// element with fixed numbers of its own would fail at least one set.
TEST(AnimationAssetsTest, ElementsTakeTheirAnimationsFromTheAssets) {
  struct Case {
    const char* what;
    std::string wobble, scaleUp, fall, jump;
  };
  const Case cases[] = {
      {"as shipped",
       R"({"kind": "WobbleAnimation", "scaleBase": [1, 1, 1], "scale": [0.12, -0.08, 0], "duration": 0.4})",
       R"({"kind": "ScaleAnimation", "scale": [1.15, 1.15, 1], "time": 0.1})", R"({"kind": "FallAnimation", "height": 3})",
       R"({"kind": "JumpAnimation", "target": [0, 0.25, 0], "duration": 0.5})"},
      {"edited",
       R"({"kind": "WobbleAnimation", "scaleBase": [0.9, 0.9, 1], "scale": [0.3, -0.2, 0], "duration": 0.8})",
       R"({"kind": "ScaleAnimation", "scale": [1.4, 1.4, 1], "time": 0.25})", R"({"kind": "FallAnimation", "height": 6})",
       R"({"kind": "JumpAnimation", "target": [0, 0.6, 0], "duration": 0.3})"},
  };
  for (const Case& c : cases) {
    // Declared before the engine and therefore destroyed after it: the folder is still there for
    // as long as the engine lives.
    Assets assets;
    assets.Write("ElementWobble", c.wobble);
    assets.Write("ElementScaleUp", c.scaleUp);
    assets.Write("ElementFall", c.fall);
    assets.Write("ElementJump", c.jump);
    eng::Engine engine;
    // Must come before the scene is loaded, because the element created and woken there looks up
    // its animations under this root.
    engine.data.SetRoot(assets.dir.path());
    Element* element = nullptr;
    engine.scenes.Register("field", [&](eng::Scene& s) { element = &Element::CreateObject(s); });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("field"));
    element->gameObject().SetActive(true);  // handed out by the pool: it wakes
    // Loaded through the same loader as the element's own, so the comparisons below test that the
    // element takes the right asset, not how the JSON is read.
    auto wobble = ProgramAnimation::LoadAs<WobbleAnimation>(engine.data, Element::WOBBLE_ANIMATION);
    auto up = ProgramAnimation::LoadAs<ScaleAnimation>(engine.data, Element::SCALE_UP_ANIMATION);
    auto fall = ProgramAnimation::LoadAs<FallAnimation>(engine.data, Element::FALL_ANIMATION);
    auto jump = ProgramAnimation::LoadAs<JumpAnimation>(engine.data, Element::JUMP_ANIMATION);
    ASSERT_TRUE(wobble && up && fall && jump) << c.what;
    EXPECT_EQ(element->wobbleAnimation->scale, wobble->scale) << c.what;
    EXPECT_EQ(element->wobbleAnimation->scaleBase, wobble->scaleBase) << c.what;
    EXPECT_FLOAT_EQ(element->wobbleAnimation->duration, wobble->duration) << c.what;
    EXPECT_EQ(element->scaleUpAnimation->scale, up->scale) << c.what;
    EXPECT_FLOAT_EQ(element->scaleUpAnimation->time, up->time) << c.what;
    EXPECT_FLOAT_EQ(element->fallAnimation->height, fall->height) << c.what;
    EXPECT_EQ(element->jumpAnimation->target, jump->target) << c.what;
    // Its players are built from those assets.
    ASSERT_TRUE(element->wobbleAnim && element->scaleUpAnim && element->scaleDownAnim && element->jumpAnim);
    // Compares pointers: the player must hold the very asset of the element, not a second one with
    // equal values.
    EXPECT_EQ(element->wobbleAnim->animation, element->wobbleAnimation) << c.what;
    EXPECT_EQ(element->scaleUpAnim->animation, element->scaleUpAnimation) << c.what;
    // No file is written for the way down, so this is the one player whose numbers are not
    // compared with an asset here.
    EXPECT_EQ(element->scaleDownAnim->animation, element->scaleDownAnimation) << c.what;
    EXPECT_EQ(element->jumpAnim->animation, element->jumpAnimation) << c.what;
    // And the element plays them: a press swells it to the asset's scale...
    eng::Transform& t = element->gameObject().transform;
    element->PlayScaleUp();
    // 30 frames are 0.5 s, longer than both scale times of 0.1 s and 0.25 s, so the swelling is
    // over.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
    EXPECT_NEAR(t.localScale.x, up->scale.x, 1e-4) << c.what;
    // ...a wobble stopped half-way leaves it exactly on the asset's base, and plays again...
    for (int play = 0; play < 2; ++play) {
      element->PlayWobble();
      // 3 frames are 0.05 s, well inside wobbles of 0.4 s and 0.8 s. The check that the scale has
      // left the base shows that there is something to stop.
      for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
      EXPECT_NE(t.localScale, wobble->scaleBase) << c.what << " play " << play;
      element->StopWobble();
      EXPECT_EQ(t.localScale, wobble->scaleBase) << c.what << " play " << play;
      // Runs on after the stop: a tween that was still alive would move the scale off the base
      // again. The second play shows that a stopped player can be used again.
      for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
      EXPECT_EQ(t.localScale, wobble->scaleBase) << c.what << " play " << play;
    }
    // ...and a crate's jump lifts it by at most the asset's height and sets it back.
    const eng::Vector3 rest = t.localPosition;
    float highest = rest.y;
    element->ChestJumpAnim();
    // One second covers both jumps, of 0.5 s and 0.3 s, and the highest point is gathered frame by
    // frame because the peak falls somewhere in between.
    for (int i = 0; i < 60; ++i) {
      engine.Frame(1.0 / 60);
      highest = std::max(highest, t.localPosition.y);
    }
    // The peak must lie between half the asset's height and the full height: for the shipped 0.25
    // between 0.125 and 0.25, for the edited 0.6 between 0.3 and 0.6. The two ranges do not meet,
    // so the wrong asset cannot pass.
    EXPECT_GT(highest, rest.y + jump->target.y * 0.5f) << c.what;
    EXPECT_LE(highest, rest.y + jump->target.y + 1e-4f) << c.what;
    EXPECT_NEAR(t.localPosition.y, rest.y, 1e-4) << c.what;
  }
}

using qm::testing::MainScreenParts;

TEST_F(MainScreenParts, TheFooterSlidesAsItsAssetsSay) {
  Assets assets;
  assets.Write("FooterAppear", R"({"kind": "RectTransformVerticalAnimation", "targetPosition": 0, "duration": 1.2})");
  assets.Write("FooterDisappear", R"({"kind": "RectTransformVerticalAnimation", "targetPosition": -700, "duration": 0.2})");
  // Set before the screen is built, so that the footer finds these files when it is made.
  engine.data.SetRoot(assets.dir.path());
  MainScreen* screen = nullptr;
  Build([&](eng::GameObject& c) { screen = &MainScreen::Build(c); });
  ASSERT_NE(screen->footerPanel, nullptr);
  auto* panel = screen->footerPanel->panel->GetComponent<eng::RectTransform>();
  screen->footerPanel->Hide();
  // A little longer than the edited 0.2 s, so the panel must stand exactly on its target.
  Seconds(0.3);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -700);  // the edited target, in the edited time
  screen->footerPanel->Show();
  Seconds(0.6);
  EXPECT_LT(panel->anchoredPosition.y, -20);  // half way through the edited 1.2 s
  // 1.4 s since Show in all, which is past the edited 1.2 s.
  Seconds(0.8);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0);
}

TEST_F(MainScreenParts, TheChestButtonWobblesAsItsAssetSays) {
  struct Case {
    const char* what;
    std::string wobble;
    // Bounds around 1 plus the asset's x swing: 0.1 gives a peak of at most about 1.1 and 0.5 one
    // of at most about 1.5. The ranges lie apart, so each row fails with the other's asset.
    float atLeast, atMost;  // the widest the button gets
  };
  const Case cases[] = {
      {"as shipped", R"({"kind": "WobbleAnimation", "scale": [0.1, -0.07, 0], "duration": 0.35})", 1.02f, 1.12f},
      {"edited", R"({"kind": "WobbleAnimation", "scale": [0.5, -0.3, 0], "duration": 0.6})", 1.3f, 1.52f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Assets assets;
    assets.Write("ChestButtonWobble", c.wobble);
    engine.data.SetRoot(assets.dir.path());
    MainScreen* screen = nullptr;
    Build([&](eng::GameObject& canvas) { screen = &MainScreen::Build(canvas); });
    ASSERT_NE(screen->chestButton, nullptr);
    eng::GameObject& button = screen->chestButton->gameObject();
    // Makes sure that the chest is not full yet, so that the click below is a tap on a filling
    // button and not the opening of a ready one.
    ASSERT_LT(screen->chestButton->chestReadyProgress, 1);
    screen->chestButton->OnClick();  // a tap while it fills
    float widest = 0;
    // One second of frames outlasts the longer wobble of 0.6 s, so the same loop finds the widest
    // point and brings the button to rest for the last check.
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      widest = std::max(widest, button.transform.localScale.x);
    }
    EXPECT_GE(widest, c.atLeast);
    EXPECT_LE(widest, c.atMost);
    EXPECT_FLOAT_EQ(button.transform.localScale.x, 1);  // and back at rest
  }
}

}  // namespace
}  // namespace qm
