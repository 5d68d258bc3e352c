// The field's elements and the footer play the designer's animation assets:
// editing an asset changes what they do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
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
  qmtest::TempDir dir{"qm-animation-assets"};
  void Write(const std::string& name, const std::string& json) {
    std::filesystem::create_directories(dir.path() / "animations");
    std::ofstream(dir.path() / "animations" / (name + ".json")) << json;
  }
};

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
    Assets assets;
    assets.Write("ElementWobble", c.wobble);
    assets.Write("ElementScaleUp", c.scaleUp);
    assets.Write("ElementFall", c.fall);
    assets.Write("ElementJump", c.jump);
    eng::Engine engine;
    engine.data.SetRoot(assets.dir.path());
    Element* element = nullptr;
    engine.scenes.Register("field", [&](eng::Scene& s) { element = &Element::CreateObject(s); });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("field"));
    element->gameObject().SetActive(true);  // handed out by the pool: it wakes
    auto wobble = ProgramAnimation::LoadAs<WobbleAnimation>(engine.data, Element::WOBBLE_ANIMATION);
    auto up = ProgramAnimation::LoadAs<ScaleAnimation>(engine.data, Element::SCALE_UP_ANIMATION);
    auto fall = ProgramAnimation::LoadAs<FallAnimation>(engine.data, Element::FALL_ANIMATION);
    auto jump = ProgramAnimation::LoadAs<JumpAnimation>(engine.data, Element::JUMP_ANIMATION);
    ASSERT_TRUE(wobble && up && fall && jump) << c.what;
    EXPECT_EQ(element->wobbleAnimation.scale, wobble->scale) << c.what;
    EXPECT_EQ(element->wobbleAnimation.scaleBase, wobble->scaleBase) << c.what;
    EXPECT_FLOAT_EQ(element->wobbleAnimation.duration, wobble->duration) << c.what;
    EXPECT_EQ(element->scaleUpAnimation.scale, up->scale) << c.what;
    EXPECT_FLOAT_EQ(element->scaleUpAnimation.time, up->time) << c.what;
    EXPECT_FLOAT_EQ(element->fallAnimation.height, fall->height) << c.what;
    EXPECT_EQ(element->jumpAnimation.target, jump->target) << c.what;
    // And the element plays them: a press swells it to the asset's scale.
    element->PlayScaleUp();
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
    EXPECT_NEAR(element->gameObject().transform.localScale.x, up->scale.x, 1e-4) << c.what;
  }
}

using qm::testing::MainScreenParts;

TEST_F(MainScreenParts, TheFooterSlidesAsItsAssetsSay) {
  Assets assets;
  assets.Write("FooterAppear", R"({"kind": "RectTransformVerticalAnimation", "targetPosition": 0, "duration": 1.2})");
  assets.Write("FooterDisappear", R"({"kind": "RectTransformVerticalAnimation", "targetPosition": -700, "duration": 0.2})");
  engine.data.SetRoot(assets.dir.path());
  MainScreen* screen = nullptr;
  Build([&](eng::GameObject& c) { screen = &MainScreen::Build(c); });
  ASSERT_NE(screen->footerPanel, nullptr);
  auto* panel = screen->footerPanel->panel->GetComponent<eng::RectTransform>();
  screen->footerPanel->Hide();
  Seconds(0.3);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -700);  // the edited target, in the edited time
  screen->footerPanel->Show();
  Seconds(0.6);
  EXPECT_LT(panel->anchoredPosition.y, -20);  // half way through the edited 1.2 s
  Seconds(0.8);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0);
}

}  // namespace
}  // namespace qm
