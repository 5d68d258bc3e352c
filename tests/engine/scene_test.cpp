/*
 * Loads small scenes into a real Engine and checks which component callbacks run, in which order,
 * and what lookups answer before, during and after changes. Recording components append to a
 * global call list as the engine drives them; a test empties the list before the step it studies
 * and then compares what that step added. Scene builders are registered by name and run when that
 * name is loaded, so tests capture pointers from inside them. Those pointers last only as long as
 * the object: after the frame that collects a destroyed object, tests go back to the scene
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/prefs/MemoryPreferenceStore.h"

namespace eng {
namespace {

// Shared by every Probe in the process and so outlives a single test; SetUp empties it, or calls
// left by an earlier test would show up in the next one's comparison.
std::vector<std::string> g_calls;

// Writes "tag.Callback" for each callback it receives, so one flat list shows both which calls
// came and how calls of different objects interleave.
struct Probe : Component {
  std::string tag;
  int order = 0;
  explicit Probe(std::string t, int o = 0) : tag(std::move(t)), order(o) {}
  // Lower values go first: a probe with -1000 leads one with the default 0, even when it was
  // created later.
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
    // Set before any scene is loaded; the engine is given the address of the fixture's store.
    engine.prefs = &prefs;
  }
  // Declared ahead of the engine so that it is destroyed after it, because the engine holds a
  // pointer to it. Keep this order.
  MemoryPreferenceStore prefs;
  Engine engine;
};

TEST_F(SceneTest, AllWakeThenAllStartWithTheFirstInOrderLeading) {
  engine.scenes.Register("s", [](Scene& s) {
    s.CreateObject("a").AddComponent<Probe>("a");
    s.CreateObject("registry").AddComponent<Probe>("registry", -1000);
  });
  engine.scenes.LoadSceneNow("s");
  // Loading works in waves over the whole scene: every Awake, then every OnEnable, then every
  // Start, each wave sorted by execution order. "a" was created first, yet "registry" leads each
  // wave because -1000 is below 0.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"registry.Awake", "a.Awake", "registry.OnEnable", "a.OnEnable",
                                               "registry.Start", "a.Start"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  // Start already ran during the load, so the first frame brings nothing but updates, in the same
  // order.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"registry.Update", "a.Update"}));
}

TEST_F(SceneTest, InactiveSubtreesWakeWhenActivatedAndStartBeforeTheirFirstUpdate) {
  GameObject* child = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    auto& root = s.CreateObject("root");
    child = &root.CreateChild("child");
    child->AddComponent<Probe>("child");
    // Switched off while the scene is still being built. Adding the Probe a line earlier wakes
    // nothing yet, which is why the call list is still empty after the load.
    child->SetActive(false);
  });
  engine.scenes.LoadSceneNow("s");
  EXPECT_TRUE(g_calls.empty());
  child->SetActive(true);
  // Activation wakes and enables at once, inside SetActive, while Start waits for the next frame,
  // where it comes just before the first Update.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Start", "child.Update"}));
  g_calls.clear();
  // The probe sits on the child, but switching off the root reaches it; it is disabled, not
  // destroyed.
  engine.scenes.Current()->FindPath("root")->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable"}));
  engine.Frame(1.0 / 60);
  // The single entry is the OnDisable from before the frame.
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
  // Both callbacks run inside Destroy itself; only the removal of the object from the scene is
  // left to the frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
  g_calls.clear();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o.Update"}));
  // Looked up by path and not through victim, which must not be used once the frame has collected
  // the object.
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
  // Two objects are called btnX1, but only one has MessageBoxLevelUp as its parent; the bare name
  // on the next line matches both.
  EXPECT_EQ(s.FindBySuffix("MessageBoxLevelUp/btnX1").size(), 1u);
  EXPECT_EQ(s.FindBySuffix("btnX1").size(), 2u);
  EXPECT_EQ(s.FindBySuffix("X1").size(), 0u);  // only at a name boundary
  // Only the button inside the dialog carries a Probe, so the type lookup has a single possible
  // answer.
  EXPECT_EQ(s.FindObjectOfType<Probe>()->tag, "x1");
}

// Deferred objects are built when their owner asks, or by the first lookup that
// could see them, so that a lookup answers as if they had been built at once.
TEST_F(SceneTest, DeferredBuildsRunForTheirOwnerOrForTheFirstLookupThatCouldSeeThem) {
  engine.scenes.Register("s", [](Scene& s) { s.CreateObject("Canvas"); });
  engine.scenes.LoadSceneNow("s");
  Scene& s = *engine.scenes.Current();
  GameObject& canvas = *s.roots().front();  // not looked up: a lookup would build
  // Only the addresses of these two matter: they are the keys under which builds are deferred,
  // queried and cancelled. Their values are not used.
  int owner = 0, other = 0;
  int built = 0;
  auto deferDialog = [&](const void* who, const char* name) {
    // The name is captured by value because the parameter is gone by the time the build runs;
    // canvas and the counter are locals of the test and are captured by reference.
    s.DeferBuild(who, [&canvas, &built, name] {
      ++built;
      canvas.CreateChild(name).CreateChild("btnX1").AddComponent<Probe>(name);
    });
  };
  const struct {
    const char* what;
    std::function<bool()> lookup;  // true: it saw the deferred objects
  } lookups[] = {
      {"FindPath", [&] { return s.FindPath("Canvas/Dialog/btnX1") != nullptr; }},
      {"FindBySuffix", [&] { return s.FindBySuffix("Dialog/btnX1").size() == 1; }},
      {"FindObjectsOfType", [&] { return s.FindObjectsOfType<Probe>(true).size() == 1; }},
      {"FindObjectOfType (nothing built)", [&] { return s.FindObjectOfType<Probe>(true) != nullptr; }},
      {"SceneManager::FindObjectOfType", [&] { return engine.scenes.FindObjectOfType<Probe>(true) != nullptr; }},
  };
  // Each round defers one dialog, checks that nothing stands yet, and lets one kind of lookup
  // trigger the build. The same lookup is then repeated to show that the count stays at 1.
  for (const auto& c : lookups) {
    built = 0;
    deferDialog(&owner, "Dialog");
    EXPECT_EQ(canvas.children().size(), 0u) << c.what << ": nothing is built before it is needed";
    EXPECT_TRUE(s.HasDeferredBuild(&owner));
    EXPECT_TRUE(c.lookup()) << c.what;
    EXPECT_EQ(built, 1) << c.what;
    EXPECT_FALSE(s.HasDeferredBuild(&owner));
    EXPECT_TRUE(c.lookup()) << c.what << ": built once";
    EXPECT_EQ(built, 1) << c.what;
    // Destroying the dialog and running a frame empties the canvas again, so the next round can
    // expect zero children and a real build. The call list is cleared too, since the check after
    // the loop reads its first entry.
    canvas.children().front()->Destroy();
    engine.Frame(1.0 / 60);
    g_calls.clear();
  }

  // Built objects wake like any object made while the scene runs.
  built = 0;
  deferDialog(&owner, "Dialog");
  // Here the owner asks by itself, with no lookup involved.
  s.BuildDeferred(&owner);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(g_calls.front(), "Dialog.Awake");
  // The engine's own per-frame view and a lookup that finds what stands build nothing.
  deferDialog(&other, "Other");
  // One probe is counted, the standing Dialog's; the deferred Other is neither built nor included.
  EXPECT_EQ(s.AllOfType<Probe>().size(), 1u);
  // The search finds Dialog among the objects that stand and stops there, unlike the round in the
  // table above, where nothing stood and the build had to run.
  EXPECT_EQ(s.FindObjectOfType<Probe>(true)->tag, "Dialog");
  EXPECT_TRUE(s.HasDeferredBuild(&other));
  // Another owner's builds are left alone; a cancelled build never runs.
  s.BuildDeferred(&owner);
  // The owner's build has already run, so the call above finds no work under its key and leaves
  // the one under the other key waiting.
  EXPECT_TRUE(s.HasDeferredBuild(&other));
  s.CancelDeferredBuild(&other);
  EXPECT_EQ(s.DeferredBuildCount(), 0u);
  // A suffix lookup would have built a waiting Other, as the table shows, so an empty answer here
  // means the cancelled build is really gone.
  EXPECT_EQ(s.FindBySuffix("Other").size(), 0u);
  EXPECT_EQ(built, 1);
  // A build may defer another; both run for one lookup. A scene shutting down builds nothing.
  s.DeferBuild(&owner, [&] { deferDialog(&other, "Later"); });
  // The lookup runs the outer build, which defers Later under the other key, and that one must run
  // as well before the answer is given.
  EXPECT_EQ(s.FindBySuffix("Later/btnX1").size(), 1u);
  deferDialog(&owner, "Never");
  engine.scenes.UnloadCurrent();
  // Only the dialog builds raise the counter: Dialog made it 1 and Later 2, while the outer build
  // that deferred Later does not count. Unloading with Never still waiting leaves it at 2.
  EXPECT_EQ(built, 2);
}

TEST_F(SceneTest, LoadingBySceneNameReplacesTheCurrentSceneAtFrameEnd) {
  engine.scenes.Register("first", [](Scene& s) { s.CreateObject("a").AddComponent<Probe>("first"); });
  engine.scenes.Register("second", [](Scene& s) { s.CreateObject("b").AddComponent<Probe>("second"); });
  engine.scenes.LoadSceneNow("first");
  g_calls.clear();
  // The request is only noted here and the old scene stays current until the frame ends. The
  // unknown name that follows returns false and does not displace the request already made.
  EXPECT_TRUE(engine.scenes.LoadScene("second"));
  EXPECT_FALSE(engine.scenes.LoadScene("missing"));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.scenes.Current()->name(), "second");
  // The old scene still gets its full Update, then is disabled and destroyed before the new one
  // wakes. The new scene starts within the same frame but has no Update until the next.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Update", "first.OnDisable", "first.OnDestroy", "second.Awake",
                                               "second.OnEnable", "second.Start"}));
}

TEST_F(SceneTest, SurvivorsKeepLivingAcrossSceneChanges) {
  engine.scenes.Register("first", [](Scene& s) { s.CreateObject("keeper").AddComponent<Probe>("keeper"); });
  engine.scenes.Register("second", [](Scene&) {});
  engine.scenes.LoadSceneNow("first");
  engine.scenes.DontDestroyOnLoad(*engine.scenes.Current()->FindPath("keeper"));
  engine.scenes.LoadSceneNow("second");
  // The second scene's builder creates nothing, so the manager's lookup can only have found the
  // survivor.
  EXPECT_NE(engine.scenes.FindObjectOfType<Probe>(), nullptr);
  g_calls.clear();
  engine.Frame(1.0 / 60);
  // The survivor goes on updating and is not started a second time.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keeper.Update"}));
}

TEST_F(SceneTest, FrameDeltaIsClampedSoAHitchRunsNoBurst) {
  engine.Frame(3.0);
  // A three second frame is cut down to the clock's maximum step.
  EXPECT_DOUBLE_EQ(engine.time.DeltaTime(), FrameClock::kMaxDelta);
  engine.time.SetTimeScale(0);
  engine.Frame(0.1);
  // A time scale of 0 stops scaled time while unscaled time still reports the 0.1 passed in.
  EXPECT_DOUBLE_EQ(engine.time.DeltaTime(), 0);
  EXPECT_DOUBLE_EQ(engine.time.UnscaledDeltaTime(), 0.1);
  engine.Frame(-1);
  // A negative step counts as 0, so time does not run backwards.
  EXPECT_DOUBLE_EQ(engine.time.UnscaledDeltaTime(), 0);
}

TEST_F(SceneTest, WorldPositionFollowsTheParentChain) {
  Scene s("t", &engine);
  auto& parent = s.CreateObject("p");
  parent.transform.localPosition = {1, 2, 0};
  parent.transform.localScale = {2, 2, 1};
  auto& child = parent.CreateChild("c");
  child.transform.localPosition = {1, 1, 0};
  // Parent position plus parent scale times local position: 1 + 2 * 1 = 3 and 2 + 2 * 1 = 4.
  EXPECT_EQ(child.Position(), (Vector3{3, 4, 0}));
  child.SetPosition({5, 6, 0});
  // Setting a world position solves the same sum for the local one: (5 - 1) / 2 = 2 and (6 - 2) /
  // 2 = 2.
  EXPECT_EQ(child.transform.localPosition, (Vector3{2, 2, 0}));
  child.SetParent(nullptr);
  // Detaching keeps the world position; had the local (2, 2, 0) been kept instead, the object
  // would have jumped there.
  EXPECT_EQ(child.Position(), (Vector3{5, 6, 0}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(SceneTest, ComponentsWithoutAnUpdateAreLeftOutButOverridesKeepRunning) {
  // Overrides neither Update nor LateUpdate and shares the scene with Ticker, whose counts must
  // stay at exactly one of each per frame.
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
  // Five frames at first, none while switched off, one after switching on again: 5 + 0 + 1 = 6.
  EXPECT_EQ(ticker->ticks, 6);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Component lookups: answers must follow components coming and going, whatever
// was asked before.
struct Shape : Component {
  // Pure virtual, so a Shape found by a lookup is always part of some derived component.
  virtual int Corners() const = 0;
};
// Has two bases, so its handler part may lie at a different address from its Shape part; a lookup
// by interface has to return the adjusted pointer.
struct Square : Shape, IPointerHandler {
  int downs = 0;
  int Corners() const override { return 4; }
  void OnPointerDown(const PointerEventData&) override { ++downs; }
};
struct Triangle : Shape {
  int Corners() const override { return 3; }
};
struct Plain : Component {};

TEST_F(SceneTest, LookupsAskedBeforeAComponentIsAddedFindItAfterwards) {
  engine.scenes.Register("s", [](Scene& s) { s.CreateObject("o").CreateChild("child"); });
  engine.scenes.LoadSceneNow("s");
  GameObject& o = *engine.scenes.Current()->FindPath("o");
  GameObject& child = *o.FindChild("child");
  // Asks the same seven questions each time and keeps the answers as plain addresses in a fixed
  // order, so expected lists must follow that order. The last one climbs from the child to its
  // parent.
  auto ask = [&] {
    return std::vector<const void*>{o.GetComponent<Square>(), o.GetComponent<Shape>(),
                                    o.GetComponent<IPointerHandler>(), o.GetComponent<Triangle>(),
                                    o.GetComponent<Plain>(), o.GetComponent<const Shape>(),
                                    child.GetComponentInParent<Shape>()};
  };
  // Asking while nothing is there matters: a remembered "none" must not outlive the additions
  // below.
  EXPECT_EQ(ask(), (std::vector<const void*>(7, nullptr)));

  Plain& plain = o.AddComponent<Plain>();
  std::vector<const void*> none(7, nullptr);
  // Index 4 is the question for Plain; the other six must still find nothing.
  none[4] = &plain;
  EXPECT_EQ(ask(), none);

  Square& square = o.AddComponent<Square>();
  // The conversion to the base has to happen here, while the type is known. Putting &square
  // straight into a list of void pointers would store the address of the Square itself.
  const Shape* asShape = &square;
  const IPointerHandler* asHandler = &square;
  ASSERT_EQ(ask(), (std::vector<const void*>{&square, asShape, asHandler, nullptr, &plain, asShape, asShape}));
  // The interface answer is the right sub-object: calls through it reach the square.
  o.GetComponent<IPointerHandler>()->OnPointerDown({});
  EXPECT_EQ(square.downs, 1);
  EXPECT_EQ(o.GetComponent<Shape>()->Corners(), 4);
  // Every component matches the base type, so the one added first wins: plain came before square.
  EXPECT_EQ(o.GetComponent<Component>(), &plain);

  // A second shape leaves the first one the answer for the base; its own type finds it.
  Triangle& triangle = o.AddComponent<Triangle>();
  EXPECT_EQ(ask(), (std::vector<const void*>{&square, asShape, asHandler, &triangle, &plain, asShape, asShape}));
  // Each object answers for its own components only.
  EXPECT_EQ(child.GetComponent<Shape>(), nullptr);
  Triangle& own = child.AddComponent<Triangle>();
  // The search starts at the object itself, so the child's own triangle now hides the parent's
  // square.
  EXPECT_EQ(child.GetComponentInParent<Shape>(), &own);
  // This search also begins with the object itself, ahead of its child's triangle.
  EXPECT_EQ(o.GetComponentInChildren<Triangle>(), &triangle);
}

// Asks for the components of its object (and of its parent) while the object is
// being destroyed, and writes down what it was told.
struct DyingWitness : Component {
  std::string tag;
  // Optional; while null, the line about the parent's square is left out.
  GameObject* askParent = nullptr;
  // Must be set before the object is disabled or destroyed, since Look writes through it
  // unchecked.
  std::vector<std::string>* notes = nullptr;
  explicit DyingWitness(std::string t) : tag(std::move(t)) {}
  void Look(const char* when) {
    auto seen = [](const void* p) { return p ? "live" : "none"; };
    std::string line = tag + "." + when + ": square " + seen(gameObject().GetComponent<Square>()) + ", shape " +
                       seen(gameObject().GetComponent<Shape>()) + ", witness " +
                       seen(gameObject().GetComponent<DyingWitness>());
    if (askParent) line += std::string(", parent square ") + seen(askParent->GetComponent<Square>());
    notes->push_back(line);
  }
  void OnDisable() override { Look("OnDisable"); }
  void OnDestroy() override { Look("OnDestroy"); }
};

TEST_F(SceneTest, ADestroyedObjectAnswersNoComponentsEvenToItsOwnDyingComponents) {
  std::vector<std::string> notes;
  GameObject* root = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    root = &s.CreateObject("root");
    root->AddComponent<Square>();  // marked first, before the witness speaks
    root->AddComponent<DyingWitness>("root").notes = &notes;
    auto& child = root->CreateChild("child");
    auto& w = child.AddComponent<DyingWitness>("child");
    w.notes = &notes;
    w.askParent = root;
    // Added after the witness on purpose: components die in the order they were added, so this one
    // is still live when the witness speaks.
    child.AddComponent<Triangle>();
  });
  engine.scenes.LoadSceneNow("s");
  GameObject& child = *root->FindChild("child");
  // Warm every answer first.
  ASSERT_NE(root->GetComponent<Square>(), nullptr);
  // Lookups that succeeded earlier must not go on answering once the object is destroyed, so each
  // one is asked here beforehand.
  ASSERT_NE(root->GetComponent<Shape>(), nullptr);
  ASSERT_NE(root->GetComponent<DyingWitness>(), nullptr);
  ASSERT_NE(child.GetComponent<Shape>(), nullptr);
  ASSERT_NE(child.GetComponent<DyingWitness>(), nullptr);

  root->Destroy();
  // A component is still found during its own OnDisable but no longer in its OnDestroy, hence
  // "witness live" and then "witness none". The root's square died before its witness spoke, and
  // the root's components are finished before the child's begin.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "root.OnDisable: square none, shape none, witness live",
                       "root.OnDestroy: square none, shape none, witness none",
                       // The child's own triangle comes after its witness: still live then.
                       "child.OnDisable: square none, shape live, witness live, parent square none",
                       "child.OnDestroy: square none, shape live, witness none, parent square none",
                   }));
  // Marked at once: nothing is found before the frame collects the objects.
  EXPECT_EQ(root->GetComponent<Square>(), nullptr);
  EXPECT_EQ(root->GetComponent<Shape>(), nullptr);
  EXPECT_EQ(root->GetComponent<DyingWitness>(), nullptr);
  EXPECT_EQ(child.GetComponent<Shape>(), nullptr);
  EXPECT_EQ(child.GetComponentInParent<Square>(), nullptr);
  EXPECT_EQ(engine.scenes.Current()->FindObjectOfType<Shape>(), nullptr);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(engine.scenes.Current()->roots().empty());
}

// The UI's version number moves only for changes that can reach a UI tree,
// while the hierarchy's moves for every change.
TEST_F(SceneTest, OnlyChangesInOrAboveAUiTreeMoveTheUiVersion) {
  GameObject *world = nullptr, *holder = nullptr, *ui = nullptr, *item = nullptr, *stash = nullptr;
  engine.scenes.Register("s", [&](Scene& sc) {
    world = &sc.CreateObject("World");
    stash = &sc.CreateObject("Stash");
    world->CreateChild("Tree");
    world->CreateChild("Rock").AddComponent<Plain>();
    holder = &sc.CreateObject("Holder");
    ui = &holder->CreateChild("Ui");
    item = &ui->CreateChild("Item");
    item->AddComponent<Plain>();
  });
  engine.scenes.LoadSceneNow("s");
  // From here on, changes in this subtree or in an object above it count for the UI; Holder
  // becomes such an ancestor although it is not marked itself.
  ui->MarkUiSubtree();
  GameObject& tree = *world->FindChild("Tree");
  Plain& rock = *world->FindChild("Rock")->GetComponent<Plain>();
  Plain& itemPart = *item->GetComponent<Plain>();

  struct Case {
    const char* what;
    std::function<void()> change;
    bool movesUi;
  };
  // The cases run in order on one scene and build on each other: Leaf is created and later
  // destroyed, and Tree wanders to the root, into the UI and back. Reordering or dropping one
  // changes what the later ones test.
  const Case cases[] = {
      {"world child created", [&] { tree.CreateChild("Leaf"); }, false},
      {"world object switched off", [&] { tree.SetActive(false); }, false},
      {"world object switched on", [&] { tree.SetActive(true); }, false},
      {"world component added", [&] { tree.AddComponent<Square>(); }, false},
      {"world component disabled", [&] { rock.SetEnabled(false); }, false},
      {"world component enabled", [&] { rock.SetEnabled(true); }, false},
      {"world object destroyed", [&] { tree.FindChild("Leaf")->Destroy(); }, false},
      {"UI child created", [&] { item->CreateChild("Icon"); }, true},
      {"UI object switched off", [&] { item->SetActive(false); }, true},
      {"UI object switched on", [&] { item->SetActive(true); }, true},
      {"UI component added", [&] { item->AddComponent<Triangle>(); }, true},
      {"UI component disabled", [&] { itemPart.SetEnabled(false); }, true},
      {"UI root switched off", [&] { ui->SetActive(false); }, true},
      {"UI root switched on", [&] { ui->SetActive(true); }, true},
      {"ancestor switched off", [&] { holder->SetActive(false); }, true},
      {"ancestor switched on", [&] { holder->SetActive(true); }, true},
      {"ancestor component added", [&] { holder->AddComponent<Plain>(); }, true},
      {"UI object destroyed", [&] { item->FindChild("Icon")->Destroy(); }, true},
      {"world object moved between world parents", [&] { tree.SetParent(nullptr); }, false},
      {"world object moved into the UI", [&] { tree.SetParent(item); }, true},
      {"world object moved out of the UI", [&] { tree.SetParent(world); }, true},
      {"world object moved to the root again", [&] { tree.SetParent(nullptr); }, false},
      {"hierarchy told of a change", [] { Scene::HierarchyChanged(); }, true},
      {"world root switched off", [&] { stash->SetActive(false); }, false},
      {"world root switched on", [&] { stash->SetActive(true); }, false},
      {"UI moved under the world root", [&] { holder->SetParent(stash); }, true},
      // Above a UI tree now, so its own changes count.
      {"new ancestor switched off", [&] { stash->SetActive(false); }, true},
      {"new ancestor switched on", [&] { stash->SetActive(true); }, true},
      {"world root moved to the persistent scene", [&] { engine.scenes.DontDestroyOnLoad(*world); }, true},
      {"world object in the persistent scene switched off", [&] { world->FindChild("Rock")->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    // Both counters are static and shared by all scenes, so only the difference across one change
    // means anything, not the value itself.
    uint64_t hierarchy = Scene::HierarchyVersion(), uiVersion = Scene::UiVersion();
    c.change();
    EXPECT_NE(Scene::HierarchyVersion(), hierarchy) << c.what;
    // Compares "did it move" with the expected flag, so a UI version that moves needlessly fails
    // just like one that stays put.
    EXPECT_EQ(Scene::UiVersion() != uiVersion, c.movesUi) << c.what;
  }
}


// A dying component that leaves something behind on its own object: many at
// once, so the lists it grows must move in memory while they are walked.
struct Bequest : Component {
  // Runs in the middle of its object's destruction; the 16 components and 16 children it adds must
  // be destroyed by that same Destroy call.
  void OnDestroy() override {
    for (int i = 0; i < 16; ++i) {
      gameObject().AddComponent<Probe>("late" + std::to_string(i));
      gameObject().CreateChild("heir" + std::to_string(i)).AddComponent<Probe>("heir" + std::to_string(i));
    }
  }
};

TEST_F(SceneTest, WhatADyingComponentAddsToItsObjectGoesWithIt) {
  GameObject* o = nullptr;
  engine.scenes.Register("s", [&](Scene& s) {
    o = &s.CreateObject("o");
    o->AddComponent<Bequest>();
    o->CreateChild("first");
  });
  engine.scenes.LoadSceneNow("s");
  engine.Frame(1.0 / 60);
  g_calls.clear();
  o->Destroy();
  // Sixteen probes were added while the object died, yet none may be found, because each was
  // destroyed too.
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  for (const auto& child : o->children()) EXPECT_TRUE(child->destroyed()) << child->name();
  // The last one added is the likeliest to be missed by a walk over a growing list; a count of
  // exactly 1 also rules out destroying it twice.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late15.OnDestroy"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "heir15.OnDestroy"), 1);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(engine.scenes.Current()->roots().empty());
  // The late additions never live through an update, even though a frame runs after they were
  // added.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late0.Update"), 0);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Kinds for ComponentAs: a base kind, one derived from it, an unrelated one, and
// one whose component part does not come first (its pointer moves in the cast).
struct KindA : Component {
  // Non-zero so that reading it through a converted pointer shows whether the pointer reached the
  // right part of the object.
  int a = 1;
};
struct KindB : KindA {
  int b = 2;
};
struct KindC : Component {};
struct Mixin {
  // Being polymorphic with data of its own, Mixin takes up room ahead of the KindA part in KindD.
  virtual ~Mixin() = default;
  double pad[3] = {};
};
struct KindD : Mixin, KindA {};

TEST(ComponentAsTest, AnswersAsADynamicCastEveryTime) {
  KindA a;
  KindB b;
  KindC c;
  KindD d;
  // Storing &d here already shifts the pointer to its Component part, so getting back to KindD has
  // to undo that shift.
  Component* all[] = {&a, &b, &c, &d};
  for (int round = 0; round < 2; ++round) {  // the second round is answered from what was remembered
    SCOPED_TRACE(round);
    for (Component* x : all) {
      // KindA should match a, b and d; each of the other three kinds matches just its own object
      // and gives null for the rest. Those nulls have to be repeated correctly in the second round
      // as well.
      EXPECT_EQ(ComponentAs<KindA>(x), dynamic_cast<KindA*>(x));
      EXPECT_EQ(ComponentAs<KindB>(x), dynamic_cast<KindB*>(x));
      EXPECT_EQ(ComponentAs<KindC>(x), dynamic_cast<KindC*>(x));
      EXPECT_EQ(ComponentAs<KindD>(x), dynamic_cast<KindD*>(x));
    }
  }
  // Reads a member through the result, which goes further than comparing addresses.
  EXPECT_EQ(ComponentAs<KindA>(static_cast<Component*>(&d))->a, 1);
  EXPECT_EQ(ComponentAs<KindA>(nullptr), nullptr);
}

}  // namespace
}  // namespace eng
