#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace eng {
namespace {

struct FieldProbe : Component, IPointerHandler {
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    engine.SetScreen(Screen{720, 1280, {0, 0, 720, 1280}, 160});
    engine.scenes.Register("ui", [this](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>().orthographicSize = 5;
      auto& field = s.CreateObject("FieldThing");
      field.AddComponent<Collider2D>().size = {20, 20};
      probe = &field.AddComponent<FieldProbe>();
      s.CreateObject("UI").AddComponent<UiSystem>();
      canvasObject = &s.CreateObject("Canvas");
      canvas = &canvasObject->AddComponent<Canvas>();
      canvasObject->AddComponent<RectTransform>();
    });
    engine.scenes.LoadSceneNow("ui");
  }

  Button& MakeButton(GameObject& parent, const char* name, Vector2 anchor, Vector2 size) {
    auto& o = parent.CreateChild(name);
    o.AddComponent<RectTransform>().SetAnchoredBox(anchor, size);
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }

  void Tap(Vector2 px) {
    engine.input.PushPointer(PointerPhase::Down, 0, px);
    engine.Frame(1.0 / 60);
    engine.input.PushPointer(PointerPhase::Up, 0, px);
    engine.Frame(1.0 / 60);
  }

  MemoryPreferenceStore prefs;
  Engine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  FieldProbe* probe = nullptr;
};

TEST_F(UiTest, CanvasScalesToItsReferenceResolution) {
  struct Case {
    int w, h;
    float match;
    float expected;
  } cases[] = {{720, 1280, 0.5f, 1}, {1440, 2560, 0.5f, 2}, {1080, 1280, 0, 1.5f}, {1080, 1280, 1, 1}};
  for (auto& c : cases) {
    engine.SetScreen(Screen{c.w, c.h, {0, 0, float(c.w), float(c.h)}, 160});
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(UiTest, AnchorsPlaceRectanglesInsideTheSafeArea) {
  engine.SetScreen(Screen{720, 1280, {0, 100, 720, 1100}, 160});  // a bar at the bottom and a notch at the top
  auto& header = canvasObject->CreateChild("Header");
  auto& rt = header.AddComponent<RectTransform>();
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.sizeDelta = {0, 120};
  Rect r = rt.ScreenRect();
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.w, 720);
  EXPECT_FLOAT_EQ(r.y, 1280 - 1200);  // the safe area's top is 1200 px from the bottom
  EXPECT_FLOAT_EQ(r.h, 120);
  auto& footer = canvasObject->CreateChild("Footer");
  auto& ft = footer.AddComponent<RectTransform>();
  ft.anchorMin = {0, 0};
  ft.anchorMax = {1, 0};
  ft.pivot = {0.5f, 0};
  ft.sizeDelta = {0, 150};
  EXPECT_FLOAT_EQ(ft.ScreenRect().y + ft.ScreenRect().h, 1280 - 100);
}

TEST_F(UiTest, UiTakesThePointerBeforeTheFieldAndMissesFallThrough) {
  int clicks = 0;
  MakeButton(*canvasObject, "Btn", {0.5f, 0.5f}, {200, 100}).AddListener([&] { ++clicks; });
  engine.Frame(1.0 / 60);
  Tap({360, 640});  // on the button, which covers the field's collider
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->clicks, 0);
  Tap({360, 900});  // beside it: the field gets it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(UiTest, NonInteractableAndLockedButtonsDoNotClick) {
  int clicks = 0;
  Button& b = MakeButton(*canvasObject, "Btn", {0.5f, 0.5f}, {200, 100});
  b.AddListener([&] { ++clicks; });
  b.interactable = false;
  Tap({360, 640});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->clicks, 0);  // still blocks the field
  b.interactable = true;
  canvasObject->AddComponent<CanvasGroup>().interactable = false;
  Tap({360, 640});
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, ReleasingOutsideOrDraggingAScrollViewIsNoClick) {
  auto& view = canvasObject->CreateChild("Scroll");
  view.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {400, 400});
  view.AddComponent<Image>();
  auto& scroll = view.AddComponent<ScrollRect>();
  auto& content = view.CreateChild("Content");
  auto& crt = content.AddComponent<RectTransform>();
  crt.anchorMin = crt.anchorMax = {0, 1};
  crt.pivot = {0, 1};
  crt.sizeDelta = {400, 1000};
  scroll.content = &crt;
  int clicks = 0;
  MakeButton(content, "Row", {0.5f, 0.9f}, {300, 80}).AddListener([&] { ++clicks; });
  engine.Frame(1.0 / 60);
  Rect row = content.FindChild("Row")->GetComponent<RectTransform>()->ScreenRect();
  Vector2 p{row.x + row.w / 2, row.y + row.h / 2};
  engine.input.PushPointer(PointerPhase::Down, 0, p);
  engine.input.PushPointer(PointerPhase::Move, 0, {p.x, p.y - 100});  // drag upwards scrolls the list up
  engine.input.PushPointer(PointerPhase::Up, 0, {p.x, p.y - 100});
  engine.Frame(1.0 / 60);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(crt.anchoredPosition.y, 100, 1e-3);
  scroll.SetContentPosition({0, 5000});
  EXPECT_FLOAT_EQ(crt.anchoredPosition.y, 600);  // clamped to the content's extent
  scroll.SetContentPosition({0, -50});
  EXPECT_FLOAT_EQ(crt.anchoredPosition.y, 0);
}

TEST_F(UiTest, ArrowsFollowNavigationLinksAndEnterClicks) {
  int which = 0;
  Button& a = MakeButton(*canvasObject, "A", {0.3f, 0.5f}, {100, 100});
  Button& b = MakeButton(*canvasObject, "B", {0.5f, 0.5f}, {100, 100});
  Button& c = MakeButton(*canvasObject, "C", {0.7f, 0.5f}, {100, 100});
  a.AddListener([&] { which = 1; });
  c.AddListener([&] { which = 3; });
  a.selectOnRight = &b;
  b.selectOnRight = &c;
  b.interactable = false;  // skipped on the way
  engine.input.PushKey(Key::Right, true);  // first arrow selects the first button
  engine.input.PushKey(Key::Right, false);
  engine.input.PushKey(Key::Right, true);
  engine.input.PushKey(Key::Enter, true);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(which, 3);
}

TEST(RichTextTest, SizeSpriteAndLineBreakTags) {
  auto runs = Text::ParseRich("Get <size=48>100</size> <sprite=2>\nnow<br>", 32);
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].text, "Get ");
  EXPECT_EQ(runs[1].text, "100");
  EXPECT_FLOAT_EQ(runs[1].size, 48);
  EXPECT_EQ(runs[2].text, " ");
  EXPECT_FLOAT_EQ(runs[2].size, 32);
  EXPECT_EQ(runs[3].sprite, 2);
  EXPECT_TRUE(runs[4].lineBreak);
  EXPECT_EQ(runs[5].text, "now");
  EXPECT_TRUE(runs[6].lineBreak);
  // Unknown or broken tags stay as text.
  auto plain = Text::ParseRich("a <b>c <size=x>d", 10);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "a <b>c <size=x>d");
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(UiTest, WidgetsBecomeDrawCommandsBackToFrontWithClipsAndFills) {
  auto& bar = canvasObject->CreateChild("Bar");
  bar.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {200, 20});
  auto& img = bar.AddComponent<Image>();
  img.sprite = "sprites/ui/bar";
  img.type = Image::Type::Filled;
  img.SetFill(0.25f);
  auto& label = canvasObject->CreateChild("Label");
  label.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {400, 100});
  label.AddComponent<Text>().SetText("Hello <sprite=0>");
  label.GetComponent<Text>()->inlineSprites = {"sprites/ui/coin"};
  auto& hidden = canvasObject->CreateChild("Hidden");
  hidden.AddComponent<RectTransform>();
  hidden.AddComponent<Image>();
  hidden.AddComponent<CanvasGroup>().alpha = 0;

  DrawList list;
  engine.overlays.Run(list);
  const auto& cmds = list.commands();
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, DrawCommand::Kind::Picture);
  EXPECT_EQ(cmds[0].resource, "sprites/ui/bar");
  EXPECT_FLOAT_EQ(cmds[0].rect.w, 50);  // a quarter of the bar
  EXPECT_FLOAT_EQ(cmds[0].uv.w, 0.25f);
  EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::Text);
  EXPECT_EQ(cmds[1].resource, "Hello");
  EXPECT_EQ(cmds.back().resource, "sprites/ui/coin");
  for (auto& c : cmds) EXPECT_NE(c.kind, DrawCommand::Kind::FillRect);  // the faded group draws nothing
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(UiTest, ChildrenFollowTheirParentsScale) {
  auto& panel = canvasObject->CreateChild("Panel");
  panel.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {400, 400});
  auto& btn = panel.CreateChild("Btn");
  btn.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {100, 50}, {100, 0});
  panel.transform.localScale = {0.5f, 0.5f, 1};
  Rect r = btn.GetComponent<RectTransform>()->ScreenRect();
  EXPECT_FLOAT_EQ(r.w, 50);
  EXPECT_FLOAT_EQ(r.h, 25);
  EXPECT_FLOAT_EQ(r.x + r.w / 2, 360 + 50);  // the offset shrinks with the panel too
}

TEST_F(UiTest, ADisabledNestedCanvasNeitherDrawsNorClicks) {
  auto& layer = canvasObject->CreateChild("DialogLayer");
  layer.AddComponent<RectTransform>();
  auto& dialogCanvas = layer.AddComponent<Canvas>();
  dialogCanvas.sortingOrder = 10;
  int clicks = 0;
  Button& b = MakeButton(layer, "btnX1", {0.5f, 0.5f}, {200, 100});
  b.AddListener([&] { ++clicks; });
  std::vector<Graphic*> list;
  engine.scenes.FindObjectOfType<UiSystem>()->CollectDrawList(list);
  EXPECT_EQ(list.size(), 1u);  // drawn once, as its own canvas
  dialogCanvas.SetEnabled(false);
  engine.scenes.FindObjectOfType<UiSystem>()->CollectDrawList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(b.IsInteractable());
  Tap({360, 640});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->clicks, 1);  // the field behind gets the tap
}

}  // namespace
}  // namespace eng
