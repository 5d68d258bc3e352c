#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/prefs/MemoryPreferenceStore.h"

namespace eng {
namespace {

std::vector<std::string> g_calls;

struct Probe : Component {
  std::string tag;
  int order = 0;
  explicit Probe(std::string t, int o = 0) : tag(std::move(t)), order(o) {}
  int ExecutionOrder() const override { return order; }
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    engine.prefs = &prefs;
  }
  MemoryPreferenceStore prefs;
  Engine engine;
};

TEST_F(SceneTest, AllWakeThenAllStartWithTheFirstInOrderLeading) {
  engine.scenes.Register("s", [](Scene& s) {
    s.CreateObject("a").AddComponent<Probe>("a");
    s.CreateObject("registry").AddComponent<Probe>("registry", -1000);
  });
  engine.scenes.LoadSceneNow("s");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"registry.Awake", "a.Awake", "registry.OnEnable", "a.OnEnable",
                                               "registry.Start", "a.Start"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"registry.Update", "a.Update"}));
}

TEST_F(SceneTest, InactiveSubtreesWakeWhenActivatedAndStartBeforeTheirFirstUpdate) {
  GameObject* child = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    auto& root = s.CreateObject("root");
    child = &root.CreateChild("child");
    child->AddComponent<Probe>("child");
    child->SetActive(false);
  });
  engine.scenes.LoadSceneNow("s");
  EXPECT_TRUE(g_calls.empty());
  child->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Start", "child.Update"}));
  g_calls.clear();
  engine.scenes.Current()->FindPath("root")->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable"}));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls.size(), 1u);  // no update while inactive
}

TEST_F(SceneTest, DestroyedObjectsStopUpdatingAndAreCollectedAtFrameEnd) {
  GameObject* victim = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    victim = &s.CreateObject("victim");
    victim->AddComponent<Probe>("v");
    s.CreateObject("other").AddComponent<Probe>("o");
  });
  engine.scenes.LoadSceneNow("s");
  g_calls.clear();
  victim->Destroy();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.Update"}));
  EXPECT_EQ(engine.scenes.Current()->FindPath("victim"), nullptr);
  EXPECT_EQ(engine.scenes.Current()->roots().size(), 1u);
}

TEST_F(SceneTest, FindByTypeAndPathAndSuffix) {
  engine.scenes.Register("s", [](Scene& s) {
    auto& canvas = s.CreateObject("Canvas");
    auto& dlg = canvas.CreateChild("MessageBoxLevelUp");
    dlg.CreateChild("btnX1").AddComponent<Probe>("x1");
    canvas.CreateChild("Other").CreateChild("btnX1");
  });
  engine.scenes.LoadSceneNow("s");
  Scene& s = *engine.scenes.Current();
  ASSERT_NE(s.FindPath("Canvas/MessageBoxLevelUp/btnX1"), nullptr);
  EXPECT_EQ(s.FindPath("Canvas/Nope"), nullptr);
  EXPECT_EQ(s.FindBySuffix("MessageBoxLevelUp/btnX1").size(), 1u);
  EXPECT_EQ(s.FindBySuffix("btnX1").size(), 2u);
  EXPECT_EQ(s.FindBySuffix("X1").size(), 0u);  // only at a name boundary
  EXPECT_EQ(s.FindObjectOfType<Probe>()->tag, "x1");
}

TEST_F(SceneTest, LoadingBySceneNameReplacesTheCurrentSceneAtFrameEnd) {
  engine.scenes.Register("first", [](Scene& s) { s.CreateObject("a").AddComponent<Probe>("first"); });
  engine.scenes.Register("second", [](Scene& s) { s.CreateObject("b").AddComponent<Probe>("second"); });
  engine.scenes.LoadSceneNow("first");
  g_calls.clear();
  EXPECT_TRUE(engine.scenes.LoadScene("second"));
  EXPECT_FALSE(engine.scenes.LoadScene("missing"));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.scenes.Current()->name(), "second");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Update", "first.OnDisable", "first.OnDestroy", "second.Awake",
                                               "second.OnEnable", "second.Start"}));
}

TEST_F(SceneTest, SurvivorsKeepLivingAcrossSceneChanges) {
  engine.scenes.Register("first", [](Scene& s) { s.CreateObject("keeper").AddComponent<Probe>("keeper"); });
  engine.scenes.Register("second", [](Scene&) {});
  engine.scenes.LoadSceneNow("first");
  engine.scenes.DontDestroyOnLoad(*engine.scenes.Current()->FindPath("keeper"));
  engine.scenes.LoadSceneNow("second");
  EXPECT_NE(engine.scenes.FindObjectOfType<Probe>(), nullptr);
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keeper.Update"}));
}

TEST_F(SceneTest, FrameDeltaIsClampedSoAHitchRunsNoBurst) {
  engine.Frame(3.0);
  EXPECT_DOUBLE_EQ(engine.time.DeltaTime(), FrameClock::kMaxDelta);
  engine.time.SetTimeScale(0);
  engine.Frame(0.1);
  EXPECT_DOUBLE_EQ(engine.time.DeltaTime(), 0);
  EXPECT_DOUBLE_EQ(engine.time.UnscaledDeltaTime(), 0.1);
  engine.Frame(-1);
  EXPECT_DOUBLE_EQ(engine.time.UnscaledDeltaTime(), 0);
}

TEST_F(SceneTest, WorldPositionFollowsTheParentChain) {
  Scene s("t", &engine);
  auto& parent = s.CreateObject("p");
  parent.transform.localPosition = {1, 2, 0};
  parent.transform.localScale = {2, 2, 1};
  auto& child = parent.CreateChild("c");
  child.transform.localPosition = {1, 1, 0};
  EXPECT_EQ(child.Position(), (Vector3{3, 4, 0}));
  child.SetPosition({5, 6, 0});
  EXPECT_EQ(child.transform.localPosition, (Vector3{2, 2, 0}));
  child.SetParent(nullptr);
  EXPECT_EQ(child.Position(), (Vector3{5, 6, 0}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(SceneTest, ComponentsWithoutAnUpdateAreLeftOutButOverridesKeepRunning) {
  struct Quiet : Component {};
  struct Ticker : Component {
    int ticks = 0, late = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ++late; }
  };
  Ticker* ticker = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    s.CreateObject("q").AddComponent<Quiet>();
    ticker = &s.CreateObject("t").AddComponent<Ticker>();
  });
  engine.scenes.LoadSceneNow("s");
  for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(ticker->ticks, 5);
  EXPECT_EQ(ticker->late, 5);
  // An object switched off and on again goes on updating.
  engine.scenes.Current()->FindPath("t")->SetActive(false);
  engine.Frame(1.0 / 60);
  engine.scenes.Current()->FindPath("t")->SetActive(true);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(ticker->ticks, 6);
}

}  // namespace
}  // namespace eng
