#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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
  // A size in percent is relative to the text's own size.
  auto relative = Text::ParseRich("x<size=120%>4h", 30);
  ASSERT_EQ(relative.size(), 2u);
  EXPECT_FLOAT_EQ(relative[1].size, 36);
  EXPECT_EQ(relative[1].text, "4h");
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

// While a panel pops or a button swells, the text on it grows and shrinks
// with it, and so do sliced pictures' corners; an outline draws eight copies
// in its colour under the letters.
TEST_F(UiTest, TextAndBordersFollowTheScaleOfTheirWidgetAndItsParents) {
  auto& panel = canvasObject->CreateChild("Panel");
  panel.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {400, 400});
  auto& frame = panel.AddComponent<Image>();
  frame.type = Image::Type::Sliced;
  frame.sliceBorder = 40;
  frame.sprite = "sprites/ui/frame";
  auto& label = panel.CreateChild("Label");
  label.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {300, 80});
  auto& text = label.AddComponent<Text>();
  text.SetText("Claim");
  text.fontSize = 40;
  struct Case {
    float panelScale, labelScale;
  };
  for (Case c : {Case{1, 1}, Case{0.8f, 1}, Case{1.05f, 1}, Case{0.5f, 1.2f}}) {
    panel.transform.localScale = {c.panelScale, c.panelScale, 1};
    label.transform.localScale = {c.labelScale, c.labelScale, 1};
    DrawList list;
    engine.overlays.Run(list);
    const float k = c.panelScale * c.labelScale;
    int texts = 0;
    for (const auto& cmd : list.commands())
      if (cmd.kind == DrawCommand::Kind::Text) {
        ++texts;
        EXPECT_NEAR(cmd.fontPx, 40 * k, 1e-3) << c.panelScale << " x " << c.labelScale;
      }
    EXPECT_EQ(texts, 1);
    // The first piece of a nine-sliced picture is its top-left corner.
    ASSERT_FALSE(list.commands().empty());
    EXPECT_NEAR(list.commands()[0].rect.w, 40 * c.panelScale, 1e-3);
  }
  panel.transform.localScale = label.transform.localScale = {1, 1, 1};
  text.outlineWidth = 2;
  text.outlineColor = {0, 0, 0.2f, 1};
  DrawList list;
  engine.overlays.Run(list);
  std::vector<DrawCommand> texts;
  for (const auto& cmd : list.commands())
    if (cmd.kind == DrawCommand::Kind::Text) texts.push_back(cmd);
  ASSERT_EQ(texts.size(), 9u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(texts[i].color.b, 0.2f);
    float dx = texts[i].rect.x - texts[8].rect.x, dy = texts[i].rect.y - texts[8].rect.y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2, 1e-3);
  }
  EXPECT_FLOAT_EQ(texts[8].color.b, 1);  // the letters themselves on top
}

// A canvas's extra scale shrinks everything on it, presses included.
TEST_F(UiTest, ACanvasExtraScaleShrinksItsWidgetsAndTheirPresses) {
  Button& b = MakeButton(*canvasObject, "Btn", {0.5f, 0.5f}, {200, 100});
  int clicks = 0;
  b.AddListener([&] { ++clicks; });
  canvas->extraScale = 0.5f;
  Rect r = b.gameObject().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.x + r.w / 2, 360);
  Tap({360 + 70, 640});  // inside the full-size button, outside the shrunk one
  EXPECT_EQ(clicks, 0);
  Tap({360 + 40, 640});
  EXPECT_EQ(clicks, 1);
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

namespace eng {
namespace {

std::string Show(Rect r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
         std::to_string(r.h) + "}";
}
::testing::AssertionResult SameRect(Rect a, Rect b) {
  auto near = [](float p, float q) { return std::abs(p - q) <= 1e-3f * std::max(1.f, std::abs(q)); };
  if (near(a.x, b.x) && near(a.y, b.y) && near(a.w, b.w) && near(a.h, b.h)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(a) << " vs " << Show(b);
}

// What the UI draws and hits, named, with helpers to build canvases and chains.
class UiTreeTest : public UiTest {
 protected:
  UiSystem& Ui() { return *engine.scenes.FindObjectOfType<UiSystem>(); }
  std::vector<std::string> Drawn() {
    std::vector<Graphic*> list;
    Ui().CollectDrawList(list);
    std::vector<std::string> names;
    for (Graphic* g : list) names.push_back(g->gameObject().name());
    return names;
  }
  std::string HitAt(Vector2 px) {
    Graphic* g = Ui().RaycastAt(px);
    return g ? g->gameObject().name() : "none";
  }
  GameObject& MakeCanvas(GameObject* parent, const char* name, int order) {
    GameObject& o = parent ? parent->CreateChild(name) : engine.scenes.Current()->CreateObject(name);
    o.AddComponent<Canvas>().sortingOrder = order;
    o.AddComponent<RectTransform>();
    return o;
  }
  GameObject& MakeImage(GameObject& parent, const char* name, Vector2 anchor, Vector2 size) {
    auto& o = parent.CreateChild(name);
    o.AddComponent<RectTransform>().SetAnchoredBox(anchor, size);
    o.AddComponent<Image>();
    return o;
  }
  static RectTransform& Rt(GameObject& o) { return *o.GetComponent<RectTransform>(); }
  // World goings-on that must leave the UI as it is.
  void FieldBusiness() {
    GameObject& field = *engine.scenes.Current()->FindPath("FieldThing");
    GameObject& spark = field.CreateChild("Spark");
    spark.AddComponent<FieldProbe>();
    spark.SetActive(false);
    spark.SetActive(true);
    spark.GetComponent<FieldProbe>()->SetEnabled(false);
    spark.Destroy();
  }
  const Vector2 kCentre{360, 640};
};

TEST_F(UiTreeTest, ACanvasUnderASwitchedOffWorldObjectNeitherDrawsNorTakesThePointer) {
  int mainClicks = 0, hudClicks = 0;
  MakeButton(*canvasObject, "Main", {0.5f, 0.8f}, {200, 100}).AddListener([&] { ++mainClicks; });
  GameObject& outer = engine.scenes.Current()->CreateObject("Outer");
  GameObject& holder = outer.CreateChild("Holder");
  GameObject& hud = MakeCanvas(&holder, "Hud", 5);
  MakeButton(hud, "HudBtn", {0.5f, 0.5f}, {200, 100}).AddListener([&] { ++hudClicks; });
  const std::vector<std::string> all{"Main", "HudBtn"}, mainOnly{"Main"};
  EXPECT_EQ(Drawn(), all);
  EXPECT_EQ(HitAt(kCentre), "HudBtn");

  for (GameObject* ancestor : {&holder, &outer}) {
    SCOPED_TRACE(ancestor->name());
    FieldBusiness();
    EXPECT_EQ(Drawn(), all);
    ancestor->SetActive(false);
    EXPECT_EQ(Drawn(), mainOnly);
    EXPECT_EQ(HitAt(kCentre), "none");
    int fieldClicks = probe->clicks;
    Tap(kCentre);
    EXPECT_EQ(hudClicks, 0);
    EXPECT_EQ(probe->clicks, fieldClicks + 1);  // the field behind takes it
    FieldBusiness();
    EXPECT_EQ(Drawn(), mainOnly);

    ancestor->SetActive(true);
    EXPECT_EQ(Drawn(), all);
    EXPECT_EQ(HitAt(kCentre), "HudBtn");
    Tap(kCentre);
    EXPECT_EQ(hudClicks, 1);
    hudClicks = 0;
  }
  Tap({360, 256});
  EXPECT_EQ(mainClicks, 1);  // the other canvas went on working throughout
}

TEST_F(UiTreeTest, GraphicsSwitchedUnderACanvasLeaveAndRejoinWhatIsDrawnAndHit) {
  MakeImage(*canvasObject, "Back", {0.5f, 0.5f}, {400, 400});
  GameObject& panel = canvasObject->CreateChild("Panel");
  panel.AddComponent<RectTransform>().Stretch();
  GameObject& front = MakeImage(panel, "Front", {0.5f, 0.5f}, {200, 100});
  Image& frontImage = *front.GetComponent<Image>();
  const std::vector<std::string> both{"Back", "Front"}, back{"Back"};
  EXPECT_EQ(Drawn(), both);
  EXPECT_EQ(HitAt(kCentre), "Front");

  struct Case {
    const char* what;
    std::function<void()> off, on;
  };
  CanvasGroup* group = nullptr;
  const Case cases[] = {
      {"graphic disabled", [&] { frontImage.SetEnabled(false); }, [&] { frontImage.SetEnabled(true); }},
      {"its object switched off", [&] { front.SetActive(false); }, [&] { front.SetActive(true); }},
      {"its parent switched off", [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.off();
    EXPECT_EQ(Drawn(), back);
    EXPECT_EQ(HitAt(kCentre), "Back");
    FieldBusiness();
    EXPECT_EQ(HitAt(kCentre), "Back");
    c.on();
    EXPECT_EQ(Drawn(), both);
    EXPECT_EQ(HitAt(kCentre), "Front");
  }

  // A group that lets rays through, added after the UI was hit: still drawn, no longer hit.
  group = &panel.AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(Drawn(), both);
  EXPECT_EQ(HitAt(kCentre), "Back");
  group->SetEnabled(false);
  EXPECT_EQ(HitAt(kCentre), "Front");

  // New graphics join at once; a destroyed one leaves at once, before the frame ends.
  MakeImage(panel, "Badge", {0.5f, 0.5f}, {50, 50});
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Back", "Front", "Badge"}));
  EXPECT_EQ(HitAt(kCentre), "Badge");
  front.Destroy();
  panel.FindChild("Badge")->Destroy();
  EXPECT_EQ(Drawn(), back);
  EXPECT_EQ(HitAt(kCentre), "Back");
}

TEST_F(UiTreeTest, UiMovedUnderASwitchedOffWorldObjectHidesAndShowsWithIt) {
  GameObject& stash = engine.scenes.Current()->CreateObject("Stash");
  stash.SetActive(false);
  GameObject& hud = MakeCanvas(nullptr, "Hud", 5);
  MakeImage(hud, "HudImg", {0.5f, 0.5f}, {200, 100});
  GameObject& panel = MakeImage(*canvasObject, "PanelImg", {0.5f, 0.2f}, {200, 100});
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"PanelImg", "HudImg"}));
  EXPECT_EQ(HitAt(kCentre), "HudImg");

  hud.SetParent(&stash);  // a whole canvas
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"PanelImg"}));
  EXPECT_EQ(HitAt(kCentre), "none");
  stash.SetActive(true);  // the stash now holds UI: switching it counts
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"PanelImg", "HudImg"}));
  EXPECT_EQ(HitAt(kCentre), "HudImg");
  stash.SetActive(false);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"PanelImg"}));

  panel.SetParent(&stash);  // a widget taken out of its canvas
  EXPECT_TRUE(Drawn().empty());
  stash.SetActive(true);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"HudImg"}));  // under no canvas now
  panel.SetParent(canvasObject);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"PanelImg", "HudImg"}));

  // Kept across a scene change with the UI system: the old scene's canvas goes.
  hud.SetParent(nullptr);
  engine.scenes.DontDestroyOnLoad(hud);
  engine.scenes.DontDestroyOnLoad(*engine.scenes.Current()->FindPath("UI"));
  engine.scenes.Register("next", [](Scene&) {});
  engine.scenes.LoadSceneNow("next");
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"HudImg"}));
  EXPECT_EQ(HitAt(kCentre), "HudImg");
}

// Rectangles asked before a change must match rectangles of a hierarchy built
// afresh with the changed values.
class UiLayoutTest : public UiTreeTest {
 protected:
  void SetUp() override {
    UiTreeTest::SetUp();
    a = &Chain(*canvasObject, "");
    d = Deepest(*a);
  }
  // Moves `x` (anchored as given) under `to`: it must leave where it was and sit
  // where a twin made there sits.
  void ExpectMovesLikeATwin(GameObject& x, GameObject& to, Vector2 anchor, Vector2 size) {
    const Rect before = Rt(x).ScreenRect();
    x.SetParent(&to);
    GameObject& twin = to.CreateChild("Twin");
    twin.AddComponent<RectTransform>().SetAnchoredBox(anchor, size);
    EXPECT_FALSE(SameRect(Rt(x).ScreenRect(), before));
    EXPECT_TRUE(SameRect(Rt(x).ScreenRect(), Rt(twin).ScreenRect()));
  }
  // Canvas > A > B > C > D: a stretched panel, a box, a stretched box and a button.
  GameObject& Chain(GameObject& parent, const std::string& suffix) {
    GameObject& a = parent.CreateChild("A" + suffix);
    a.AddComponent<RectTransform>().Stretch(20, 40, 60, 80);
    GameObject& b = a.CreateChild("B");
    b.AddComponent<RectTransform>().SetAnchoredBox({0.25f, 0.75f}, {300, 200}, {10, -20});
    GameObject& c = b.CreateChild("C");
    c.AddComponent<RectTransform>().Stretch(5, 5, 5, 5);
    GameObject& d = c.CreateChild("D");
    d.AddComponent<RectTransform>().SetAnchoredBox({1, 0}, {60, 30}, {-40, 20});
    return a;
  }
  static GameObject* Deepest(GameObject& a) { return a.FindPath("B/C/D"); }
  // A copy of the chain with the current values, never asked for a rectangle before.
  RectTransform& Fresh() {
    GameObject& twin = Chain(*canvasObject, std::to_string(++twins_));
    std::vector<GameObject*> from{a, a->FindPath("B"), a->FindPath("B/C"), d};
    std::vector<GameObject*> to{&twin, twin.FindPath("B"), twin.FindPath("B/C"), Deepest(twin)};
    for (size_t i = 0; i < from.size(); ++i) {
      RectTransform &s = Rt(*from[i]), &t = Rt(*to[i]);
      t.anchorMin = s.anchorMin;
      t.anchorMax = s.anchorMax;
      t.pivot = s.pivot;
      t.anchoredPosition = s.anchoredPosition;
      t.sizeDelta = s.sizeDelta;
      to[i]->transform = from[i]->transform;
    }
    return Rt(*Deepest(twin));
  }
  GameObject* a = nullptr;
  GameObject* d = nullptr;
  int twins_ = 0;
};

TEST_F(UiLayoutTest, ADeepRectangleFollowsEveryInputOfItsAncestors) {
  GameObject& b = *a->FindPath("B");
  GameObject& c = *a->FindPath("B/C");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool movesScale = false;
  };
  const Case cases[] = {
      {"A anchorMin", [&] { Rt(*a).anchorMin = {0.1f, 0.2f}; }},
      {"A anchorMax", [&] { Rt(*a).anchorMax = {0.8f, 0.9f}; }},
      {"A pivot", [&] { Rt(*a).pivot = {0, 1}; }},
      {"A anchoredPosition", [&] { Rt(*a).anchoredPosition = {30, -50}; }},
      {"A sizeDelta", [&] { Rt(*a).sizeDelta = {-10, 40}; }},
      {"A localPosition", [&] { a->transform.localPosition = {15, 25, 0}; }},
      {"A localScale", [&] { a->transform.localScale = {0.5f, 2, 1}; }},
      {"B localScale", [&] { b.transform.localScale = {1.5f, 0.75f, 1}; }},
      {"B pivot", [&] { Rt(b).pivot = {0.2f, 0.9f}; }},
      {"C sizeDelta", [&] { Rt(c).sizeDelta = {-30, -2}; }},
      {"D own anchoredPosition", [&] { Rt(*d).anchoredPosition = {-70, 35}; }},
      {"canvas reference resolution", [&] { canvas->referenceResolution = {1080, 1920}; }, true},
      {"screen size", [&] { engine.SetScreen(Screen{1440, 2560, {0, 0, 1440, 2560}, 320}); }, true},
      {"screen safe area", [&] { engine.SetScreen(Screen{1440, 2560, {0, 200, 1440, 2200}, 320}); }},
      {"canvas safe area switched off", [&] { canvas->useSafeArea = false; }},
      {"screen aspect", [&] { engine.SetScreen(Screen{1080, 1280, {0, 0, 1080, 1280}, 160}); }, true},
      {"screen height", [&] { engine.SetScreen(Screen{1080, 1600, {0, 0, 1080, 1600}, 160}); }, true},
      {"canvas match", [&] { canvas->matchWidthOrHeight = 0; }, true},
  };
  canvas->useSafeArea = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rect before = Rt(*d).ScreenRect();
    Rt(*a).ScreenRect();  // every level was asked before the change
    float scaleBefore = canvas->ScaleFactor();
    k.change();
    Rect after = Rt(*d).ScreenRect();
    EXPECT_FALSE(SameRect(after, before));
    EXPECT_TRUE(SameRect(after, Fresh().ScreenRect()));
    EXPECT_TRUE(SameRect(Rt(*d).CanvasRect(), Fresh().CanvasRect()));
    // The scale factor agrees with a canvas that never answered before.
    GameObject& other = engine.scenes.Current()->CreateObject("OtherCanvas");
    Canvas& fresh = other.AddComponent<Canvas>();
    fresh.referenceResolution = canvas->referenceResolution;
    fresh.matchWidthOrHeight = canvas->matchWidthOrHeight;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), fresh.ScaleFactor());
    EXPECT_EQ(canvas->ScaleFactor() != scaleBefore, k.movesScale);
    other.Destroy();
  }
}

TEST_F(UiLayoutTest, AParentsScaleReachesItsChildrenEvenWhenItsOwnRectangleIsEmpty) {
  GameObject& pivot = canvasObject->CreateChild("Pivot");
  pivot.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {0, 0});
  GameObject& child = pivot.CreateChild("Child");
  RectTransform& rt = child.AddComponent<RectTransform>();
  rt.SetAnchoredBox({0.5f, 0.5f}, {100, 50}, {100, 0});
  struct Case {
    float scale;
  } cases[] = {{1}, {0.5f}, {2}, {0.25f}};
  for (auto& c : cases) {
    pivot.transform.localScale = {c.scale, c.scale, 1};
    Rect own = Rt(pivot).ScreenRect();
    EXPECT_FLOAT_EQ(own.w, 0);  // nothing of the parent itself changes
    Rect r = rt.ScreenRect();
    EXPECT_FLOAT_EQ(r.w, 100 * c.scale) << c.scale;
    EXPECT_FLOAT_EQ(r.h, 50 * c.scale) << c.scale;
    EXPECT_FLOAT_EQ(r.x + r.w / 2, 360 + 100 * c.scale) << c.scale;
  }
  // The same through a grandparent's scale.
  pivot.transform.localScale = {1, 1, 1};
  EXPECT_FLOAT_EQ(rt.ScreenRect().w, 100);
  pivot.SetParent(a);
  Rect inA = rt.ScreenRect();
  a->transform.localScale = {0.5f, 0.5f, 1};
  EXPECT_FLOAT_EQ(rt.ScreenRect().w, inA.w * 0.5f);
}

TEST_F(UiLayoutTest, ALayoutScopeFreezesRectanglesOnlyWhileItLives) {
  RectTransform& deep = Rt(*d);
  Rect first = deep.ScreenRect();
  {
    RectTransform::LayoutScope scope;
    EXPECT_TRUE(SameRect(deep.ScreenRect(), first));
    Rt(*a).anchoredPosition = {100, 100};
    EXPECT_TRUE(SameRect(deep.ScreenRect(), first));  // frozen for the pass
    {
      RectTransform::LayoutScope inner;
      EXPECT_TRUE(SameRect(deep.ScreenRect(), first));
    }
    EXPECT_TRUE(SameRect(deep.ScreenRect(), first));
  }
  Rect moved = deep.ScreenRect();
  EXPECT_FALSE(SameRect(moved, first));
  EXPECT_TRUE(SameRect(moved, Fresh().ScreenRect()));
  {
    RectTransform::LayoutScope scope;
    EXPECT_TRUE(SameRect(deep.ScreenRect(), moved));
  }
  Rt(*a).anchoredPosition = {-100, 0};
  {
    RectTransform::LayoutScope scope;  // a new pass sees the new values
    Rect again = deep.ScreenRect();
    EXPECT_FALSE(SameRect(again, moved));
    EXPECT_TRUE(SameRect(again, Fresh().ScreenRect()));
  }

  // The raycast (a pass of its own) follows a widget that moved since the last one.
  d->AddComponent<Image>();
  Rect r = deep.ScreenRect();
  Vector2 at{r.x + r.w / 2, r.y + r.h / 2};
  EXPECT_EQ(HitAt(at), "D");
  Rt(*a).anchoredPosition = {-100, 300};
  EXPECT_EQ(HitAt(at), "none");
  r = deep.ScreenRect();
  EXPECT_EQ(HitAt({r.x + r.w / 2, r.y + r.h / 2}), "D");
}

// The row layout keeps its list of rows between frames: every change of the
// rows (shown, hidden, added, reordered, destroyed, resized) must still reach it.
TEST_F(UiLayoutTest, ARowLayoutFollowsEveryChangeOfItsRows) {
  GameObject& strip = canvasObject->CreateChild("Strip");
  strip.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {400, 50});
  auto& layout = strip.AddComponent<HorizontalLayoutGroup>();
  layout.childAlignCenter = false;
  layout.spacing = 10;
  std::vector<GameObject*> rows;
  for (const char* name : {"r0", "r1", "r2"}) {
    GameObject& r = strip.CreateChild(name);
    r.AddComponent<RectTransform>().sizeDelta = {50, 50};
    rows.push_back(&r);
  }
  auto xs = [&] {
    engine.Frame(1.0 / 60);
    std::vector<float> out;
    for (auto& ch : strip.children())
      if (ch->activeSelf()) out.push_back(Rt(*ch).anchoredPosition.x);
    return out;
  };
  EXPECT_EQ(xs(), (std::vector<float>{0, 60, 120}));
  rows[1]->SetActive(false);
  EXPECT_EQ(xs(), (std::vector<float>{0, 60})) << "a hidden row leaves no gap";
  rows[1]->SetActive(true);
  Rt(*rows[0]).sizeDelta.SetX(80);
  EXPECT_EQ(xs(), (std::vector<float>{0, 90, 150})) << "a wider row moves the ones after it";
  rows[0]->SetAsLastSibling();
  EXPECT_EQ(xs(), (std::vector<float>{0, 60, 120})) << "in the new order";
  EXPECT_EQ(Rt(*rows[0]).anchoredPosition.x, 120);
  rows[1]->Destroy();
  EXPECT_EQ(xs(), (std::vector<float>{0, 60}));
  Rt(*rows[2]).anchoredPosition.SetX(333);  // moved by hand: put back
  EXPECT_EQ(xs(), (std::vector<float>{0, 60}));
  Rt(*rows[0]).pivot = Vector2{1, 1};  // its pivot changed by hand: put back too
  EXPECT_EQ(xs(), (std::vector<float>{0, 60}));
  EXPECT_TRUE(Rt(*rows[0]).pivot == (Vector2{0, 0.5f}));
  EXPECT_EQ(xs(), (std::vector<float>{0, 60})) << "a frame where nothing changed";
  layout.spacing = 20;
  EXPECT_EQ(xs(), (std::vector<float>{0, 70})) << "the layout's own settings";
  layout.paddingLeft = 5;
  EXPECT_EQ(xs(), (std::vector<float>{5, 75}));
  layout.childAlignCenter = true;  // rows 50 and 80 wide, 20 apart, in a strip 400 wide
  EXPECT_EQ(xs(), (std::vector<float>{125, 195}));
  Rt(strip).sizeDelta = Vector2{600, 50};
  EXPECT_EQ(xs(), (std::vector<float>{225, 295})) << "the strip's own width";
}

TEST_F(UiLayoutTest, ARectangleOutsideEveryCanvasFollowsItsNewParent) {
  // Screen-space rectangles hang on world objects: moving between them is no UI change.
  Scene& s = *engine.scenes.Current();
  GameObject& left = s.CreateObject("Left");
  left.AddComponent<RectTransform>().SetAnchoredBox({0.25f, 0.5f}, {200, 200});
  GameObject& right = s.CreateObject("Right");
  right.AddComponent<RectTransform>().SetAnchoredBox({0.75f, 0.25f}, {100, 300});
  GameObject& x = left.CreateChild("X");
  x.AddComponent<RectTransform>().SetAnchoredBox({1, 1}, {40, 20});
  ExpectMovesLikeATwin(x, right, {1, 1}, {40, 20});
}

// The target the press of the current frame landed on, as widgets see it in their update.
struct PressHitRecorder : Component {
  std::vector<std::string> seen;
  void Update() override {
    Graphic* g = engine().scenes.FindObjectOfType<UiSystem>()->PressHitThisFrame();
    seen.push_back(g ? g->gameObject().name() : "none");
  }
};

TEST_F(UiTreeTest, ThePressHitIsTheTargetOfThisFramesPressOnly) {
  Button& button = MakeButton(*canvasObject, "Btn", {0.5f, 0.5f}, {200, 100});
  GameObject& icon = MakeImage(button.gameObject(), "Icon", {0, 0.5f}, {40, 40});
  GameObject& label = button.gameObject().CreateChild("Label");
  label.AddComponent<RectTransform>().Stretch();
  label.AddComponent<Text>().SetText("Go");  // takes no rays: the press lands on the button
  auto& recorder = engine.scenes.Current()->CreateObject("Recorder").AddComponent<PressHitRecorder>();
  Rect iconRect = Rt(icon).ScreenRect();
  Vector2 onIcon{iconRect.x + iconRect.w / 2, iconRect.y + iconRect.h / 2};
  struct Step {
    std::vector<std::pair<PointerPhase, Vector2>> events;
    const char* expected;
  };
  const Step steps[] = {
      {{{PointerPhase::Down, kCentre}}, "Btn"},
      {{}, "none"},  // still held: no press began this frame
      {{{PointerPhase::Up, kCentre}}, "none"},
      {{{PointerPhase::Down, {360, 1100}}}, "none"},  // on the field
      {{{PointerPhase::Up, {360, 1100}}}, "none"},
      {{{PointerPhase::Down, onIcon}, {PointerPhase::Up, onIcon}}, "Icon"},
      {{}, "none"},
      {{{PointerPhase::Down, kCentre}, {PointerPhase::Up, kCentre}}, "Btn"},
  };
  engine.Frame(1.0 / 60);  // the recorder starts
  recorder.seen.clear();
  std::vector<std::string> expected;
  for (const Step& s : steps) {
    for (auto& [phase, px] : s.events) engine.input.PushPointer(phase, 0, px);
    engine.Frame(1.0 / 60);
    expected.push_back(s.expected);
  }
  EXPECT_EQ(recorder.seen, expected);
  EXPECT_EQ(probe->clicks, 1);  // the miss went to the field
}


// A scene loaded at once in the middle of a frame takes the pressed button with
// it: the press target is gone for the rest of the frame, not left dangling.
TEST_F(UiTreeTest, ThePressHitGoesWithTheSceneOfItsTarget) {
  Scene& scene = *engine.scenes.Current();
  scene.MoveRootTo(*scene.FindPath("UI"), engine.scenes.Persistent());
  engine.scenes.Register("next", [](Scene& s) { s.CreateObject("Nothing"); });
  MakeButton(*canvasObject, "Btn", {0.5f, 0.5f}, {200, 100});
  engine.Frame(1.0 / 60);
  engine.input.PushPointer(PointerPhase::Down, 0, kCentre);
  engine.Frame(1.0 / 60);
  ASSERT_NE(Ui().PressHitThisFrame(), nullptr);
  ASSERT_TRUE(engine.scenes.LoadSceneNow("next"));
  EXPECT_EQ(Ui().PressHitThisFrame(), nullptr);
}

// A dialog built switched off: its canvas has not woken, yet moving a widget
// inside it must still hang the widget on its new parent.
TEST_F(UiLayoutTest, AWidgetMovedInsideASwitchedOffDialogHangsOnItsNewParent) {
  GameObject& dialog = engine.scenes.Current()->CreateObject("Dialog");
  dialog.SetActive(false);
  dialog.AddComponent<Canvas>();
  dialog.AddComponent<RectTransform>();
  GameObject& panel = dialog.CreateChild("Panel");
  panel.AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {200, 200}, {100, 100});
  GameObject& x = panel.CreateChild("X");
  x.AddComponent<RectTransform>().SetAnchoredBox({0, 0}, {50, 50});
  ExpectMovesLikeATwin(x, dialog, {0, 0}, {50, 50});
}

// Before the first scene starts nothing has woken: a canvas under an object that
// is switched off must still leave the drawing.
TEST(UiBeforeTheFirstSceneTest, ACanvasUnderASwitchedOffObjectIsNotDrawn) {
  MemoryPreferenceStore prefs;
  Engine engine;
  engine.prefs = &prefs;
  Scene& keep = engine.scenes.Persistent();
  UiSystem& ui = keep.CreateObject("UI").AddComponent<UiSystem>();
  GameObject& holder = keep.CreateObject("Holder");
  GameObject& hud = holder.CreateChild("Hud");
  hud.AddComponent<Canvas>();
  hud.AddComponent<RectTransform>();
  hud.CreateChild("Img").AddComponent<Image>();
  std::vector<Graphic*> list;
  ui.CollectDrawList(list);
  EXPECT_EQ(list.size(), 1u);
  holder.SetActive(false);
  ui.CollectDrawList(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Graphics nothing of which can reach the screen are not turned into commands
// (the element shop's strip waits below it); anything that can show, even a
// turned corner or a text line wider than its rectangle, is, and a graphic
// coming back onto the screen is drawn again.
TEST_F(UiTest, GraphicsFarOffTheScreenMakeNoCommandsAndComeBackWhenTheyCanShow) {
  struct Case {
    const char* what;
    bool text;
    Vector2 anchor, size, position;
    float rotation;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"a picture far below", false, {0.5f, 0}, {100, 100}, {0, -2000}, 0, false},
      {"a picture far to the left", false, {0, 0.5f}, {100, 100}, {-1500, 0}, 0, false},
      {"a picture half in", false, {0.5f, 0}, {100, 100}, {0, 0}, 0, true},
      {"a picture just past the edge, turned into it", false, {0.5f, 0}, {200, 200}, {0, -105}, 45, true},
      {"a text line wider than its box, reaching in", true, {1, 0.5f}, {40, 40}, {100, 0}, 0, true},
      {"a text far below", true, {0.5f, 0}, {200, 40}, {0, -3000}, 0, false},
  };
  std::vector<std::pair<GameObject*, Case>> made;
  std::vector<std::string> shown;  // what its command carries: the picture, or the text (one word)
  for (const Case& c : cases) {
    shown.push_back(c.text ? "ReachingFarIntoTheScreen" + std::to_string(shown.size()) : std::string(c.what));
    auto& o = canvasObject->CreateChild(c.what);
    o.AddComponent<RectTransform>().SetAnchoredBox(c.anchor, c.size, c.position);
    o.transform.localRotation = c.rotation;
    if (c.text) {
      auto& t = o.AddComponent<Text>();
      t.SetText(shown.back());
      t.wrap = false;
      t.fontSize = 30;
    } else {
      o.AddComponent<Image>().sprite = c.what;
    }
    made.push_back({&o, c});
  }
  auto drawnNow = [&](const std::string& what) {
    DrawList list;
    engine.overlays.Run(list);
    for (const auto& cmd : list.commands())
      if (cmd.resource == what) return true;
    return false;
  };
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(drawnNow(shown[i]), made[i].second.drawn) << made[i].second.what;
  for (size_t i = 0; i < made.size(); ++i) {
    auto* rt = made[i].first->GetComponent<RectTransform>();
    rt->anchoredPosition = {0, 0};
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    EXPECT_TRUE(drawnNow(shown[i])) << made[i].second.what << " moved onto the screen";
  }
}

}  // namespace
}  // namespace eng
