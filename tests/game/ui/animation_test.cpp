/*
 * Plays program animations on bare scene objects and checks how they move, when they report their
 * end and how they are read from JSON. Time passes in fixed frames and solely through Run, so a
 * value read right after Play or Stop shows what that call did by itself. A table drives the kinds
 * through one shared test, and separate tests cover falls, executors, clips and faulty data. A
 * callback is set on an animation before Play, because a play reports to the callback it was
 * started with. Tests that load by path use the engine's default data root, except for the faulty
 * data, which gets a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/AnimationExecutor.h"
#include "game/ui/ClipAnimator.h"
#include "game/ui/ProgramAnimation.h"

namespace qm {
namespace {

// Fixed step in seconds, independent of the real clock, so that every run gives the same values.
constexpr double FRAME = 1.0 / 60;

class AnimationTest : public ::testing::Test {
 protected:
  // An empty scene is enough, but it has to be loaded before Object is called, which creates its
  // objects in the current scene. A fatal failure here keeps the test body from running.
  void SetUp() override {
    engine.scenes.Register("anim", [](eng::Scene&) {});
    ASSERT_TRUE(engine.scenes.LoadSceneNow("anim"));
  }
  eng::GameObject& Object(const std::string& name = "target") {
    return engine.scenes.Current()->CreateObject(name);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame, as dividing by FRAME may land just under a
    // whole number: 0.05 s gives 3 frames and 0.25 s gives 15. Zero seconds run no frame at all,
    // which some rows of the table use to look at the state right after Play.
    for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) engine.Frame(FRAME);
  }
  // A failed read is reported with the loader's own error text and null is returned, so callers
  // check the pointer before using it.
  std::unique_ptr<ProgramAnimation> FromJson(const std::string& text) {
    eng::DataError err;
    auto a = ProgramAnimation::FromJson(nlohmann::json::parse(text), "test.json", &err);
    EXPECT_NE(a, nullptr) << err.ToString();
    return a;
  }
  eng::Engine engine;
};

// --- Every kind, played to its end --------------------------------------------------

struct KindCase {
  const char* name;
  const char* json;
  std::function<void(eng::GameObject&)> setup;
  // Counted from Play; 0 looks before a single frame has run.
  double midway;  // seconds after the play when `during` is checked
  std::function<void(eng::GameObject&)> during;
  // Also counted from Play and includes the time up to `midway`, so it must not be smaller than
  // that.
  double total;   // seconds run before `after`
  std::function<void(eng::GameObject&)> after;
  // How often OnComplete is called within `total`. It is 0 for an object that lacks the component
  // the kind needs, and for the yoyo in both its forms.
  int completions;
};

eng::Vector3 Scale(eng::GameObject& o) { return o.transform.localScale; }
eng::Vector3 Local(eng::GameObject& o) { return o.transform.localPosition; }

void ExpectNear(eng::Vector3 got, eng::Vector3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// Each time is chosen from the durations in the JSON. The first blink takes 0.2 s to reach red, so
// green is low at 0.2 s, and white is back long before 1.0 s. The jump-out waits 0.1 s and climbs
// for 0.2 s, so at 0.3 s it is near its top, at y = 5 and not at 1 + 5: the highest position is a
// place, not an offset from the start.
const KindCase kKinds[] = {
    {"ColorBlinkOnImage", R"({"kind":"ColorBlinkAnimation","endColor":[1,0,0,1],"duration":0.2,"loops":2})",
     [](eng::GameObject& o) { o.AddComponent<eng::Image>(); }, 0.2,
     [](eng::GameObject& o) { EXPECT_LT(o.GetComponent<eng::Image>()->color.g, 0.2f); }, 1.0,
     [](eng::GameObject& o) { EXPECT_EQ(o.GetComponent<eng::Image>()->color, (eng::Color{1, 1, 1, 1})); }, 1},
    {"ColorBlinkOnSprite", R"({"kind":"ColorBlinkAnimation","endColor":[0,0,1,0.5],"duration":0.1,"loops":1})",
     [](eng::GameObject& o) { o.AddComponent<eng::SpriteRenderer>(); }, 0.1,
     [](eng::GameObject& o) { EXPECT_LT(o.GetComponent<eng::SpriteRenderer>()->color.r, 0.2f); }, 0.5,
     [](eng::GameObject& o) { EXPECT_EQ(o.GetComponent<eng::SpriteRenderer>()->color, (eng::Color{1, 1, 1, 1})); },
     1},
    {"ColorBlinkWithoutAPicture", R"({"kind":"ColorBlinkAnimation"})", [](eng::GameObject&) {}, 0.1,
     [](eng::GameObject&) {}, 1.0, [](eng::GameObject&) {}, 0},
    {"Jump", R"({"kind":"JumpAnimation","target":[0,1,0],"duration":0.5})",
     [](eng::GameObject& o) { o.transform.localPosition = {2, 3, 0}; }, 0.05,
     [](eng::GameObject& o) { EXPECT_GT(Local(o).y, 3.5f); }, 0.7,
     [](eng::GameObject& o) { ExpectNear(Local(o), {2, 3, 0}); }, 1},
    {"JumpOut",
     R"({"kind":"JumpOutAnimation","delay":0.1,"ascendTime":0.2,"descendTime":0.3,"highestPosition":[0,5,0]})",
     [](eng::GameObject& o) { o.transform.localPosition = {1, 1, 0}; }, 0.3,
     [](eng::GameObject& o) { EXPECT_NEAR(Local(o).y, 5, 0.2f); }, 0.8,
     [](eng::GameObject& o) {
       // Delay, climb and descent add up to 0.6 s, so by 0.8 s it is back where it began. The
       // scale of 1.5 is not in the JSON; it is what this kind ends on when no end scale is given.
       ExpectNear(Local(o), {1, 1, 0});
       ExpectNear(Scale(o), {1.5f, 1.5f, 1.5f});
     },
     1},
    {"JumpOutScaleFadesItsGroupIn",
     R"({"kind":"JumpOutScaleAnimation","ascendTime":0.2,"descendTime":0.2,"endScale":2,"highestPosition":[0,3,0]})",
     [](eng::GameObject& o) { o.AddComponent<eng::CanvasGroup>().alpha = 0; }, 0.1,
     [](eng::GameObject& o) {
       // 0.1 s is half of the climb. The group must be partly visible by then, neither still
       // hidden nor already fully shown.
       float a = o.GetComponent<eng::CanvasGroup>()->alpha;
       EXPECT_GT(a, 0.2f);
       EXPECT_LT(a, 1.0f);
     },
     0.6,
     [](eng::GameObject& o) {
       // Exactly 1, not nearly, after both parts of 0.2 s are over at 0.4 s.
       EXPECT_EQ(o.GetComponent<eng::CanvasGroup>()->alpha, 1.0f);
       ExpectNear(Scale(o), {2, 2, 2});
       ExpectNear(Local(o), {0, 0, 0});
     },
     1},
    {"JumpOutScaleWithoutAGroup", R"({"kind":"JumpOutScaleAnimation"})", [](eng::GameObject&) {}, 0.1,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {1, 1, 1}); }, 1.0,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {1, 1, 1}); }, 0},
    {"RectVertical", R"({"kind":"RectTransformVerticalAnimation","targetPosition":250,"duration":0.3})",
     [](eng::GameObject& o) { o.AddComponent<eng::RectTransform>().anchoredPosition = {7, -40}; }, 0.15,
     [](eng::GameObject& o) {
       float y = o.GetComponent<eng::RectTransform>()->anchoredPosition.y;
       EXPECT_GT(y, -40);
       EXPECT_LT(y, 250);
     },
     0.5,
     [](eng::GameObject& o) {
       // x keeps its 7, as this kind moves y alone.
       EXPECT_EQ(o.GetComponent<eng::RectTransform>()->anchoredPosition, (eng::Vector2{7, 250}));
     },
     1},
    {"RectVerticalWithoutARect", R"({"kind":"RectTransformVerticalAnimation"})", [](eng::GameObject&) {}, 0.1,
     [](eng::GameObject&) {}, 0.5, [](eng::GameObject&) {}, 0},
    {"RectHideUp", R"({"kind":"RectTransformVerticalHide","duration":0.2})",
     [](eng::GameObject& o) { o.AddComponent<eng::RectTransform>().sizeDelta = {100, 80}; }, 0.1,
     [](eng::GameObject&) {}, 0.4,
     [](eng::GameObject& o) { EXPECT_FLOAT_EQ(o.GetComponent<eng::RectTransform>()->anchoredPosition.y, 80); }, 1},
    {"RectHideDownUnscaled", R"({"kind":"RectTransformVerticalHide","reverse":true,"duration":0.2})",
     [](eng::GameObject& o) {
       // A height of 80 at scale 2 is drawn 160 high. The expected -80 shows that the scale does
       // not enter the distance.
       o.AddComponent<eng::RectTransform>().sizeDelta = {100, 80};
       o.transform.localScale = {2, 2, 1};  // its own height, not its drawn height
     },
     0.1, [](eng::GameObject&) {}, 0.4,
     [](eng::GameObject& o) { EXPECT_FLOAT_EQ(o.GetComponent<eng::RectTransform>()->anchoredPosition.y, -80); }, 1},
    {"ScaleFromStartScale", R"({"kind":"ScaleAnimation","startScale":[0.5,0.5,1],"scale":[2,2,2],"time":0.2})",
     [](eng::GameObject&) {}, 0.0, [](eng::GameObject& o) { ExpectNear(Scale(o), {0.5f, 0.5f, 1}); }, 0.4,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {2, 2, 2}); }, 1},
    {"ScaleFromWhereItIs", R"({"kind":"ScaleAnimation","scale":[3,3,3],"time":0.2})",
     [](eng::GameObject& o) { o.transform.localScale = {0.25f, 0.25f, 0.25f}; }, 0.0,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {0.25f, 0.25f, 0.25f}); }, 0.4,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {3, 3, 3}); }, 1},
    {"Wobble", R"({"kind":"WobbleAnimation","scale":[0.3,-0.2,0],"duration":0.4})",
     [](eng::GameObject& o) { o.transform.localScale = {1.2f, 1.2f, 1}; }, 0.05,
     [](eng::GameObject& o) { EXPECT_GT(Scale(o).x, 1.25f); }, 0.6,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {1.2f, 1.2f, 1}); }, 1},
    {"YoyoLoopingNeverCompletes", R"({"kind":"YoyoScaleAnimation","scale":[2,2,2],"duration":0.25,"loop":true})",
     [](eng::GameObject&) {}, 0.25, [](eng::GameObject& o) { ExpectNear(Scale(o), {2, 2, 2}, 0.05f); }, 10.1,
     [](eng::GameObject& o) { EXPECT_LT(Scale(o).x, 1.9f); }, 0},
    {"YoyoOnceHasNoCompletion", R"({"kind":"YoyoScaleAnimation","scale":[2,2,2],"duration":0.25,"loop":false})",
     [](eng::GameObject&) {}, 0.1, [](eng::GameObject&) {}, 1.0,
     [](eng::GameObject& o) { ExpectNear(Scale(o), {2, 2, 2}); }, 0},
};

// GoogleTest finds this overload by the parameter's type and prints the name; without it a failing
// case would be shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class AnimationKinds : public AnimationTest, public ::testing::WithParamInterface<KindCase> {};

// One body for all rows: the row prepares the object, the animation plays, and the row checks it
// midway and at the end.
TEST_P(AnimationKinds, PlaysToItsEndAndCompletesAsItsKindDoes) {
  const KindCase& c = GetParam();
  auto anim = FromJson(c.json);
  ASSERT_NE(anim, nullptr);
  auto& o = Object();
  // Before Play, since several kinds take their start values or look for their component when they
  // begin.
  c.setup(o);
  int completions = 0;
  anim->OnComplete = [&] { ++completions; };
  anim->Play(&o);
  Run(c.midway);
  c.during(o);
  Run(c.total - c.midway);
  c.after(o);
  EXPECT_EQ(completions, c.completions);
  // Asked just of the kinds that complete. The looping yoyo has 0 completions because it is still
  // running, so for it the opposite would hold.
  if (c.completions > 0) {
    EXPECT_FALSE(anim->IsPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimationKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, NothingHappensWithoutATarget) {
  for (const KindCase& c : kKinds) {
    auto anim = FromJson(c.json);
    ASSERT_NE(anim, nullptr);
    // Play must return without starting anything, for all kinds in the table.
    anim->Play(nullptr);
    EXPECT_FALSE(anim->IsPlaying()) << c.name;
  }
}

// --- Falls ----------------------------------------------------------------------

TEST_F(AnimationTest, FallDropsFromItsHeightAndLandsExactlyWhereItStood) {
  auto anim = FromJson(R"({"kind":"FallAnimation","height":3})");
  auto& o = Object();
  o.transform.localPosition = {1, 2, 0.5f};
  int completions = 0;
  anim->OnComplete = [&] { ++completions; };
  anim->Play(&o);
  // No frame has run yet: Play itself lifts the object from 2 to 2 + 3 = 5.
  EXPECT_EQ(o.Position(), (eng::Vector3{1, 5, 0.5f}));
  Run(0.25);
  EXPECT_LT(o.Position().y, 5);
  EXPECT_EQ(completions, 0);
  Run(0.3);
  // Compared exactly. The landing must put back the very place it started from, because small
  // remainders would add up over repeated falls.
  EXPECT_EQ(o.Position(), (eng::Vector3{1, 2, 0.5f}));
  EXPECT_EQ(completions, 1);
}

struct FallCase {
  const char* name;
  // Chooses who plays the fall: an executor around the asset, or the asset itself.
  bool executor;
};

class FallOnFalling : public AnimationTest, public ::testing::WithParamInterface<FallCase> {};

// A fall started in mid-air must first land the old one. Otherwise the object would take its place
// in the air as the ground and end up too high.
TEST_P(FallOnFalling, CompletesTheFirstFallBeforeTheSecond) {
  std::shared_ptr<FallAnimation> asset(ProgramAnimation::LoadAs<FallAnimation>(engine.data, "animations/ElementFall"));
  ASSERT_NE(asset, nullptr);
  auto& o = Object();
  o.transform.localPosition = {0, 2, 0};
  // An executor has one callback for all its plays; the asset takes one per play.
  int landings = 0, secondLandings = 0;
  FallAnimationExecutor executor(asset, [&] { ++landings; });
  auto play = [&](bool second) {
    if (GetParam().executor) {
      executor.Play(&o);
    } else {
      // `second` is captured by value because the callback outlives this call. The new callback is
      // already in place when Play ends the first fall, and still that landing must go to the
      // callback the first fall was started with.
      asset->OnComplete = [&, second] { ++(second ? secondLandings : landings); };
      asset->Play(&o);
    }
  };
  play(false);
  Run(0.2);
  // If the first fall had already landed by itself, the next check would pass without showing that
  // the second play ended it.
  ASSERT_GT(o.Position().y, 2.1f);  // in mid-air
  play(true);
  EXPECT_EQ(landings, 1);
  // The second drop starts from the landed place, a full height up.
  EXPECT_NEAR(o.Position().y, 2 + asset->height, 1e-4f);
  Run(0.6);
  EXPECT_NEAR(o.Position().y, 2, 1e-4f);
  // Two falls give two landings in both variants, whichever counter they went to: the first fall
  // must not report again when the second one lands.
  EXPECT_EQ(landings + secondLandings, 2);
}

INSTANTIATE_TEST_SUITE_P(Falls, FallOnFalling,
                         ::testing::Values(FallCase{"Asset", false}, FallCase{"Executor", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Executors ------------------------------------------------------------------

TEST_F(AnimationTest, WobbleStopMidWobbleLeavesTheScaleExactlyAtItsBase) {
  auto asset = std::shared_ptr<WobbleAnimation>(ProgramAnimation::LoadAs<WobbleAnimation>(
      engine.data, "animations/ElementWobble"));
  ASSERT_NE(asset, nullptr);
  // Unlike the usual scale of 1 and different in x and y, so that going back to the base cannot be
  // mistaken for going back to 1.
  asset->scaleBase = {1.1f, 0.9f, 1};
  int completions = 0;
  WobbleAnimationExecutor wobble(asset, [&] { ++completions; });
  auto& o = Object();
  // Far from the base on purpose: with a base given, Play must put the object on it at once and
  // not wobble around the scale it finds.
  o.transform.localScale = {3, 3, 3};
  wobble.Play(&o);
  EXPECT_EQ(o.transform.localScale, asset->scaleBase);
  Run(0.1);
  ASSERT_NE(o.transform.localScale, asset->scaleBase);
  wobble.Stop();
  EXPECT_EQ(o.transform.localScale, asset->scaleBase);
  // Longer than the wobble would have lasted, so a tween that survived Stop would show itself by a
  // moved scale or a late completion.
  Run(1.0);
  EXPECT_EQ(o.transform.localScale, asset->scaleBase);
  // Stopping a wobble does not count as completing it, in contrast to the scale executor in the
  // next test.
  EXPECT_EQ(completions, 0);
}

TEST_F(AnimationTest, ScaleStopCompletesAtOnceOnItsScale) {
  auto asset = std::shared_ptr<ScaleAnimation>(
      ProgramAnimation::LoadAs<ScaleAnimation>(engine.data, "animations/ElementScaleUp"));
  ASSERT_NE(asset, nullptr);
  int completions = 0;
  ScaleAnimationExecutor up(asset, [&] { ++completions; });
  auto& o = Object();
  up.Play(&o);
  // Two frames, short enough that the scale is still on its way.
  Run(1.0 / 30);
  ASSERT_LT(o.transform.localScale.x, asset->scale.x);
  // Stop takes the scale to its end and reports the completion within the call, before another
  // frame runs. The half second afterwards shows that the report comes once.
  up.Stop();
  EXPECT_EQ(o.transform.localScale, asset->scale);
  EXPECT_EQ(completions, 1);
  Run(0.5);
  EXPECT_EQ(completions, 1);
}

// Every object gets its own executor, and the executors keep their plays apart. Playing the bare
// asset on several objects would not work, since a new play takes the asset away from the object
// before.
TEST_F(AnimationTest, OneAssetDrivesManyObjectsThroughExecutors) {
  auto asset = std::shared_ptr<JumpAnimation>(
      ProgramAnimation::LoadAs<JumpAnimation>(engine.data, "animations/ElementJump"));
  ASSERT_NE(asset, nullptr);
  int done = 0;
  std::vector<std::unique_ptr<JumpAnimationExecutor>> jumps;
  std::vector<eng::GameObject*> objects;
  for (int i = 0; i < 3; ++i) {
    objects.push_back(&Object("o" + std::to_string(i)));
    // Different x values, so that an object sent back to the place of another would be noticed.
    objects.back()->transform.localPosition = {float(i), 0, 0};
    jumps.push_back(std::make_unique<JumpAnimationExecutor>(asset, [&] { ++done; }));
    jumps.back()->Play(objects.back());
  }
  Run(0.05);  // the first swing of the punch
  for (auto* o : objects) EXPECT_GT(o->transform.localPosition.y, 0.1f);
  Run(0.6);
  EXPECT_EQ(done, 3);
  for (int i = 0; i < 3; ++i) ExpectNear(objects[i]->transform.localPosition, {float(i), 0, 0});
}

TEST_F(AnimationTest, ASecondPlayOfAnAssetTakesItOverFromTheFirstTarget) {
  auto anim = FromJson(R"({"kind":"ScaleAnimation","scale":[2,2,2],"time":0.4})");
  auto& first = Object("first");
  auto& second = Object("second");
  std::vector<std::string> completed;
  anim->OnComplete = [&] { completed.push_back("first"); };
  anim->Play(&first);
  Run(0.1);
  // A copy of the scale at the moment of the takeover; the first object must be left at exactly
  // this value, neither finished nor reset.
  const eng::Vector3 stoppedAt = first.transform.localScale;
  anim->OnComplete = [&] { completed.push_back("second"); };
  anim->Play(&second);
  Run(0.6);
  EXPECT_EQ(first.transform.localScale, stoppedAt);
  ExpectNear(second.transform.localScale, {2, 2, 2});
  // The first play is dropped without a report. Falls differ here: a second fall completes the
  // first.
  EXPECT_EQ(completed, (std::vector<std::string>{"second"}));
}

// --- Clips ----------------------------------------------------------------------

TEST_F(AnimationTest, ClipEndsWhenAllItsAnimationsHaveEndedAndLoopsOnATrack) {
  auto& o = Object();
  o.AddComponent<eng::Image>();
  auto& animator = o.AddComponent<ClipAnimator>();
  ClipAnimator::Clip clip;
  clip.animations.push_back(FromJson(R"({"kind":"ScaleAnimation","scale":[2,2,2],"time":0.1})"));
  clip.animations.push_back(FromJson(R"({"kind":"ColorBlinkAnimation","duration":0.2,"loops":1})"));
  clip.sprite = "sprites/ui/coin";
  // The clip is moved into the animator and must not be used here afterwards.
  animator.AddClip("pop", std::move(clip));
  std::vector<std::string> ends;
  animator.onClipComplete.push_back([&](const std::string& n) { ends.push_back(n); });
  animator.SetTrigger("pop");
  // The clip's sprite is set by SetTrigger itself, before a frame has run.
  EXPECT_EQ(o.GetComponent<eng::Image>()->sprite, "sprites/ui/coin");
  Run(0.2);  // the scale is done, the blink is not
  EXPECT_TRUE(ends.empty());
  Run(0.35);
  EXPECT_EQ(ends, (std::vector<std::string>{"pop"}));

  animator.SetAnimation(0, "pop", true);
  // Rounds of about 0.4 s fit into 1.45 s three times. Together with the end already noted, two of
  // them are enough for the 3 asked for, which leaves room for frames lost between rounds.
  Run(1.45);
  EXPECT_GE(ends.size(), 3u);
  animator.ClearTrack(0);
  // Counted after the track is cleared, so an end reported during the clearing would not be taken
  // for a round played later.
  size_t after = ends.size();
  Run(1.0);
  EXPECT_EQ(ends.size(), after);
  EXPECT_EQ(animator.TrackAnimation(0), "");
  animator.SetTrigger("nothing");  // an unknown clip is ignored
  Run(0.1);
  EXPECT_EQ(ends.size(), after);
}

// --- Designer data --------------------------------------------------------------

TEST_F(AnimationTest, EveryShippedAnimationLoads) {
  // Set up before the first load so that it catches the complaints of all of them.
  eng::LogCapture log;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine.data.Root() / "animations")) {
    if (entry.path().extension() != ".json") continue;
    std::string path = "animations/" + entry.path().stem().string();
    EXPECT_NE(ProgramAnimation::Load(engine.data, path), nullptr) << path;
    ++count;
  }
  // Guards against passing with an empty or nearly empty folder, where the loop would have nothing
  // to check.
  EXPECT_GE(count, 10);
  EXPECT_FALSE(log.Contains("ANIMATION:")) << log.Text();
}

struct BadCase {
  const char* name;
  // Null means that no file is written at all, which is how the missing file is tested.
  const char* text;
  const char* where;  // the JSON path named in the log line ("" for the whole file)
};

class AnimationBadData : public AnimationTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  // The base comes first, as it sets up the engine's scene. The process id in the folder's name
  // keeps test processes running side by side from deleting each other's files.
  void SetUp() override {
    AnimationTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("qm_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "animations");
    engine.data.SetRoot(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_P(AnimationBadData, IsSkippedWithALineNamingTheFileAndPath) {
  const BadCase& c = GetParam();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load.
  if (c.text) std::ofstream(dir / "animations" / "Bad.json") << c.text;
  eng::LogCapture log;
  EXPECT_EQ(ProgramAnimation::Load(engine.data, "animations/Bad"), nullptr);
  EXPECT_TRUE(log.Contains((dir / "animations" / "Bad.json").string())) << log.Text();
  // For a fault at /kind the line must contain "Bad.json: /kind". For a fault of the whole file
  // the text after the name is left open and the name is enough.
  EXPECT_TRUE(log.Contains(std::string("Bad.json") + (*c.where ? ": " : "") + c.where)) << log.Text();
  EXPECT_TRUE(log.Contains("the animation is skipped"));
}

// The path points as deep as the fault allows. A wrong part of a vector is named by its index
// counted from 0, so the "x" in [1, "x", 1] is /scale/1, while a vector of the wrong length is
// named as a whole.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimationBadData,
    ::testing::Values(BadCase{"MissingFile", nullptr, ""}, BadCase{"Malformed", R"({"kind": )", ""},
                      BadCase{"NotAnObject", "[1, 2]", ""}, BadCase{"NoKind", R"({"time": 1})", "/kind"},
                      BadCase{"UnknownKind", R"({"kind": "SpinAnimation"})", "/kind"},
                      BadCase{"KindNotText", R"({"kind": 3})", "/kind"},
                      BadCase{"TimeNotANumber", R"({"kind": "ScaleAnimation", "time": "slow"})", "/time"},
                      BadCase{"NegativeTime", R"({"kind": "WobbleAnimation", "duration": -1})", "/duration"},
                      BadCase{"VectorPart", R"({"kind": "ScaleAnimation", "scale": [1, "x", 1]})", "/scale/1"},
                      BadCase{"VectorLength", R"({"kind": "JumpAnimation", "target": [1]})", "/target"},
                      BadCase{"ShortColour", R"({"kind": "ColorBlinkAnimation", "endColor": [1, 1]})", "/endColor"},
                      BadCase{"LoopsNotWhole", R"({"kind": "ColorBlinkAnimation", "loops": 1.5})", "/loops"},
                      BadCase{"FlagNotBool", R"({"kind": "YoyoScaleAnimation", "loop": "yes"})", "/loop"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, TypedLoadRefusesAnotherKind) {
  eng::LogCapture log;
  EXPECT_EQ(ProgramAnimation::LoadAs<FallAnimation>(engine.data, "animations/ElementWobble"), nullptr);
  EXPECT_TRUE(log.Contains("ElementWobble.json: /kind"));
  // The same file loads when asked for as its own kind, so the refusal above was due to the type
  // and not to a broken file.
  EXPECT_NE(ProgramAnimation::LoadAs<WobbleAnimation>(engine.data, "animations/ElementWobble"), nullptr);
}

}  // namespace
}  // namespace qm
