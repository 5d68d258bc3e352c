// Remembered rectangles must always equal rectangles worked out from scratch,
// whatever changed in between and whoever changed it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace eng;

namespace {

bool SameBits(Rect a, Rect b) { return std::memcmp(&a, &b, sizeof(Rect)) == 0; }
bool SameBits(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof(Vector2)) == 0; }

std::string Show(Rect r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
         std::to_string(r.h) + "}";
}

class RectCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    engine.SetScreen(Screen{720, 1280, {0, 40, 720, 1200}, 160});
    engine.scenes.Register("ui", [this](Scene& s) {
      root = &s.CreateObject("Canvas");
      canvas = &root->AddComponent<Canvas>();
      root->AddComponent<RectTransform>();
      loose = &s.CreateObject("Loose");  // rectangles outside every canvas
      loose->AddComponent<RectTransform>().SetAnchoredBox({0.5f, 0.5f}, {200, 100});
    });
    engine.scenes.LoadSceneNow("ui");
  }

  static RectTransform& Rt(GameObject& o) { return *o.GetComponent<RectTransform>(); }

  // Every rectangle (and the scale handed to it) equals a fresh working-out.
  void ExpectAllFresh(const std::string& step) {
    std::vector<GameObject*> all{root, loose};
    for (const char* holder : {"HolderA", "HolderB"})
      if (GameObject* h = root->FindChild(holder)) all.push_back(h);
    all.insert(all.end(), nodes.begin(), nodes.end());
    for (GameObject* o : all) {
      if (o->destroyed()) continue;
      const RectTransform& rt = Rt(*o);
      Vector2 scale, freshScale;
      Canvas* c = o->GetComponentInParent<Canvas>();
      ASSERT_EQ(rt.GetCanvas(), c) << step << ": " << o->HierarchyPath();  // looks up its links first
      Rect r = rt.CanvasRectAndScale(scale);
      Rect fresh = rt.FreshCanvasRect(&freshScale);
      ASSERT_TRUE(SameBits(r, fresh)) << step << ": " << o->HierarchyPath() << " " << Show(r) << " fresh "
                                      << Show(fresh);
      ASSERT_TRUE(SameBits(scale, freshScale)) << step << ": " << o->HierarchyPath();
      if (c) {
        ASSERT_TRUE(SameBits(rt.ScreenRect(), c->ToScreen(fresh))) << step << ": " << o->HierarchyPath();
      }
    }
  }

  MemoryPreferenceStore prefs;
  Engine engine;
  GameObject* root = nullptr;
  GameObject* loose = nullptr;
  Canvas* canvas = nullptr;
  std::vector<GameObject*> nodes;
};

// Random writes of every kind on a small random tree; after each one every
// rectangle (asked in a random order, some not asked for a while) must be what
// a working-out from scratch gives.
TEST_F(RectCacheTest, EveryKindOfChangeLeavesEveryRectangleAsAFreshWorkingOut) {
  std::mt19937 rng(20261225);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto vec = [&](float lo, float hi) { return Vector2{real(lo, hi), real(lo, hi)}; };

  // A tree of 14 rectangles: some under plain objects, one a nested canvas, two outside every canvas.
  for (int i = 0; i < 14; ++i) {
    GameObject* parent = i < 2 ? root : (i == 12 ? loose : nodes[size_t(pick(i))]);
    if (i == 13) parent = &parent->CreateChild("Plain");  // a parent with no rectangle of its own
    GameObject& o = parent->CreateChild("N" + std::to_string(i));
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = vec(0, 0.5f);
    rt.anchorMax = vec(0.5f, 1);
    rt.sizeDelta = vec(-50, 150);
    if (i == 5) o.AddComponent<Canvas>().sortingOrder = 3;
    nodes.push_back(&o);
  }
  // Two holders where objects can move between without a write: both stand where
  // the canvas does, so an object moved across keeps its local position.
  GameObject& holderA = root->CreateChild("HolderA");
  holderA.AddComponent<RectTransform>().Stretch(10, 20, 30, 40);
  GameObject& holderB = root->CreateChild("HolderB");
  holderB.AddComponent<RectTransform>().SetAnchoredBox({0.3f, 0.6f}, {250, 180});
  GameObject& scroller = *nodes[1];
  auto& scroll = scroller.AddComponent<ScrollRect>();
  scroll.content = &Rt(*nodes[0]);
  scroll.horizontal = true;

  auto node = [&]() -> GameObject& { return *nodes[size_t(pick(int(nodes.size())))]; };
  auto inSubtree = [](GameObject* o, GameObject* top) {
    for (; o; o = o->parent())
      if (o == top) return true;
    return false;
  };
  struct Kind {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Kind> kinds = {
      {"anchorMin", [&] { Rt(node()).anchorMin = vec(0, 0.6f); }},
      {"anchorMax", [&] { Rt(node()).anchorMax = vec(0.4f, 1); }},
      {"pivot", [&] { Rt(node()).pivot = vec(0, 1); }},
      {"anchoredPosition", [&] { Rt(node()).anchoredPosition = vec(-80, 80); }},
      {"sizeDelta", [&] { Rt(node()).sizeDelta = vec(-60, 200); }},
      {"localPosition", [&] { node().transform.localPosition = Vector3{real(-30, 30), real(-30, 30), 0}; }},
      {"localScale", [&] { node().transform.localScale = Vector3{real(0.3f, 2), real(0.3f, 2), 1}; }},
      {"member writes",
       [&] {
         RectTransform& rt = Rt(node());
         rt.anchoredPosition.SetX(real(-50, 50));
         rt.sizeDelta.SetY(real(0, 90));
         rt.pivot.SetX(real(0, 1));
         rt.anchorMax.SetY(real(0.5f, 1));
         GameObject& o = node();
         o.transform.localScale.SetY(real(0.5f, 1.5f));
         o.transform.localPosition.SetX(real(-10, 10));
       }},
      {"compound writes",
       [&] {
         Rt(node()).anchoredPosition += Vector2{real(-5, 5), 3};
         node().transform.localPosition -= Vector3{1, real(-2, 2), 0};
       }},
      {"a whole transform copied", [&] { node().transform = node().transform; }},
      {"reparent",
       [&] {
         GameObject& o = node();
         GameObject* to = pick(4) == 0 ? root : &node();
         if (!inSubtree(to, &o)) o.SetParent(to);
       }},
      {"moved between the holders",
       [&] {
         GameObject& o = node();
         o.SetParent(o.parent() == &holderA ? &holderB : &holderA);
       }},
      {"activation", [&] { GameObject& o = node(); o.SetActive(!o.activeSelf()); }},
      {"screen resize",
       [&] {
         int w = 400 + pick(1200), h = 400 + pick(1200);
         engine.SetScreen(Screen{w, h, {0, float(pick(60)), float(w), float(h - 60)}, 160});
       }},
      {"screen written in place", [&] { engine.screen.width = 500 + pick(600); }},
      {"canvas scale",
       [&] {
         canvas->extraScale = real(0.5f, 1.5f);
         canvas->matchWidthOrHeight = real(0, 1);
       }},
      {"canvas reference and safe area",
       [&] {
         canvas->referenceResolution = Vector2{real(500, 1500), real(500, 1500)};
         canvas->useSafeArea = !canvas->useSafeArea;
       }},
      {"a tween drives a field",
       [&] {
         RectTransform* rt = &Rt(node());
         GameObject* o = &node();
         engine.tweens().To([rt] { return rt->anchoredPosition.get(); },
                            [rt](Vector2 v) { rt->anchoredPosition = v; }, vec(-90, 90), 0.05f);
         engine.tweens().To([o] { return o->transform.localScale.get(); },
                            [o](Vector3 v) { o->transform.localScale = v; }, Vector3{real(0.5f, 1.5f), 1, 1},
                            0.05f);
         engine.Frame(1.0 / 60);
       }},
      {"a scroll",
       [&] {
         scroll.SetContentPosition(vec(-100, 100));
         scroll.BeginDrag({0, 0});
         scroll.Drag(vec(-40, 40));
         scroll.EndDrag();
       }},
      {"frames", [&] { engine.Frame(1.0 / 60); }},
      {"a new rectangle",
       [&] {
         GameObject& o = node().CreateChild("New");
         o.AddComponent<RectTransform>().SetAnchoredBox(vec(0, 1), vec(10, 90), vec(-20, 20));
         nodes.push_back(&o);
       }},
      {"a canvas added", [&] {
         GameObject& o = node();
         if (!o.GetComponent<Canvas>()) o.AddComponent<Canvas>();
       }},
  };

  for (int step = 0; step < 3000; ++step) {
    const Kind& k = kinds[size_t(pick(int(kinds.size())))];
    const std::string what = "step " + std::to_string(step) + " (" + k.what + ")";
    // Sometimes only a few are asked, so that others remember answers from long ago.
    if (pick(3) == 0) {
      for (int i = 0; i < 3; ++i) {
        const RectTransform& rt = Rt(node());
        switch (pick(4)) {
          case 0: rt.CanvasRect(); break;
          case 1: rt.ScreenRect(); break;
          case 2: rt.GetCanvas(); break;
          default: rt.ParentRect(); break;
        }
      }
      k.act();
      continue;
    }
    k.act();
    ExpectAllFresh(what);
    if (HasFatalFailure()) return;
  }
  ExpectAllFresh("the end");
}

// A layout scope freezes what was asked in it; once it is over nothing frozen lingers.
TEST_F(RectCacheTest, ALayoutScopeFreezesAndLeavesNothingStaleBehind) {
  GameObject& a = root->CreateChild("A");
  a.AddComponent<RectTransform>().Stretch(10, 10, 10, 10);
  GameObject& b = a.CreateChild("B");
  b.AddComponent<RectTransform>().SetAnchoredBox({0.2f, 0.8f}, {100, 50});
  GameObject& c = a.CreateChild("C");
  c.AddComponent<RectTransform>().SetAnchoredBox({0.8f, 0.2f}, {80, 40});
  nodes = {&a, &b, &c};
  ExpectAllFresh("before");
  const Rect bBefore = Rt(b).CanvasRect(), cBefore = Rt(c).CanvasRect();
  {
    RectTransform::LayoutScope scope;
    EXPECT_TRUE(SameBits(Rt(a).CanvasRect(), Rt(a).FreshCanvasRect()));
    Rt(a).anchoredPosition = Vector2{40, 40};  // a moves while the pass runs
    EXPECT_TRUE(SameBits(Rt(b).CanvasRect(), bBefore));  // b is placed in a as the pass found it
    EXPECT_TRUE(SameBits(Rt(c).CanvasRect(), cBefore));
  }
  ExpectAllFresh("after the scope");
  EXPECT_FALSE(SameBits(Rt(b).CanvasRect(), bBefore));
}

// Only changes move the layout: a world object moving, or a field written with
// the value it has, leaves every remembered rectangle standing.
TEST_F(RectCacheTest, OnlyRealChangesOfRectangleFieldsMoveTheLayout) {
  GameObject* p = root;
  for (int i = 0; i < 6; ++i) {
    p = &p->CreateChild("L" + std::to_string(i));
    p->AddComponent<RectTransform>().Stretch(1, 2, 3, 4);
    nodes.push_back(p);
  }
  RectTransform& deep = Rt(*p);
  const Rect first = deep.CanvasRect();
  // A write outside the chain, in a world object: nothing in the chain is worked out again.
  GameObject& world = engine.scenes.Current()->CreateObject("World");
  world.transform.localPosition = Vector3{5, 5, 0};
  const uint64_t before = TrackOwner::LayoutWrites();
  world.transform.localPosition = Vector3{6, 6, 0};
  EXPECT_EQ(TrackOwner::LayoutWrites(), before);  // a world object's moves are no layout change
  EXPECT_TRUE(SameBits(deep.CanvasRect(), first));
  // A write of the same value is no change at all.
  Rt(*nodes[0]).sizeDelta = Rt(*nodes[0]).sizeDelta.get();
  EXPECT_EQ(TrackOwner::LayoutWrites(), before);
  Rt(*nodes[0]).sizeDelta.SetX(-100);
  EXPECT_GT(TrackOwner::LayoutWrites(), before);
  EXPECT_FALSE(SameBits(deep.CanvasRect(), first));
  ExpectAllFresh("after");
}

}  // namespace
