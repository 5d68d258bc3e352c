// A returning player's saved field in the real window: every element is drawn on
// its cell's tile after the first start and after a restart, in portrait and
// landscape. Positions come from the camera; the pictures from the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "tests/support/WindowGame.h"

namespace qm {
namespace {

// A 4 x 4 field with ten elements, written as the save store writes it.
void WriteSavedField(eng::IPreferenceStore& prefs) {
  prefs.SetInt("tutorial_complete", 1);
  prefs.SetString("field_rows", "4,4,4,4,");
  prefs.SetString("field_types", "2,1,0,1,1,0,1,0,0,1,0,1,1,0,1,0,");
  prefs.SetInt("save_sersion", 2);
  prefs.SetString("max_unlocked", "[5,5]");
  std::string elements = "[";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2 == 1 || y == 3)
        elements += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"id\":{\"type\":" +
                    std::to_string(y % 2) + ",\"index\":" + std::to_string(x + 1) + ",\"skin\":0},\"box\":0},";
  elements.back() = ']';
  prefs.SetString("elements_v2", elements);
}

int Diff(const SDL_Surface* a, const SDL_Surface* b, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 3;
  const Uint8* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 3;
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

TEST(ReturningFieldWindowTest, SavedElementsAreDrawnOnTheirCellsAfterEveryStart) {
  struct Size {
    int w, h;
    const char* name;
  };
  for (Size size : {Size{720, 1280, "portrait"}, Size{1280, 720, "landscape"}}) {
    SCOPED_TRACE(size.name);
    qmtest::WindowGame game;
    ASSERT_TRUE(game.Start(size.w, size.h));
    WriteSavedField(game.prefs());
    game.Frames(1);
    game.Kill();  // a quit would save the running field over the one written above
    for (const char* start : {"first start", "restart"}) {
      SCOPED_TRACE(start);
      game.Quit();
      ASSERT_TRUE(game.Start(size.w, size.h));
      game.Frames(150);  // the camera glides into place
      game.StillFrame();
      ASSERT_TRUE(game.Capture(std::string("returning_field_") + size.name));
      eng::Engine& e = game.engine();
      eng::Camera* cam = e.MainCamera();
      ASSERT_NE(cam, nullptr);
      FieldDrawer* drawer = game.registry()->FieldDrawer();
      std::vector<Element*> elements;
      for (auto& row : *game.registry()->FieldData()->Rows)
        for (Cell& cell : row)
          if (cell.element) elements.push_back(cell.element);
      ASSERT_EQ(elements.size(), 10u);
      const float cellPx = drawer->CellScreenPosition({1, 0, 0}).x - drawer->CellScreenPosition({0, 0, 0}).x;
      ASSERT_GT(cellPx, 40);
      // Where the model and the camera put each element.
      for (Element* el : elements) {
        Cell* cell = el->GetParentCell();
        ASSERT_NE(cell, nullptr);
        eng::Vector2 c = drawer->CellScreenPosition(cell->position);  // origin bottom-left
        eng::Vector2 p = cam->WorldToScreen(el->gameObject().Position(), e.screen);
        EXPECT_NEAR(p.x, c.x, 1) << cell->position.x << "," << cell->position.y;
        EXPECT_NEAR(float(e.screen.height) - p.y, c.y, 1) << cell->position.x << "," << cell->position.y;
      }
      // Where the pictures are: take each away in turn and see which pixels change.
      SDL_Surface* with = SDL_DuplicateSurface(const_cast<SDL_Surface*>(game.shot()));
      for (Element* el : elements) {
        el->spriteRenderer->visible = false;
        game.StillFrame();  // nothing else moves
        ASSERT_TRUE(game.Capture("returning_field_without_one"));
        el->spriteRenderer->visible = true;
        const SDL_Surface* without = game.shot();
        eng::Vector2 c = drawer->CellScreenPosition(el->GetParentCell()->position);
        int cx = int(c.x), cy = without->h - 1 - int(c.y), reach = int(cellPx * 1.2f);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (int y = std::max(0, cy - reach); y < std::min(without->h, cy + reach); ++y)
          for (int x = std::max(0, cx - reach); x < std::min(without->w, cx + reach); ++x) {
            if (Diff(with, without, x, y) < 60) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
        ASSERT_LE(x0, x1) << "no picture near cell " << c.x << "," << c.y;
        // The picture stays on its tile, about its middle (a picture's own shape
        // may sit a little off its centre).
        EXPECT_NEAR((x0 + x1) / 2.0, cx, cellPx * 0.25);
        EXPECT_NEAR((y0 + y1) / 2.0, cy, cellPx * 0.25);
        EXPECT_LT(y1, cy + cellPx * 0.55) << "the picture hangs below its tile";
        EXPECT_GT(y0, cy - cellPx * 0.55) << "the picture reaches above its tile";
        // ...and leaves a rim of its tile showing all round (about 80 % of the cell at most).
        EXPECT_LE(x1 - x0 + 1, cellPx * 0.82) << "the picture is as wide as its tile";
        EXPECT_LE(y1 - y0 + 1, cellPx * 0.82) << "the picture is as tall as its tile";
      }
      SDL_FreeSurface(with);
    }
  }
}

}  // namespace
}  // namespace qm
