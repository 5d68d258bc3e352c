/*
 * Tests a camera that glides to or jumps to a position and size, and a background that rescales
 * itself to the camera's view. The two are linked through the event bus: a change of camera size
 * raises a resize event, and the background refits on it. The fixture builds both in a small scene
 * and counts these events, while the tests step frames of 1/60 second.
 */
#include "game/field/CameraLerp.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/EventManager.h"
#include "game/field/Background.h"

namespace qm {
namespace {

// Stands in as a listener on the bus, so the tests can tell how often the size was reported.
struct Counter {
  int n = 0;
  void On() { ++n; }
};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    bus.StartListening(GameEvent_CAMERA_RESIZE, &resizes, &Counter::On);
    // The builder runs inside LoadSceneNow, so lerp and background are null until that call
    // returns.
    engine.scenes.Register("camera", [this](eng::Scene& s) {
      lerp = &CameraLerp::CreateObject(s);
      lerp->Bind(&bus);
      lerp->damp = 6;
      background = &Background::CreateObject(lerp->gameObject());
      background->Bind(&bus);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("camera"));
  }
  eng::Camera& camera() { return *lerp->camera(); }
  void Frame() { engine.Frame(1.0 / 60); }

  // Members are destroyed in reverse order, so the engine and its scene go first, while the bus
  // and the preferences they point to still exist.
  EventManager bus;
  Counter resizes;
  eng::MemoryPreferenceStore prefs;
  eng::Engine engine;
  CameraLerp* lerp = nullptr;
  Background* background = nullptr;
};

TEST_F(CameraTest, SmoothTargetConvergesAndRaisesResizeUntilTheSizeArrives) {
  lerp->offset = {0, 1, 0};
  lerp->SetSmooth({4, -2, -10}, 3);
  // The offset is added to the target at once, -2 + 1 = -1, but the camera itself moves only with
  // the frames.
  EXPECT_EQ(lerp->position, (eng::Vector3{4, -1, -10}));

  // The first frame covers damp x dt = 1/10 of the way.
  Frame();
  // The size goes from 5 towards 3, so a tenth of the way is 0.2.
  EXPECT_NEAR(camera().orthographicSize, 5 - 0.2f, 1e-5);
  EXPECT_NEAR(lerp->gameObject().Position().x, 0.4f, 1e-5);
  EXPECT_EQ(resizes.n, 1);

  int frames = 1;
  // Compares exactly on purpose: a glide that only ever covers a fraction of the gap must finally
  // be set to its target.
  while (camera().orthographicSize != 3 && frames < 10000) {
    Frame();
    ++frames;
    ASSERT_EQ(resizes.n, frames) << "every frame of the glide raises the event";
  }
  ASSERT_LT(frames, 10000) << "the size never arrived";
  EXPECT_FLOAT_EQ(camera().orthographicSize, 3);
  int raised = resizes.n;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(resizes.n, raised) << "no more events once the size is the target";
  EXPECT_NEAR(lerp->gameObject().Position().x, 4, 1e-4);
  EXPECT_NEAR(lerp->gameObject().Position().y, -1, 1e-4);
}

// Near 4 a float changes in steps of about 4.8e-7. Once the gap is below about 0.0003, 1/1200 of
// it rounds to nothing, so without a final jump the size would hang there and the event would be
// raised forever.
TEST_F(CameraTest, SlowDampStillArrivesInsteadOfHoveringJustShort) {
  lerp->damp = 0.05f;  // 1/1200 of the way per frame
  lerp->SetSmooth({0, 0, -10}, 4);
  int frames = 0;
  while (camera().orthographicSize != 4 && frames < 100000) {
    Frame();
    ++frames;
  }
  EXPECT_FLOAT_EQ(camera().orthographicSize, 4);
  int raised = resizes.n;
  Frame();
  EXPECT_EQ(resizes.n, raised);
}

TEST_F(CameraTest, InstantPlacesTheCameraWithoutOffsetAndRefitsTheBackground) {
  lerp->offset = {0, 1, 0};
  lerp->SetInstant({2, -3, -10}, 8);
  EXPECT_EQ(lerp->gameObject().Position(), (eng::Vector3{2, -3, -10}));
  EXPECT_EQ(camera().orthographicSize, 8);
  EXPECT_EQ(lerp->position, (eng::Vector3{2, -3, -10}));
  // The event comes from the call itself; no frame has run yet.
  EXPECT_EQ(resizes.n, 1);
  // Height fit: H = 16 over a 12.8 high picture.
  EXPECT_FLOAT_EQ(background->gameObject().transform.localScale.y, 16 / 12.8f);
  Frame();
  EXPECT_EQ(resizes.n, 1);  // nothing left to glide
  lerp->SetInstant({2, -3, -10}, 8);
  EXPECT_EQ(resizes.n, 1);  // same size: no change to report
}

TEST_F(CameraTest, NothingMovesWhileGameTimeStandsStill) {
  lerp->SetSmooth({3, 3, -10}, 2);
  engine.time.SetPaused(true);
  Frame();
  Frame();
  // Still the starting size: a glide scaled by game time covers nothing during a pause.
  EXPECT_EQ(camera().orthographicSize, 5);
  EXPECT_EQ(resizes.n, 0);
  engine.time.SetPaused(false);
  Frame();
  EXPECT_LT(camera().orthographicSize, 5);
  EXPECT_EQ(resizes.n, 1);
}

TEST_F(CameraTest, BackgroundFitsWidthHeightOrStretch) {
  // Camera size 5 on 720 x 1280: the view is 5.625 x 10; a 10 x 10 picture.
  auto* sprite = background->gameObject().GetComponent<eng::SpriteRenderer>();
  sprite->size = {10, 10};
  // A starting scale other than 1 shows that Fit sets x and y afresh instead of multiplying them.
  background->gameObject().transform.localScale = {3, 3, 7};
  struct Case {
    Background::FitType fit;
    float sx, sy;
  } cases[] = {{Background::FitType::width, 0.5625f, 0.5625f},
               {Background::FitType::height, 1, 1},
               {Background::FitType::stretch, 0.5625f, 1}};
  for (auto c : cases) {
    background->fitType = c.fit;
    background->Fit();
    const auto& scale = background->gameObject().transform.localScale;
    EXPECT_FLOAT_EQ(scale.x, c.sx) << int(c.fit);
    EXPECT_FLOAT_EQ(scale.y, c.sy) << int(c.fit);
    EXPECT_EQ(scale.z, 7) << "depth scale kept";
  }
}

TEST_F(CameraTest, BackgroundRefitsOnScreenAndCameraChanges) {
  background->fitType = Background::FitType::stretch;
  // A reference, so it shows the new scale after each event.
  auto& scale = background->gameObject().transform.localScale;
  // Setting the size directly bypasses CameraLerp, so the event is raised by hand.
  camera().orthographicSize = 6.4f;
  bus.TriggerEvent(GameEvent_CAMERA_RESIZE);
  EXPECT_FLOAT_EQ(scale.y, 1);  // 12.8 / 12.8
  engine.screen.width = 1280;
  engine.screen.height = 720;
  bus.TriggerEvent(GameEvent_SCREEN_RESIZED);
  // The view is 12.8 high and 12.8 x 1280 / 720 = 22.76 wide; over a picture 7.2 wide that is a
  // scale of about 3.16.
  EXPECT_FLOAT_EQ(scale.x, 12.8f * 1280 / 720 / 7.2f);
}

}  // namespace
}  // namespace qm
