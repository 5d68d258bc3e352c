// The input triggers read the engine's input once a frame: keys, any key, and
// the timing of double clicks and double taps.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/WallClock.h"
#include "game/services/CustomCapture.h"
#include "game/services/HotKey.h"
#include "game/services/HotKeyAnyKeyboardButton.h"
#include "game/services/HotKeyDoubleClick.h"
#include "game/services/HotKeyDoubleTap.h"
#include "game/services/HotKeyRightClick.h"

namespace qm {
namespace {

// Drives a bare engine in fixed 10 ms frames and pushes input by hand, so each press falls on a
// known frame and gaps between clicks can be checked against a threshold.
class HotKeyTest : public ::testing::Test {
 protected:
  // Loads a scene with a camera (half height 5) and one object "Trigger".
  eng::GameObject& Scene() {
    // The scene is built inside this callback, which runs during LoadSceneNow; trigger is
    // therefore set by the time it is returned. The scene owns the object, the fixture just points
    // to it.
    engine.scenes.Register("s", [this](eng::Scene& s) {
      auto& cam = s.CreateObject("Camera");
      cam.AddComponent<eng::Camera>().orthographicSize = 5;
      trigger = &s.CreateObject("Trigger");
    });
    engine.scenes.LoadSceneNow("s");
    return *trigger;
  }
  void Frame() { engine.Frame(kStep); }
  // Runs frames until real time reaches `t`.
  void RunTo(double t) {
    while (engine.time.RealTime() + kStep / 2 < t) Frame();
  }
  // A press and release in one frame at the screen point, reaching real time `t`.
  void TapAt(double t, eng::Vector2 px = {360, 640}, int button = 0) {
    // Stops one frame short, because the Frame() below adds the last step: for t = 1.0 it runs to
    // 0.99 and the tap is handled at 1.00.
    RunTo(t - kStep);
    engine.input.PushPointer(eng::PointerPhase::Down, 1, px, button);
    engine.input.PushPointer(eng::PointerPhase::Up, 1, px, button);
    Frame();
  }

  static constexpr double kStep = 1.0 / 100;
  eng::Engine engine;
  eng::GameObject* trigger = nullptr;
};

TEST_F(HotKeyTest, HotKeyFiresDownOnceAndHeldEveryFrame) {
  auto& key = Scene().AddComponent<HotKey>();
  key._key = 'x';
  int downs = 0, helds = 0;
  key.OnKeyDown.AddListener([&] { ++downs; });
  key.OnKey.AddListener([&] { ++helds; });
  engine.input.PushKey('y', true);
  // Key 'y' stays down for the rest of the test, so the counts below also show that another held
  // key does not disturb 'x'.
  Frame();
  EXPECT_EQ(downs + helds, 0) << "another key";
  engine.input.PushKey('x', true);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(downs, 1);
  // Three frames with the key down give three held calls but a single down call; the release frame
  // adds neither.
  EXPECT_EQ(helds, 3);
  engine.input.PushKey('x', false);
  Frame();
  EXPECT_EQ(helds, 3);
}

TEST_F(HotKeyTest, AnyKeyFiresWhileAnyKeyIsHeld) {
  auto& any = Scene().AddComponent<HotKeyAnyKeyboardButton>();
  int fired = 0;
  any.OnKey.AddListener([&] { ++fired; });
  Frame();
  EXPECT_EQ(fired, 0);
  engine.input.PushKey(eng::Key::Space, true);
  Frame();
  // The keys change over within one frame: 'a' goes down as Space comes up. Some key is held in
  // both frames, so the event fires once in each, 2 in all, and not once per key.
  engine.input.PushKey('a', true);
  engine.input.PushKey(eng::Key::Space, false);
  Frame();
  engine.input.PushKey('a', false);
  Frame();
  EXPECT_EQ(fired, 2);
}

TEST_F(HotKeyTest, DoubleTapTiming) {
  struct Case {
    const char* what;
    std::vector<double> taps;  // real-time seconds
    int fired;
  };
  // Taps are paired against a threshold of 0.3 s. In {1.0, 1.2, 1.3} the second tap closes a pair
  // and the third opens a new one, giving 1. In {1.0, 1.5, 1.7} the 0.5 s gap is too long, so 1.5
  // becomes the first tap and 1.7 completes the pair. The lone tap at 0.1 is within 0.3 s of time
  // zero and must still not count as a second one.
  const Case cases[] = {
      {"two quick taps", {1.0, 1.2}, 1},
      {"two slow taps", {1.0, 1.4}, 0},
      {"a third quick tap starts a new pair", {1.0, 1.2, 1.3}, 1},
      {"two pairs", {1.0, 1.2, 1.3, 1.5}, 2},
      {"slow then quick", {1.0, 1.5, 1.7}, 1},
      {"a first tap just after the start is not a second one", {0.1}, 0},
      {"a pair right after the start", {0.05, 0.2}, 1},
  };
  for (const Case& c : cases) {
    eng::Engine fresh;  // every case from the start of a run
    fresh.scenes.Register("s", [](eng::Scene& s) { s.CreateObject("Trigger").AddComponent<HotKeyDoubleTap>(); });
    fresh.scenes.LoadSceneNow("s");
    auto* tap = fresh.scenes.FindObjectOfType<HotKeyDoubleTap>();
    tap->doubleTapThreshold = 0.3f;
    int fired = 0;
    tap->OnDoubleTap.AddListener([&] { ++fired; });
    for (double t : c.taps) {
      while (fresh.time.RealTime() + kStep * 1.5 < t) fresh.Frame(kStep);
      // The loop above stops one frame before t, so this press is handled at t itself; the release
      // follows in a frame of its own.
      fresh.input.PushPointer(eng::PointerPhase::Down, 1, {10, 10});
      fresh.Frame(kStep);
      fresh.input.PushPointer(eng::PointerPhase::Up, 1, {10, 10});
      fresh.Frame(kStep);
    }
    EXPECT_EQ(fired, c.fired) << c.what;
  }
}

TEST_F(HotKeyTest, DoubleTapNeedsExactlyOneNewTouch) {
  auto& tap = Scene().AddComponent<HotKeyDoubleTap>();
  tap.doubleTapThreshold = 0.3f;
  int fired = 0;
  tap.OnDoubleTap.AddListener([&] { ++fired; });
  RunTo(1);
  // The two rounds are only 0.02 s apart, well inside the threshold, so it is the number of new
  // touches that prevents the event and not the timing.
  for (int i = 0; i < 2; ++i) {  // two fingers at once, twice: never a double tap
    engine.input.PushPointer(eng::PointerPhase::Down, 1, {10, 10});
    engine.input.PushPointer(eng::PointerPhase::Down, 2, {50, 10});
    Frame();
    engine.input.PushPointer(eng::PointerPhase::Up, 1, {10, 10});
    engine.input.PushPointer(eng::PointerPhase::Up, 2, {50, 10});
    Frame();
  }
  EXPECT_EQ(fired, 0);
}

TEST_F(HotKeyTest, DoubleClickTimingAndPlace) {
  auto& o = Scene();
  o.transform.localPosition = {0, 0, 0};
  // The area is 2 by 2 around the origin, where the camera looks: the point "over" falls on it and
  // "away" lies outside.
  auto& area = o.AddComponent<eng::Collider2D>();
  area.size = {2, 2};
  auto& dbl = o.AddComponent<HotKeyDoubleClick>();
  dbl._nextClickTime = 0.3f;
  int fired = 0;
  dbl.OnDoubleClick.AddListener([&] { ++fired; });
  const eng::Vector2 over{360, 640}, away{40, 40};
  TapAt(1.0, over);
  TapAt(1.2, over);
  EXPECT_EQ(fired, 1) << "two clicks within the gap";
  // This click is 0.1 s after the previous one, but that one was used up by the double click, so
  // this is a first click again. The next, 0.5 s later, is too late and becomes the first click
  // for the one at 2.0.
  TapAt(1.3, over);
  EXPECT_EQ(fired, 1) << "the count started from nothing after the double click";
  TapAt(1.8, over);
  EXPECT_EQ(fired, 1) << "a gap longer than 0.3 s starts the count again";
  TapAt(2.0, over);
  EXPECT_EQ(fired, 2);
  TapAt(3.0, over);
  // The click elsewhere neither counts nor resets: the clicks at 3.0 and 3.2 still pair across it,
  // 0.2 s apart.
  TapAt(3.1, away);
  EXPECT_EQ(fired, 2) << "a click off the object does not count";
  TapAt(3.2, over);
  EXPECT_EQ(fired, 3);
  TapAt(4.0, over, 1);
  TapAt(4.1, over, 1);
  EXPECT_EQ(fired, 3) << "right clicks are not left clicks";
}

TEST_F(HotKeyTest, RightClickOverTheObjectOrWhereTheHitTestSays) {
  // The object gets no Collider2D, which is the case where a right click anywhere counts.
  auto& right = Scene().AddComponent<HotKeyRightClick>();
  int fired = 0;
  right.OnRightClick.AddListener([&] { ++fired; });
  TapAt(1.0, {100, 100}, 0);
  EXPECT_EQ(fired, 0);
  TapAt(1.5, {100, 100}, 1);
  EXPECT_EQ(fired, 1) << "an object without an area listens everywhere";
  // Once set, the hit test decides by screen position: x = 100 is refused and x = 600 accepted, so
  // two more clicks raise the count from 1 to 2.
  right.hitTest = [](eng::Vector2 px) { return px.x > 500; };
  TapAt(2.0, {100, 100}, 1);
  TapAt(2.5, {600, 100}, 1);
  EXPECT_EQ(fired, 2);
}

TEST_F(HotKeyTest, CaptureKeyWritesToADataFolderFileNamedByTheUtcTime) {
  // 2026-01-01 13:05:09 UTC (local time two hours ahead: the name uses UTC).
  eng::ManualWallClock clock((1767225600LL + 13 * 3600 + 5 * 60 + 9) * 1000000, 7200);
  engine.wallClock = &clock;
  qmtest::TempDir data("qm-player data");
  engine.dataDir = data.path().string();
  std::vector<std::string> captured;
  // Replaces the real capture: it records the path it is asked to write and reports success, so no
  // file is needed.
  engine.captureScreen = [&](const std::string& f) {
    captured.push_back(f);
    return true;
  };
  auto& capture = Scene().AddComponent<CustomCapture>();
  eng::LogCapture log;
  engine.input.PushKey('s', true);
  Frame();
  Frame();  // held: not again
  engine.input.PushKey('s', false);
  Frame();
  ASSERT_EQ(captured.size(), 1u);
  // The numbers are not padded with zeros: minute 5 and second 9 stay single digits.
  EXPECT_EQ(captured[0], (data.path() / "screenshots" / "screenshot_13-5-9.png").string());
  EXPECT_EQ(capture.lastFile(), captured[0]);
  EXPECT_TRUE(log.Contains(data.path().string() + "\nScreen Captured")) << log.Text();
  // Two captures in the same second write the same file.
  clock.Advance(0.5);
  engine.input.PushKey('s', true);
  Frame();
  ASSERT_EQ(captured.size(), 2u);
  EXPECT_EQ(captured[1], captured[0]);

  engine.captureScreen = nullptr;
  // The key is still down from the second capture; without a release the next push would be a held
  // key and not a new press.
  engine.input.PushKey('s', false);
  Frame();
  engine.input.PushKey('s', true);
  Frame();
  EXPECT_TRUE(log.Contains("no screen to capture")) << log.Text();
}

TEST(CustomCaptureTest, FileNamesKeepTheNumbersAsTheyAre) {
  EXPECT_EQ(CustomCapture::FileName({0, 0}), "screenshot_0-0-0.png");
  // The last microsecond of a day: the fraction is cut off, not rounded up to midnight.
  EXPECT_EQ(CustomCapture::FileName({(23 * 3600 + 59 * 60 + 59) * 1000000LL + 999999, 0}), "screenshot_23-59-59.png");
  // One microsecond before the epoch belongs to the previous day, so negative times must round
  // down; division towards zero would give 0-0-0.
  EXPECT_EQ(CustomCapture::FileName({-1, 0}), "screenshot_23-59-59.png") << "just before 1970";
}

}  // namespace
}  // namespace qm
