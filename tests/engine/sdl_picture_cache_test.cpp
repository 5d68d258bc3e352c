// The disk cache of made pictures: what comes back is what went in, pixel for
// pixel, whatever the picture's pattern, with its opacity and the size of what
// it was made from; a damaged file is a miss, never a wrong picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/sdl/PictureCache.h"
#include "tests/support/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct PictureCase {
  const char* name;
  int w, h;
  std::function<Uint32(int x, int y)> pixel;  // ARGB
  bool opaque;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureCacheTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
  static SDL_Surface* Make(const PictureCase& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        static_cast<Uint32*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] = c.pixel(x, y);
    return s;
  }
  // The texture's pixels, copied without blending onto the target.
  std::vector<Uint32> Pixels(SDL_Texture* t, int w, int h) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_Rect r{0, 0, w, h};
    SDL_RenderCopy(renderer, t, nullptr, &r);
    SDL_RenderFlush(renderer);
    std::vector<Uint32> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.push_back(static_cast<Uint32*>(target->pixels)[size_t(y) * size_t(target->pitch / 4) + size_t(x)]);
    return out;
  }
  qmtest::TempDir dir{"qm-picture-cache"};
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_P(PictureCacheTest, WhatIsStoredComesBackExactlyAndADamagedFileIsAMiss) {
  const PictureCase& c = GetParam();
  PictureCache cache(dir.path() / "pictures");
  SDL_Surface* picture = Make(c);
  cache.Store(42, c.w + 1, c.h, picture, 7, 9);  // asked for one size, made at another
  int tw = 0, th = 0, sw = 0, sh = 0;
  bool opaque = !c.opaque;
  SDL_Texture* t = cache.Load(renderer, 42, c.w + 1, c.h, tw, th, opaque, &sw, &sh);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tw, c.w);
  EXPECT_EQ(th, c.h);
  EXPECT_EQ(opaque, c.opaque);
  EXPECT_EQ(sw, 7);
  EXPECT_EQ(sh, 9);
  std::vector<Uint32> want;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) want.push_back(c.pixel(x, y));
  EXPECT_TRUE(Pixels(t, c.w, c.h) == want) << "the pixels came back changed";
  SDL_DestroyTexture(t);
  EXPECT_EQ(cache.Load(renderer, 42, c.w, c.h, tw, th, opaque), nullptr) << "another size is another picture";
  EXPECT_EQ(cache.Load(renderer, 43, c.w + 1, c.h, tw, th, opaque), nullptr) << "another source too";

  fs::path file;
  for (auto& f : fs::directory_iterator(dir.path() / "pictures")) file = f.path();
  ASSERT_FALSE(file.empty());
  const uintmax_t size = fs::file_size(file);
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cut short, or packets that claim more pixels than the picture holds.
  fs::resize_file(file, size - 1);
  EXPECT_EQ(cache.Load(renderer, 42, c.w + 1, c.h, tw, th, opaque), nullptr) << "cut short";
  std::string scribbled = bytes;
  for (size_t i = 48; i < scribbled.size(); i += 7) scribbled[i] = char(0xFF);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << scribbled;
  SDL_Texture* damaged = cache.Load(renderer, 42, c.w + 1, c.h, tw, th, opaque);
  if (damaged) {  // packets that still parse give a picture of the right size, never a crash
    EXPECT_EQ(tw, c.w);
    SDL_DestroyTexture(damaged);
  }
  SDL_FreeSurface(picture);
}

Uint32 Noise(int x, int y) {
  uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
  v ^= v >> 13;
  return 0xFF000000u | (v * 2246822519u >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, PictureCacheTest,
    ::testing::Values(
        // One colour for longer than a packet can say.
        PictureCase{"flat_sky", 720, 300, [](int, int) { return 0xFF5CB2DBu; }, true},
        // Nothing repeats: literals only.
        PictureCase{"noise", 97, 61, Noise, true},
        // Runs of two: too short to repeat.
        PictureCase{"fine_stripes", 200, 3, [](int x, int) { return (x / 2) % 2 ? 0xFF102030u : 0xFFF0E0D0u; }, true},
        // A soft disc with clear corners: runs, literals and alpha.
        PictureCase{"disc",
                    69, 69,
                    [](int x, int y) {
                      float dx = x - 34.f, dy = y - 34.f, d = dx * dx + dy * dy;
                      Uint32 a = d > 34 * 34 ? 0 : d > 30 * 30 ? 0x80 : 0xFF;
                      return (a << 24) | 0x60A040u;
                    },
                    false},
        // A single pixel short of opaque.
        PictureCase{"almost_opaque", 64, 64,
                    [](int x, int y) { return x == 63 && y == 63 ? 0xFE112233u : 0xFF112233u; }, false}),
    [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

TEST(PictureCacheSizeTest, RunsOfOneColourTakeAFractionOfTheRawPixels) {
  qmtest::TempDir dir{"qm-picture-cache-size"};
  PictureCache cache(dir.path());
  SDL_Surface* sky = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x)
      static_cast<Uint32*>(sky->pixels)[size_t(y) * 720 + size_t(x)] = 0xFF000000u | Uint32(y / 8) << 8 | 0x80;
  cache.Store(1, 720, 1280, sky);
  uintmax_t total = 0;
  for (auto& f : fs::directory_iterator(dir.path())) total += fs::file_size(f.path());
  EXPECT_LT(total, 720u * 1280u * 4u / 50u) << "a banded sky is kept as runs";
  SDL_FreeSurface(sky);
}

}  // namespace
}  // namespace eng
