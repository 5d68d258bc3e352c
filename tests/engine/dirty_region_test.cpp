// The dirty region of a frame: separate changes stay separate, touching or
// overlapping ones become one, the count stays bounded, and every changed pixel
// is covered exactly once.
#include "engine/render/DirtyRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace eng {
namespace {

const PixelRect kScreen{0, 0, 720, 1280};

struct Case {
  const char* name;
  std::vector<PixelRect> added;
  std::vector<PixelRect> expected;  // in any order
};

TEST(DirtyRegionTest, KeepsFarChangesApartAndJoinsThoseThatMeet) {
  const Case cases[] = {
      {"two elements at opposite ends stay two", {{10, 300, 70, 70}, {640, 900, 70, 70}},
       {{10, 300, 70, 70}, {640, 900, 70, 70}}},
      {"an element's old and new place overlap: one box", {{100, 100, 70, 70}, {96, 96, 78, 78}},
       {{96, 96, 78, 78}}},
      {"two cells side by side join without waste", {{100, 100, 70, 70}, {170, 100, 70, 70}},
       {{100, 100, 140, 70}}},
      {"a place inside one already there adds nothing", {{100, 100, 200, 200}, {150, 150, 10, 10}},
       {{100, 100, 200, 200}}},
      {"a thin bridge between two adds only its part between them",
       {{0, 0, 50, 50}, {200, 0, 50, 50}, {40, 10, 170, 20}},
       {{0, 0, 50, 50}, {200, 0, 50, 50}, {50, 10, 150, 20}}},
      {"two meeting at a corner: the second adds only what the first leaves",
       {{0, 0, 100, 20}, {50, 10, 100, 100}},
       {{0, 0, 100, 20}, {50, 20, 100, 90}, {100, 10, 50, 10}}},
      {"a box that wastes little around both is one", {{0, 0, 100, 100}, {0, 8, 100, 100}}, {{0, 0, 100, 108}}},
      {"a grown box swallows what it reaches", {{0, 0, 10, 10}, {0, 100, 10, 10}, {0, 5, 10, 100}},
       {{0, 0, 10, 110}}},
      {"parts off the screen are cut, empty and outside ones ignored",
       {{-20, -20, 40, 40}, {700, 1270, 50, 50}, {5, 5, 0, 9}, {900, 10, 30, 30}},
       {{0, 0, 20, 20}, {700, 1270, 20, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirtyRegion region(kScreen);
    for (const PixelRect& r : c.added) region.Add(r);
    ASSERT_EQ(region.rects().size(), c.expected.size());
    for (const PixelRect& e : c.expected) {
      bool found = false;
      for (const PixelRect& r : region.rects()) found = found || r == e;
      EXPECT_TRUE(found) << e.x << "," << e.y << " " << e.w << "x" << e.h;
    }
  }
}

TEST(DirtyRegionTest, PastTheLimitMergesTheClosestPairNotEverything) {
  DirtyRegion region(kScreen, 3);
  region.Add({0, 0, 10, 10});
  region.Add({600, 0, 10, 10});
  region.Add({0, 1200, 10, 10});
  region.Add({0, 20, 10, 10});  // a fourth: it is nearest the first
  ASSERT_EQ(region.rects().size(), 3u);
  EXPECT_EQ(region.Area(), 100 + 100 + 10 * 30);
}

// Random changes on a small screen, checked pixel by pixel: everything added is
// covered, nothing outside the screen is, no pixel lies in two rectangles (it
// would be drawn twice), and there are never more rectangles than allowed.
TEST(DirtyRegionTest, RandomChangesAreCoveredOnceWithinTheLimit) {
  const PixelRect screen{0, 0, 64, 48};
  std::mt19937 rng(19);
  for (int round = 0; round < 300; ++round) {
    const size_t limit = 1 + round % 6;
    DirtyRegion region(screen, limit);
    std::vector<int> wanted(64 * 48, 0);
    int n = 1 + int(rng() % 14);
    for (int k = 0; k < n; ++k) {
      PixelRect r{int(rng() % 80) - 8, int(rng() % 60) - 6, int(rng() % 20), int(rng() % 16)};
      region.Add(r);
      PixelRect in = r.Intersection(screen);
      for (int y = in.y; y < in.y + in.h; ++y)
        for (int x = in.x; x < in.x + in.w; ++x) wanted[y * 64 + x] = 1;
    }
    ASSERT_LE(region.rects().size(), limit) << "round " << round;
    std::vector<int> covered(64 * 48, 0);
    for (const PixelRect& r : region.rects()) {
      ASSERT_TRUE(screen.Contains(r)) << "round " << round;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++covered[y * 64 + x];
    }
    for (int i = 0; i < 64 * 48; ++i) {
      ASSERT_LE(covered[i], 1) << "round " << round << " pixel " << i % 64 << "," << i / 64;
      if (wanted[i]) {
        ASSERT_EQ(covered[i], 1) << "round " << round << " pixel " << i % 64 << "," << i / 64;
      }
    }
  }
}

}  // namespace
}  // namespace eng
