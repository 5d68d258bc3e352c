// The main screen on a returning player's saved field while nothing is touched:
// the profit sweep wobbles every element and raises its label, and the window
// draws only the parts that move, in several rectangles over the composed
// backdrop. What the player sees (the picture built up frame by frame) is what
// a full drawing of the same moment shows, in portrait and landscape.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "tests/support/SavedField.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

struct Orientation {
  int w, h;
  const char* name;
};

std::vector<Uint8> ReadScreen(SDL_Renderer* r, int w, int h) {
  std::vector<Uint8> px(size_t(w) * h * 3);
  EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, px.data(), w * 3), 0) << SDL_GetError();
  return px;
}

// How far a channel may be off before the pixel counts as showing something else.
constexpr int kShade = 12;

TEST(IdleRedrawTest, TheProfitSweepIsDrawnInPartsAndLooksAsDrawnWhole) {
  for (Orientation o : {Orientation{720, 1280, "portrait"}, Orientation{1280, 720, "landscape"}}) {
    SCOPED_TRACE(o.name);
    qmtest::WindowGame game;
    ASSERT_TRUE(game.Start(o.w, o.h));
    qmtest::WriteSavedField(game.prefs(), 6);
    game.Frames(1);
    game.Kill();  // a quit would save the running field over the one written above
    ASSERT_TRUE(game.Start(o.w, o.h));
    game.Frames(150);  // the camera glides into place
    auto* backend = dynamic_cast<eng::SdlBackend*>(&game.app().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->backdropComposed());

    long partial = 0, full = 0, compared = 0;
    int mostAreas = 0;
    bool shot = false;
    for (int frame = 0; frame < 6 * 60; ++frame) {  // more than a profit period
      game.Frames(1);
      if (!backend->presentedLastFrame()) continue;
      const eng::SdlDrawStats& s = backend->lastDrawStats();
      (s.full ? full : partial) += 1;
      mostAreas = std::max(mostAreas, s.areas);
      // A wobbling element is shown scaled from its texture for the frames its
      // size changes (a full drawing would make the exact one): compare the
      // frames that show only exact pictures.
      if (frame % 3 != 0 || s.standIns > 0) continue;
      // The picture on the screen against a full drawing of the same moment.
      std::vector<Uint8> seen = ReadScreen(backend->renderer(), o.w, o.h);
      if (!shot && s.areas > 1) {
        ASSERT_TRUE(game.Capture(std::string("idle_redraw_") + o.name));
        shot = true;
      }
      backend->ForceRedraw();
      game.StillFrame();
      std::vector<Uint8> whole = ReadScreen(backend->renderer(), o.w, o.h);
      size_t differing = 0;
      // A scaled picture (a stretched slice of a panel, an element between two
      // sizes) is sampled a shade differently when only a part of it is drawn
      // again: a few steps of a channel where a rectangle's edge cuts it. What is
      // counted is a pixel that shows something else: anything left undrawn or
      // drawn out of order is thousands of those.
      for (size_t i = 0; i < seen.size(); ++i) differing += std::abs(int(seen[i]) - int(whole[i])) > kShade;
      EXPECT_LE(differing, 200u) << "frame " << frame;
      ++compared;
    }
    EXPECT_GT(compared, 5);
    EXPECT_GT(partial, 10 * std::max(1L, full)) << "the sweep is drawn in parts, not whole (" << full << " full)";
    EXPECT_GE(mostAreas, 2) << "changes far apart are drawn as separate rectangles";
  }
}

}  // namespace
}  // namespace qm
