// The window backend on SDL's offscreen video driver and the software renderer:
// what lands on which pixel, the fallbacks, the screenshot, the event mapping.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/FontFinder.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// One pixel's channels, 0 to 255, held as int so that the difference of two colours can go below
// zero without wrapping.
struct Rgb {
  int r, g, b;
};

// A flat square picture of one colour (the view box is covered edge to edge).
void WriteSvg(const fs::path& file, const char* fill, int w = 128, int h = 128) {
  // Creates the folder on first use and replaces a file that exists, which the cache tests use to
  // edit a picture. The default 128 pixels are the size of one world unit on the test screen: 1280
  // pixels for a view 10 units high.
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
                      << "\" viewBox=\"0 0 " << w << " " << h << "\"><rect x=\"0\" y=\"0\" width=\"" << w
                      << "\" height=\"" << h << "\" fill=\"" << fill << "\"/></svg>";
}

// What the input looked like during the last frame's update.
struct InputProbe : Component {
  // Copied out of the engine's input during Update, because presses count for one frame and the
  // test looks after Frame has returned. Both sets are emptied on each update, so they describe
  // the last frame alone, and they cover just the four keys listed in the loop.
  std::set<int> down, held;
  bool leftPressed = false, rightPressed = false;
  int touchesBegan = 0;
  Vector2 pointer;
  void Update() override {
    const Input& in = engine().input;
    down.clear();
    held.clear();
    for (int k : {Key::Escape, Key::Enter, Key::Left, int('s')}) {
      if (in.GetKeyDown(k)) down.insert(k);
      if (in.GetKey(k)) held.insert(k);
    }
    leftPressed = in.GetMouseButtonDown(0);
    rightPressed = in.GetMouseButtonDown(1);
    touchesBegan = in.TouchesBeganThisFrame();
    pointer = in.PointerPosition();
  }
};

// Keeps both kinds of notice in one list, so that a test can check the order in which focus and
// pause changes arrive as well as their number.
struct Notices : Component {
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "unfocus"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

// Runs the real backend against a folder of generated pictures. SetUp writes the pictures, Open
// starts the backend and loads a one-camera scene, Frame runs one turn of the main loop, and
// PixelAt or PixelPx read the result back from the renderer. Open has to come before Frame and the
// pixel readers, as they use the backend and the scene's camera.
class SdlBackendTest : public ::testing::Test {
 protected:
  // Set once before the first window is opened, because SDL chooses its drivers when a subsystem
  // starts. With these no display or sound card is needed.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    assets = fs::temp_directory_path() / ("qm_sdl_assets_" + std::to_string(::getpid()));
    WriteSvg(assets / "test/red.svg", "#ff0000");
    WriteSvg(assets / "test/green.svg", "#00ff00");
    WriteSvg(assets / "test/white.svg", "#ffffff");
    WriteSvg(assets / "test/bar.svg", "#00ff00", 256, 32);
    engine.data.SetRoot(assets);
  }
  void TearDown() override {
    // Shut down while the engine and the scene still exist. The pointer is null when a test was
    // skipped before it called Open.
    if (backend) backend->Shutdown(engine);
    engine.scenes.UnloadCurrent();
    backend.reset();
    std::error_code ec;
    // The error_code form does not throw, so a file that cannot be deleted does not fail the test.
    fs::remove_all(assets, ec);
  }

  // Opens the window and loads a scene with a camera at the origin (half height 5 units).
  void Open(std::function<void(Scene&)> build, SdlBackendOptions options = {}) {
    options.sound = false;
    if (!options.pictureCache) options.pictureCache = fs::path();  // no cache unless a test asks
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init(engine));
    // build is captured by value because the engine keeps this function and calls it again
    // whenever a test reloads the scene, long after Open has returned.
    engine.scenes.Register("test", [build](Scene& s) {
      auto& cam = s.CreateObject("Camera");
      cam.transform.localPosition = {0, 0, -10};
      auto& c = cam.AddComponent<Camera>();
      // Half the view's height. 1280 pixels over 10 units make 128 pixels a unit, so the 720
      // pixels across show x from -2.8125 to 2.8125. The blue background set next is the colour
      // the tests take to mean that nothing was drawn.
      c.orthographicSize = 5;
      c.background = {0, 0, 1, 1};
      if (build) build(s);
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("test"));
  }

  // The order of the main loop: events first, so the update sees this frame's input, then the
  // update, then the drawing of what it left behind. Results are read after this returns.
  void Frame(double dt = 1.0 / 60) {
    backend->PumpEvents(engine);
    engine.Frame(dt);
    backend->Render(engine);
  }

  // The colour of the pixel where the world point is on the last frame.
  Rgb PixelAt(Vector3 world) {
    // World y points up and pixel rows count down: (0.5, 0.5) becomes column 360 + 64 = 424 and
    // row 640 - 64 = 576. The cast drops the fraction, which picks the pixel that contains the
    // point.
    Vector2 p = engine.MainCamera()->WorldToScreen(world, engine.screen);
    return PixelPx(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Reads what the renderer holds now, so it reflects the last frame drawn. EXPECT and not ASSERT,
  // because ASSERT cannot be used in a function that returns a value. The row length of 3 bytes
  // fits the single RGB24 pixel asked for.
  Rgb PixelPx(int x, int y) {
    Uint8 px[4] = {};
    SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), &r, SDL_PIXELFORMAT_RGB24, px, 3), 0) << SDL_GetError();
    return {px[0], px[1], px[2]};
  }

  // Compares each channel on its own, with room for the rounding of blending and scaling; the text
  // names the place on failure.
  static void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
  }

  fs::path assets;
  Engine engine;
  // Declared after engine, so it is destroyed first if TearDown did not get to it.
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, OpensAPortraitWindowAndGivesTheEngineItsScreen) {
  int changes = 0;
  engine.onScreenChanged = [&] { ++changes; };
  Open(nullptr);
  EXPECT_TRUE(backend->HasWindow());
  EXPECT_EQ(engine.screen.width, 720);
  EXPECT_EQ(engine.screen.height, 1280);
  EXPECT_EQ(engine.screen.safeArea, (Rect{0, 0, 720, 1280}));
  EXPECT_GT(engine.screen.dpi, 0);
  // Init also hands the engine its hooks for screenshots and vibration; both must be callable
  // afterwards.
  EXPECT_TRUE(engine.captureScreen);
  EXPECT_TRUE(engine.haptics);

  // Counted from here because opening may already have announced the screen. The resize below must
  // then add one notice, not one for each value that changed.
  int before = changes;
  Frame();
  EXPECT_EQ(changes, before) << "nothing changed";
  SDL_SetWindowSize(backend->window(), 1280, 720);
  Frame();
  EXPECT_EQ(engine.screen.width, 1280);
  EXPECT_EQ(engine.screen.height, 720);
  EXPECT_EQ(engine.screen.safeArea, (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(engine.screen.orientation(), Orientation::Landscape);
  EXPECT_EQ(changes, before + 1);
}

TEST_F(SdlBackendTest, TilesAndSpritesLandWhereTheCameraPutsThem) {
  Open([](Scene& s) {
    auto& field = s.CreateObject("Field");
    auto& map = field.AddComponent<Tilemap>();
    // A tile fills the cell from its coordinates to one unit further, while a sprite is centred on
    // its position. Tile (-3, 2) therefore has its middle at (-2.5, 2.5), and the unit sprite at
    // (2, -2) reaches from 1.5 to 2.5 across.
    map.SetTile({0, 0, 0}, "test/red");
    map.SetTile({-3, 2, 0}, "test/red");
    auto& sprite = s.CreateObject("Sprite");
    sprite.transform.localPosition = {2, -2, 0};
    sprite.AddComponent<SpriteRenderer>().sprite = "test/green";
  });
  Frame();
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {255, 0, 0}, 2, "tile (0, 0) is centred at (0.5, 0.5)");
  ExpectNear(PixelAt({-2.5f, 2.5f, 0}), {255, 0, 0}, 2, "tile (-3, 2)");
  ExpectNear(PixelAt({2, -2, 0}), {0, 255, 0}, 2, "sprite centre");
  ExpectNear(PixelAt({2.4f, -2.4f, 0}), {0, 255, 0}, 2, "inside the sprite's unit box");
  ExpectNear(PixelAt({2.6f, -2.6f, 0}), {0, 0, 255}, 2, "just outside the sprite");
  ExpectNear(PixelAt({-0.5f, -0.5f, 0}), {0, 0, 255}, 2, "an empty cell shows the camera background");
  // Two tiles and one sprite: empty cells and the background add no quads.
  EXPECT_EQ(backend->lastQuads().size(), 3u);
}

TEST_F(SdlBackendTest, SortingOrderThenDepthDecideWhatIsOnTop) {
  SpriteRenderer* front = nullptr;
  Open([&](Scene& s) {
    auto& map = s.CreateObject("Field").AddComponent<Tilemap>();
    map.sortingOrder = 1;
    map.SetTile({0, 0, 0}, "test/red");
    auto& a = s.CreateObject("OverTheTile");
    a.transform.localPosition = {0.5f, 0.5f, 0};
    auto& sa = a.AddComponent<SpriteRenderer>();
    sa.sprite = "test/green";
    // Half a unit wide around (0.5, 0.5), so it covers 0.25 to 0.75 and leaves a rim of the tile
    // visible. The point (0.1, 0.9) checked below lies on that rim.
    sa.size = {0.5f, 0.5f};
    sa.sortingOrder = 2;
    // Two sprites of one order: the nearer (smaller z) is drawn last.
    auto& near = s.CreateObject("Near");
    near.transform.localPosition = {-2, 0, -1};
    auto& sn = near.AddComponent<SpriteRenderer>();
    sn.sprite = "test/green";
    // Kept so the next frame can change the order of a live sprite. The scene owns it, so the
    // pointer is good as long as the scene is loaded.
    front = &sn;
    auto& far = s.CreateObject("Far");
    far.transform.localPosition = {-2, 0, 1};
    far.AddComponent<SpriteRenderer>().sprite = "test/red";
  });
  Frame();
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {0, 255, 0}, 2, "higher sorting order over the tile");
  ExpectNear(PixelAt({0.1f, 0.9f, 0}), {255, 0, 0}, 2, "the tile around the small sprite");
  ExpectNear(PixelAt({-2, 0, 0}), {0, 255, 0}, 2, "nearer sprite in front");
  // The near sprite now has a lower order than the far one, which kept its default. Depth is
  // compared among equal orders, so being nearer no longer helps.
  front->sortingOrder = -1;
  Frame();
  ExpectNear(PixelAt({-2, 0, 0}), {255, 0, 0}, 2, "a lower order goes behind whatever its depth");
}

TEST_F(SdlBackendTest, ColourAlphaScaleAndRotationComeFromTheObject) {
  Open([](Scene& s) {
    auto& tinted = s.CreateObject("Tinted");
    tinted.transform.localPosition = {-2, 2, 0};
    auto& t = tinted.AddComponent<SpriteRenderer>();
    t.sprite = "test/white";
    // Half red over the blue background gives 255 * 0.5 = 127.5 in both channels, which rounds to
    // 128 or 127 depending on the blender.
    t.color = {1, 0, 0, 0.5f};
    auto& parent = s.CreateObject("Parent");
    parent.transform.localPosition = {2, 2, 0};
    parent.transform.localScale = {2, 2, 1};
    auto& child = parent.CreateChild("Child");
    // One unit of its own, doubled around (2, 2): it reaches from 1 to 3. The point (2.8, 2.8) is
    // inside that and just within the screen's edge at 2.8125; without the parent's scale the
    // sprite would end at 2.5.
    child.AddComponent<SpriteRenderer>().sprite = "test/green";  // drawn 2 x 2 by its parent's scale
    auto& bar = s.CreateObject("Bar");
    bar.transform.localPosition = {0, -2, 0};
    bar.transform.localRotation = 90;
    auto& b = bar.AddComponent<SpriteRenderer>();
    b.sprite = "test/bar";
    // Two units long and a quarter high before turning. At 90 degrees it covers y from -3 to -1
    // and x from -0.125 to 0.125, so (0, -1.2) is on it and (0.8, -2) is not.
    b.size = {2, 0.25f};
  });
  Frame();
  ExpectNear(PixelAt({-2, 2, 0}), {128, 0, 127}, 3, "half-transparent red over blue");
  ExpectNear(PixelAt({2.8f, 2.8f, 0}), {0, 255, 0}, 2, "scaled by the parent");
  ExpectNear(PixelAt({0, -1.2f, 0}), {0, 255, 0}, 2, "rotated bar reaches up");
  ExpectNear(PixelAt({0.8f, -2, 0}), {0, 0, 255}, 2, "rotated bar no longer reaches right");
}

TEST_F(SdlBackendTest, AnimatedTilesStepOnRealTime) {
  Open([](Scene& s) {
    auto& map = s.CreateObject("Water").AddComponent<Tilemap>();
    // Each picture shows for 0.25 s, so the loop lasts 0.5 s. At 0.52 s the tile is 0.02 s into
    // its second round and shows the first picture again.
    map.SetTile({0, 0, 0}, Tile{{"test/red", "test/green"}, 0.25f});
  });
  Frame(0.1);
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {255, 0, 0}, 2, "first frame at 0.1 s");
  Frame(0.2);
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {0, 255, 0}, 2, "second frame at 0.3 s");
  Frame(0.22);
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {255, 0, 0}, 2, "the loop starts over at 0.52 s");
}

TEST_F(SdlBackendTest, AMissingPictureDrawsTheFallbackDiscAndTheGameGoesOn) {
  LogCapture log;
  Open([](Scene& s) {
    auto& o = s.CreateObject("Missing");
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = "test/no_such_picture";
    // A disc of radius 1. (0, 0.7) is inside it and clear of the label in the middle; (0.95, 0.95)
    // is about 1.34 from the centre, so it shows the background.
    sr.size = {2, 2};
    sr.fallbackColor = {1, 1, 0, 1};
    sr.fallbackLabel = "Spark";
  });
  Frame();
  Frame();
  ExpectNear(PixelAt({0, 0.7f, 0}), {255, 255, 0}, 2, "inside the disc, above the label");
  ExpectNear(PixelAt({0.95f, 0.95f, 0}), {0, 0, 255}, 2, "the box corner is outside the disc");
  // Two frames were drawn but one line is expected: the failed lookup has to be remembered, or the
  // log would fill up at the frame rate.
  EXPECT_EQ(log.Count("no picture \"test/no_such_picture\""), 1) << log.Text();
}

TEST_F(SdlBackendTest, EmojiSpritesRenderAColourGlyphWhenTheFontExists) {
  if (FindFonts().emoji.empty()) GTEST_SKIP() << "no colour emoji font on this machine";
  Open([](Scene& s) {
    auto& o = s.CreateObject("Globe");
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = "emoji:1f30d";
    sr.size = {2, 2};
    auto& astronaut = s.CreateObject("Astronaut");
    astronaut.transform.localPosition = {0, 3, 0};
    // Three code points written in hex and joined by dashes; 200d is the zero-width joiner that
    // asks the font for a single combined glyph.
    astronaut.AddComponent<SpriteRenderer>().sprite = "emoji:1f468-200d-1f680";
  });
  Frame();
  // Count the pixels of the sprite's box that are not the background and not grey.
  Vector2 c = engine.MainCamera()->WorldToScreen({0, 0, 0}, engine.screen);
  int coloured = 0, total = 0;
  // Takes 21 x 21 = 441 samples within 50 pixels of the centre, well inside a box 256 pixels wide.
  // More than 147 of them must be coloured.
  for (int dy = -50; dy <= 50; dy += 5)
    for (int dx = -50; dx <= 50; dx += 5) {
      Rgb p = PixelPx(int(c.x) + dx, int(c.y) + dy);
      ++total;
      bool background = p.r < 8 && p.g < 8 && p.b > 247;
      // Grey is left out so that a glyph drawn in one neutral tone does not pass for a colour one.
      bool grey = std::abs(p.r - p.g) < 10 && std::abs(p.g - p.b) < 10;
      if (!background && !grey) ++coloured;
    }
  EXPECT_GT(coloured, total / 3) << "the globe glyph should cover a good part of its box in colour";
  // The joined sequence is one glyph too: something is drawn at its centre.
  Rgb a = PixelAt({0, 3, 0});
  EXPECT_FALSE(a.r < 8 && a.g < 8 && a.b > 247);
}

TEST_F(SdlBackendTest, WithoutAnEmojiFontElementsAreLabelledDiscsAndOneLineIsLogged) {
  LogCapture log;
  SdlBackendOptions options;
  // Hands over just the text font, so the outcome does not depend on whether the machine has an
  // emoji font.
  options.fonts = FontFiles{"", FindFonts().text};
  Open(
      [](Scene& s) {
        for (int i = 0; i < 3; ++i) {
          auto& o = s.CreateObject("E" + std::to_string(i));
          o.transform.localPosition = {-1.8f + 1.8f * i, 0, 0};
          auto& sr = o.AddComponent<SpriteRenderer>();
          // Two different emoji on three sprites. The missing font is one fact about the machine,
          // so it is logged once and not for each picture or sprite.
          sr.sprite = i == 2 ? "emoji:1f41f" : "emoji:1f30d";
          sr.size = {1.6f, 1.6f};
          sr.fallbackColor = {0, 1, 0, 1};
          sr.fallbackLabel = "Globe";
        }
      },
      options);
  Frame();
  for (float x : {-1.8f, 0.f, 1.8f}) ExpectNear(PixelAt({x, 0.6f, 0}), {0, 255, 0}, 2, "a green disc");
  // The discs have radius 0.8. This point is about 1.06 from the middle one's centre, while the
  // points at height 0.6 above were inside.
  ExpectNear(PixelAt({0.75f, 0.75f, 0}), {0, 0, 255}, 2, "the box corner is outside the disc");
  EXPECT_EQ(log.Count("no colour emoji font"), 1) << log.Text();
}

TEST_F(SdlBackendTest, RasterisedPicturesAreReadBackFromTheDiskCacheInALaterRun) {
  SdlBackendOptions options;
  options.pictureCache = assets / "cache";
  auto build = [](Scene& s) {
    auto& map = s.CreateObject("Field").AddComponent<Tilemap>();
    map.SetTile({0, 0, 0}, "test/red");
  };
  Open(build, options);
  Frame();
  // The picture was made from its source, and the listing below finds one file: one picture at one
  // size gives one cache entry.
  EXPECT_EQ(backend->pictures()->stats().rasterised, 1);
  std::vector<fs::path> files;
  for (auto& f : fs::directory_iterator(assets / "cache")) files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);

  // Acts as a second start of the program: a new backend has no pictures in memory and its
  // counters are at zero, so whatever is not rasterised must have come from the disk. The scene is
  // still registered with the engine and just needs loading.
  auto again = [&] {
    backend->Shutdown(engine);
    engine.scenes.UnloadCurrent();
    backend = std::make_unique<SdlBackend>(options);
    ASSERT_TRUE(backend->Init(engine));
    ASSERT_TRUE(engine.scenes.LoadSceneNow("test"));
    Frame();
  };
  again();
  EXPECT_EQ(backend->pictures()->stats().rasterised, 0) << "read back, not rasterised";
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {255, 0, 0}, 2, "the cached tile");

  // A damaged file is ignored and made again; an edited picture never meets its old pixels.
  fs::resize_file(files[0], 20);
  // With 20 bytes left the entry cannot be used. It has to be noticed and replaced, not drawn from
  // or treated as fatal.
  again();
  EXPECT_EQ(backend->pictures()->stats().rasterised, 1);
  // Same name and same size on the screen, different content: if entries were found by name and
  // size alone, the old red would come back here.
  WriteSvg(assets / "test/red.svg", "#00ff00");
  again();
  EXPECT_EQ(backend->pictures()->stats().rasterised, 1);
  ExpectNear(PixelAt({0.5f, 0.5f, 0}), {0, 255, 0}, 2, "the edited picture");
}

TEST_F(SdlBackendTest, EmojiAreReadBackFromTheDiskCacheWithoutDrawingTheirGlyphsAgain) {
  if (FindFonts().emoji.empty()) GTEST_SKIP() << "no colour emoji font on this machine";
  SdlBackendOptions options;
  options.pictureCache = assets / "cache";
  auto build = [](Scene& s) {
    for (int i = 0; i < 2; ++i) {
      auto& o = s.CreateObject("E" + std::to_string(i));
      o.transform.localPosition = {-1.5f + 3.f * i, 0, 0};
      auto& sr = o.AddComponent<SpriteRenderer>();
      sr.sprite = i ? "emoji:1f468-200d-1f680" : "emoji:1f30d";
      sr.size = {i ? 2.5f : 1.2f, 1.2f};  // a wide box: the glyph keeps its own shape in it
    }
  };
  // A line of pixels across both sprites.
  auto line = [&] {
    // Samples 221 pixels across both sprites and packs each colour into one int. Comparing the
    // whole row catches a glyph that is shifted or stretched, which a single pixel could miss.
    Vector2 c = engine.MainCamera()->WorldToScreen({0, 0, 0}, engine.screen);
    std::vector<int> px;
    for (int dx = -330; dx <= 330; dx += 3) {
      Rgb p = PixelPx(int(c.x) + dx, int(c.y) + 5);
      px.push_back(p.r << 16 | p.g << 8 | p.b);
    }
    return px;
  };
  Open(build, options);
  Frame();
  EXPECT_EQ(backend->pictures()->stats().glyphs, 2);
  const std::vector<int> first = line();

  // Starts over with an empty memory and the same cache folder. The new backend counts from zero,
  // so a count of 0 glyphs below means the font was not used for either emoji.
  backend->Shutdown(engine);
  engine.scenes.UnloadCurrent();
  backend = std::make_unique<SdlBackend>(options);
  ASSERT_TRUE(backend->Init(engine));
  ASSERT_TRUE(engine.scenes.LoadSceneNow("test"));
  Frame();
  EXPECT_EQ(backend->pictures()->stats().glyphs, 0) << "read back, not drawn with the font";
  EXPECT_EQ(line(), first) << "the same pictures in the same places";
}

TEST_F(SdlBackendTest, TextsComeBackFromTheDiskCacheAsTheSamePixelsAndAnyChangeIsAMiss) {
  const std::string font = FindFonts().text;
  if (font.empty()) GTEST_SKIP() << "no text font on this machine";
  fs::create_directories(assets / "fonts");
  // Two identical copies of one font under different names. Switching between them changes the
  // file but no letter shape, so the test can tell whether the cache looks at the file.
  fs::copy_file(font, assets / "fonts/a.ttf");
  fs::copy_file(font, assets / "fonts/b.ttf");
  struct Line {
    std::string text;
    int px;
  };
  // Lines of different sizes; the last has accented letters in UTF-8, so that text with more bytes
  // than letters goes through the cache too.
  std::vector<Line> lines = {{"Quillmoor", 28}, {"12 345 coins", 20}, {"Tap to open!", 36}, {"\xc3\xa9t\xc3\xa9", 16}};
  // Holds lines by reference, so a change to a text or size shows in the next frame without
  // registering again. The drawer stays with the engine when the backend is replaced.
  int drawer = engine.overlays.Add([&lines](DrawList& l) {
    for (size_t i = 0; i < lines.size(); ++i)
      l.Text(lines[i].text, {20, 100.f + 60.f * float(i), 400, 50}, float(lines[i].px), {1, 0.8f, 0.2f, 1},
             TextAlign::Left);
  });
  // Everything the texts can touch, and their measured sizes.
  auto pixels = [&] {
    // The rows start at y 100, 160, 220 and 280 and are 50 high, so they end at 330. The block
    // from 90 to 390 contains them with a margin for letters that reach outside their row.
    std::vector<Uint8> px(size_t(440) * 300 * 3);
    SDL_Rect r{0, 90, 440, 300};
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), &r, SDL_PIXELFORMAT_RGB24, px.data(), 440 * 3), 0);
    return px;
  };
  auto sizes = [&] {
    std::vector<std::pair<float, float>> out;
    for (const Line& l : lines) {
      Vector2 v = engine.overlays.MeasureText(l.text, float(l.px));
      out.push_back({v.x, v.y});
    }
    return out;
  };
  SdlBackendOptions options;
  options.pictureCache = assets / "cache";
  options.fonts = FontFiles{"", (assets / "fonts/a.ttf").string()};
  // One run of the program: closes the last backend if there is one, then opens another with the
  // current options. options is captured by reference, so a font changed by a test step is used
  // from the next run on.
  auto run = [&] {
    if (backend) {
      backend->Shutdown(engine);
      engine.scenes.UnloadCurrent();
      backend.reset();
    }
    Open(nullptr, options);
    Frame();
  };

  run();
  EXPECT_EQ(backend->pictures()->stats().texts, 4);
  const std::vector<Uint8> fresh = pixels();
  const auto freshSizes = sizes();
  // The counter is read after sizes() has asked for all four, so it shows that each text was
  // measured once.
  EXPECT_EQ(backend->pictures()->stats().measured, 4);

  run();
  EXPECT_EQ(backend->pictures()->stats().texts, 0) << "read back, not drawn with the font";
  // Compared byte for byte without a tolerance. EXPECT_TRUE on == also keeps a failure from
  // printing 396,000 values.
  EXPECT_TRUE(pixels() == fresh) << "a text from the cache is the same pixels as a fresh one";
  EXPECT_EQ(sizes(), freshSizes);
  EXPECT_EQ(backend->pictures()->stats().measured, 0) << "sizes known from the last run";

  struct Change {
    const char* what;
    std::function<void()> make;
    // Also the number of cache misses expected: a changed text or size affects its own line, a
    // changed font affects all four.
    long drawn;  // texts drawn with the font afterwards
  };
  // The changes build on each other and are not undone. Each run finds the entries left by the one
  // before, so the count shows what this one change made useless.
  const Change changes[] = {
      {"a changed text", [&] { lines[0].text = "Quillmoor Idle"; }, 1},
      {"another size", [&] { lines[1].px = 21; }, 1},
      {"another font file", [&] { options.fonts->text = (assets / "fonts/b.ttf").string(); }, 4},
      {"the font file rewritten",
       [&] {
         // Content and name stay the same and just the time moves. A whole hour is added so the
         // step is visible on file systems that store coarse times.
         fs::last_write_time(assets / "fonts/b.ttf", fs::last_write_time(assets / "fonts/b.ttf") + std::chrono::hours(1));
       },
       4},
  };
  for (const Change& c : changes) {
    c.make();
    run();
    EXPECT_EQ(backend->pictures()->stats().texts, c.drawn) << c.what;
  }

  // Damaged entries are misses: drawn and measured again, the same as ever.
  for (auto& f : fs::directory_iterator(assets / "cache")) {
    const std::string name = f.path().filename().string();
    // Cut in half, the file still exists under its name but no longer holds a full picture.
    if (name.find("_0x0.px") != std::string::npos) fs::resize_file(f.path(), fs::file_size(f.path()) / 2);
    // Opening with ios::in keeps the rest of the file, so 16 bytes at the start are overwritten
    // and the length does not shrink. That is damage a check of the size alone would not see.
    if (name == "texts.sizes") std::ofstream(f.path(), std::ios::binary | std::ios::in) << "garbage!garbage!";
  }
  {
    LogCapture log;
    run();
    EXPECT_EQ(backend->pictures()->stats().texts, 4);
    EXPECT_TRUE(log.Contains("is damaged; it is made again")) << log.Text();
  }
  // Back to the texts and font of the first run, whose entries were damaged as well. They must be
  // made again and match the pixels and sizes taken at the very start.
  lines = {{"Quillmoor", 28}, {"12 345 coins", 20}, {"Tap to open!", 36}, {"\xc3\xa9t\xc3\xa9", 16}};
  options.fonts->text = (assets / "fonts/a.ttf").string();
  run();
  EXPECT_TRUE(pixels() == fresh);
  EXPECT_EQ(sizes(), freshSizes);
  EXPECT_EQ(backend->pictures()->stats().measured, 4) << "the damaged sizes were measured again";
  // The drawer refers to the local lines, so it has to go before they do.
  engine.overlays.Remove(drawer);
}

TEST_F(SdlBackendTest, AnUnchangedFrameIsNotDrawnAgain) {
  GameObject* moving = nullptr;
  Open([&](Scene& s) {
    moving = &s.CreateObject("Sprite");
    moving->AddComponent<SpriteRenderer>().sprite = "test/green";
  });
  Frame();
  EXPECT_TRUE(backend->presentedLastFrame());
  Frame();
  // The scene gave the same drawing as before, so the frame was not put on the screen again. Tests
  // that need a full drawing of an unchanged scene call ForceRedraw.
  EXPECT_FALSE(backend->presentedLastFrame());
  moving->transform.localPosition = {1, 0, 0};
  Frame();
  EXPECT_TRUE(backend->presentedLastFrame());
  ExpectNear(PixelAt({1, 0, 0}), {0, 255, 0}, 2, "moved");
  int id = engine.overlays.Add([](DrawList& l) { l.FillRect({0, 0, 10, 10}, {1, 1, 1, 1}); });
  Frame();
  EXPECT_TRUE(backend->presentedLastFrame()) << "a new overlay command changes the frame";
  engine.overlays.Remove(id);
}

TEST_F(SdlBackendTest, APartialRedrawLeavesTheSamePictureAsAFullOne) {
  GameObject* moving = nullptr;
  SpriteRenderer* fading = nullptr;
  Open([&](Scene& s) {
    auto& map = s.CreateObject("Field").AddComponent<Tilemap>();
    // A checkerboard of 6 x 8 tiles, so a piece redrawn in the wrong place or left out shows up.
    // In C++ an odd negative sum gives -1 for % 2, which still counts as true.
    for (int y = -4; y < 4; ++y)
      for (int x = -3; x < 3; ++x) map.SetTile({x, y, 0}, (x + y) % 2 ? "test/red" : "test/white");
    moving = &s.CreateObject("Moving");
    auto& m = moving->AddComponent<SpriteRenderer>();
    m.sprite = "test/green";
    m.sortingOrder = 1;
    auto& f = s.CreateObject("Fading");
    f.transform.localPosition = {-2, -2, 0};
    // Turned, so the area it needs redrawn is the box around the rotated bar and not its own size.
    f.transform.localRotation = 30;
    fading = &f.AddComponent<SpriteRenderer>();
    fading->sprite = "test/bar";
    fading->sortingOrder = 1;
  });
  engine.overlays.Add([](DrawList& l) {
    // The clip cuts the half-transparent rectangle at row 300. A partial redraw has to repeat the
    // clip, and it has to repaint what lies below: darkening the old pixels once more would show
    // as a difference.
    l.PushClip({0, 0, 720, 300});
    l.FillRect({100, 250, 200, 100}, {0, 0, 0, 0.5f});
    l.PopClip();
  });
  Frame();
  const double whole = 720.0 * 1280.0;
  // There is no earlier picture to build on, so the first frame covers the whole screen.
  EXPECT_EQ(backend->lastDrawnArea(), whole);
  auto readAll = [&] {
    std::vector<Uint8> px(720 * 1280 * 3);
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), nullptr, SDL_PIXELFORMAT_RGB24, px.data(), 720 * 3), 0);
    return px;
  };
  for (int step = 0; step < 3; ++step) {
    // Steps that are not whole pixels: 0.37 units are 47.36 pixels. The redrawn area has to cover
    // both the old place and the new one, including the pixels they touch in part.
    moving->transform.localPosition = {0.37f * (step + 1), 0.21f * (step + 1), 0};
    fading->color.a = 1 - 0.3f * step;
    Frame();
    ASSERT_TRUE(backend->presentedLastFrame());
    EXPECT_LT(backend->lastDrawnArea(), whole / 2) << "only the changed part is drawn again";
    std::vector<Uint8> partial = readAll();
    // Nothing changes between the two readings, so the second frame draws the same scene from
    // scratch and serves as the reference for the partial one.
    backend->ForceRedraw();
    Frame();
    EXPECT_EQ(backend->lastDrawnArea(), whole);
    std::vector<Uint8> fullPicture = readAll();
    size_t differing = 0;
    // Adds 1 for each channel that is off by more than 1; a difference of 1 is put down to
    // rounding.
    for (size_t i = 0; i < partial.size(); ++i) differing += std::abs(int(partial[i]) - int(fullPicture[i])) > 1;
    EXPECT_EQ(differing, 0u) << "step " << step;
  }
}

// Pictures drawn stretched (the middle pieces of a nine-slice panel, a shade
// wider than its picture reaching past the screen's top, an icon a pixel off
// its picture's size, faded and tinted) are copied from their stretch kept at
// the drawn size: the picture is the one stretching copies make, and a partial
// redraw whose rectangle cuts them leaves the same picture as a full one.
TEST_F(SdlBackendTest, StretchedPicturesKeptAtTheirDrawnSizeLookAsStretchedCopies) {
  // A picture that shows any change of sampling: colour changes along both axes.
  std::ofstream(assets / "test/grad.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\"><defs>"
         "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"48\" y2=\"40\">"
         "<stop offset=\"0\" stop-color=\"#ff2000\"/><stop offset=\"0.5\" stop-color=\"#20ff40\" stop-opacity=\"0.6\"/>"
         "<stop offset=\"1\" stop-color=\"#2040ff\"/></linearGradient></defs>"
         "<rect x=\"4\" y=\"4\" width=\"40\" height=\"40\" rx=\"10\" fill=\"url(#g)\"/></svg>";
  Open([](Scene&) {});
  // Read by the drawer through a reference, so a test step moves the dark rectangle by assigning
  // to it.
  float marker = 0;
  engine.overlays.Add([&marker](DrawList& l) {
    // The nine-slice border: 16 pixels on the screen are taken from a quarter of the picture. In
    // the source's own size that is 48 * 0.25 = 12 pixels, and the middle pieces stretch by much
    // more, up to 568 pixels wide.
    const float b = 16, u = 0.25f;
    Rect r{40, 300, 600, 120};
    float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w}, ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    float us[4] = {0, u, 1 - u, 1};
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix)
        l.Picture("test/grad", {xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]}, {1, 0.9f, 0.8f, 1}, 0,
                  {us[ix], us[iy], us[ix + 1] - us[ix], us[iy + 1] - us[iy]});
    l.Picture("test/grad", {0, -200, 720, 416}, {1, 1, 1, 0.7f});       // wider than its picture, past the top
    l.Picture("test/grad", {100.4f, 600, 26.6f, 26.2f}, {1, 1, 1, 0.9f});  // 27 x 26 drawn from 26 x 26
    l.Picture("test/grad", {200, 600, 40, 40}, {1, 1, 1, 1}, 0, {0, 0.5f, 1, 0.5f});
    l.FillRect({60 + marker, 330, 30, 30}, {0, 0, 0, 0.5f});  // moves: its rectangle cuts the panel's pieces
  });
  auto readAll = [&] {
    std::vector<Uint8> px(720 * 1280 * 3);
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), nullptr, SDL_PIXELFORMAT_RGB24, px.data(), 720 * 3), 0);
    return px;
  };
  // by is the largest difference per channel that still counts as equal; the default of 0 asks for
  // identical pixels.
  auto differing = [](const std::vector<Uint8>& a, const std::vector<Uint8>& b, int by = 0) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > by;
    return n;
  };
  Frame();
  Frame();  // every picture made at its size
  // With keeping switched off, the stretching is done while drawing. That picture is the reference
  // for the kept stretches read after the switch is turned on again.
  backend->SetKeepStretches(false);
  Frame();
  const std::vector<Uint8> scaled = readAll();
  backend->SetKeepStretches(true);
  Frame();
  ASSERT_NE(backend->stretches(), nullptr);
  EXPECT_GE(backend->stretches()->size(), 5u) << "the panel's stretched pieces, the shade and the icon are kept";
  // The same samples: only the blenders' rounding may differ (a copy and a
  // stretching copy blend in different code), by a shade at most.
  EXPECT_EQ(differing(readAll(), scaled, 2), 0u) << "kept stretches look as stretching copies";
  for (int step = 1; step <= 3; ++step) {
    // Ends on half pixels in steps 1 and 3 (7.5 and 22.5), so the redrawn rectangle also cuts the
    // panel's pieces between whole pixels.
    marker = 7.5f * step;
    Frame();
    ASSERT_TRUE(backend->presentedLastFrame());
    EXPECT_GT(backend->lastDrawStats().areas, 0) << "drawn in part";
    std::vector<Uint8> partial = readAll();
    backend->ForceRedraw();
    Frame();
    // No tolerance here: the partial and the full drawing both use kept stretches, so there is no
    // difference in blending to allow for.
    EXPECT_EQ(differing(partial, readAll()), 0u) << "step " << step;
  }
}

// Drawing only what changed, on a scene like the game's: a backdrop (a sky
// sprite, a still tile layer with an animated tile and a tile lying on it),
// things that move far apart, a pop-up that comes and goes and a sprite that
// changes size. After every step the picture on the screen (drawn in parts)
// is the one a full drawing makes.
TEST_F(SdlBackendTest, AWholeScreenSeaFromTheDiskCacheGoesStraightIntoTheBackdropAndLooksTheSame) {
  // Two halves and a corner mark: a sea put in the wrong place or order shows.
  fs::create_directories(assets / "test");
  std::ofstream(assets / "test/sea.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"160\" viewBox=\"0 0 90 160\">"
         "<rect width=\"90\" height=\"80\" fill=\"#3080c0\"/><rect y=\"80\" width=\"90\" height=\"80\" "
         "fill=\"#104060\"/><rect width=\"10\" height=\"10\" fill=\"#ffff00\"/></svg>";
  auto build = [](Scene& s) {
    auto& sea = s.CreateObject("Sea").AddComponent<SpriteRenderer>();
    sea.sprite = "test/sea";
    sea.size = {5.625f, 10};  // exactly the 720 x 1280 screen at 128 pixels a unit
    sea.sortingOrder = -100;
    sea.backdrop = true;
    auto& ground = s.CreateObject("Ground").AddComponent<Tilemap>();
    ground.sortingOrder = -5;
    ground.backdrop = true;
    ground.SetTile({0, 2, 0}, "test/red");
    s.CreateObject("Thing").AddComponent<SpriteRenderer>().sprite = "test/white";
    for (float size : {1.f, 1.01f}) {  // one picture at two sizes a pixel apart
      auto& o = s.CreateObject("Twin");
      o.transform.localPosition = {size > 1 ? 1.5f : -1.5f, -2, 0};
      auto& twin = o.AddComponent<SpriteRenderer>();
      twin.sprite = "test/green";
      twin.size = {size, size};
      twin.sortingOrder = -50;
      twin.backdrop = true;
    }
  };
  auto readAll = [&] {
    std::vector<Uint8> px(720 * 1280 * 3);
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), nullptr, SDL_PIXELFORMAT_RGB24, px.data(), 720 * 3), 0);
    return px;
  };
  SdlBackendOptions options;
  options.pictureCache = assets / "cache";
  // One run with the shared disk cache. compose is set before the first Frame because that frame
  // is the one compared; set later, the picture would already have been drawn the default way.
  auto run = [&](bool compose) {
    if (backend) {
      backend->Shutdown(engine);
      engine.scenes.UnloadCurrent();
      backend.reset();
    }
    Open(build, options);
    backend->SetComposeBackdrop(compose);
    Frame();
    return readAll();
  };
  run(true);  // fills the cache
  EXPECT_TRUE(backend->pictures()->UsedStandIns()) << "the second size waits a frame to be rasterised";
  EXPECT_TRUE(backend->backdropComposed()) << "drawn from the backdrop even with a stand-in in it";
  Frame();
  EXPECT_TRUE(backend->presentedLastFrame()) << "what showed the stand-in is drawn again";
  const std::vector<Uint8> settled = readAll();
  backend->ForceRedraw();
  Frame();
  EXPECT_TRUE(readAll() == settled) << "the second frame left the picture a whole drawing gives";
  // The reference: the sizes come from the cache filled above, but each backdrop layer is drawn on
  // its own, so no picture is written straight into the backdrop and the counter stays at 0.
  const std::vector<Uint8> layered = run(false);
  EXPECT_EQ(backend->pictures()->stats().into, 0);
  const std::vector<Uint8> composed = run(true);
  // (Within the frame's making budget: the sea, written straight in, is not made.)
  EXPECT_EQ(backend->lastDrawStats().standIns, 0) << "sizes the disk cache holds are made at once";
  EXPECT_TRUE(backend->backdropComposed()) << "the first screen is composed at once";
  EXPECT_EQ(backend->pictures()->stats().into, 1) << "the sea went straight into the backdrop";
  EXPECT_TRUE(composed == layered) << "and looks as drawn layer by layer";
  // The mark takes 10 of the picture's 90 units, 80 pixels on the 720 pixel screen, so (2, 2) is
  // well inside. It would be elsewhere if the sea were flipped or shifted.
  ExpectNear(PixelPx(2, 2), {255, 255, 0}, 2, "the sea's corner mark, top left");
  ExpectNear(PixelPx(600, 1200), {0x10, 0x40, 0x60}, 2, "the sea's lower half");

  // A damaged cached sea is drawn the usual way, the same.
  for (auto& f : fs::directory_iterator(assets / "cache"))
    if (f.path().filename().string().find("_720x1280.px") != std::string::npos)
      fs::resize_file(f.path(), fs::file_size(f.path()) - 3);
  // Three bytes are missing from the file that carries the full screen size in its name. The
  // shortcut has to be given up for the sea, while the result stays the same and the counter stays
  // at 0.
  EXPECT_TRUE(run(true) == layered);
  EXPECT_EQ(backend->pictures()->stats().into, 0);
}

TEST_F(SdlBackendTest, ChangesFarApartAreDrawnAsSeparateRectanglesOverTheComposedBackdrop) {
  WriteSvg(assets / "test/blue.svg", "#2040a0");
  WriteSvg(assets / "test/dark.svg", "#102030");
  GameObject *left = nullptr, *right = nullptr, *growing = nullptr;
  Tilemap* sea = nullptr;
  Open([&](Scene& s) {
    auto& sky = s.CreateObject("Sky").AddComponent<SpriteRenderer>();
    sky.sprite = "test/blue";
    sky.size = {20, 20};
    sky.sortingOrder = -100;
    sky.backdrop = true;
    auto& water = s.CreateObject("Water").AddComponent<Tilemap>();
    water.sortingOrder = -10;
    water.backdrop = true;
    // Changes after 0.25 s, which is 15 frames of 1/60 s. The checks before the loop of 20 frames
    // rely on it still showing its first picture.
    water.SetTile({0, -4, 0}, Tile{{"test/white", "test/dark"}, 0.25f});
    sea = &s.CreateObject("Ground").AddComponent<Tilemap>();
    sea->sortingOrder = -5;
    sea->backdrop = true;
    for (int x = -3; x < 3; ++x) sea->SetTile({x, 2, 0}, "test/red");
    sea->SetTile({0, -4, 0}, "test/bar");  // lies on the animated tile: drawn over it each time
    left = &s.CreateObject("Left");
    left->transform.localPosition = {-3, 3.5f, 0};
    left->AddComponent<SpriteRenderer>().sprite = "test/green";
    right = &s.CreateObject("Right");
    right->transform.localPosition = {3, -3.5f, 0};
    right->AddComponent<SpriteRenderer>().sprite = "test/white";
    growing = &s.CreateObject("Growing");
    growing->transform.localPosition = {0, 0, 0};
    growing->AddComponent<SpriteRenderer>().sprite = "test/red";
  });
  const double whole = 720.0 * 1280.0;
  auto readAll = [&] {
    std::vector<Uint8> px(720 * 1280 * 3);
    EXPECT_EQ(SDL_RenderReadPixels(backend->renderer(), nullptr, SDL_PIXELFORMAT_RGB24, px.data(), 720 * 3), 0);
    return px;
  };
  // The picture on the screen against a full drawing of the same frame (drawn
  // with nothing moved: no clock runs).
  auto expectWhole = [&](const char* step) {
    // The reading comes first, because the forced drawing replaces the picture on the screen.
    // Render is called without engine.Frame, so the animated tile cannot move between the two.
    std::vector<Uint8> partial = readAll();
    backend->ForceRedraw();
    backend->Render(engine);
    std::vector<Uint8> full = readAll();
    size_t differing = 0;
    for (size_t i = 0; i < partial.size(); ++i) differing += std::abs(int(partial[i]) - int(full[i])) > 1;
    EXPECT_EQ(differing, 0u) << step;
  };
  Frame();
  Frame();  // the backdrop has held for a frame: composed now
  EXPECT_TRUE(backend->backdropComposed());
  const long composed = backend->backdropCompositions();
  EXPECT_EQ(composed, 1);

  // Each sprite moves 38.4 pixels, so old and new place together take about 166 x 128 pixels. Two
  // of them stay under a twentieth of the screen, 46,080 pixels, while one rectangle around both
  // would cover most of it.
  left->transform.localPosition += Vector3{0.3f, 0, 0};
  right->transform.localPosition -= Vector3{0.3f, 0, 0};
  Frame();
  ASSERT_TRUE(backend->presentedLastFrame());
  EXPECT_FALSE(backend->lastDrawStats().full);
  EXPECT_EQ(backend->lastDrawStats().areas, 2) << "two changes at opposite corners stay apart";
  EXPECT_LT(backend->lastDrawnArea(), whole / 20);
  expectWhole("two moved");

  int popUp = engine.overlays.Add([](DrawList& l) { l.FillRect({300, 600, 60, 30}, {0, 0, 0, 0.5f}); });
  Frame();
  EXPECT_FALSE(backend->lastDrawStats().full) << "a pop-up that comes draws only its place";
  expectWhole("pop-up shown");
  engine.overlays.Remove(popUp);
  Frame();
  EXPECT_FALSE(backend->lastDrawStats().full) << "nor does one that goes";
  expectWhole("pop-up gone");

  // A new size is first shown from the texture it had; the exact one follows
  // once the size has held, each time at the sprite's own place only.
  for (float scale : {1.07f, 1.13f, 1.13f}) {
    // The third round repeats the second's scale and still has to present: the object is
    // unchanged, but its picture at the exact size has become ready.
    growing->transform.localScale = {scale, scale, 1};
    Frame();
    ASSERT_TRUE(backend->presentedLastFrame()) << scale;
    EXPECT_FALSE(backend->lastDrawStats().full) << scale;
    EXPECT_LT(backend->lastDrawnArea(), whole / 20) << scale;
  }
  Frame();
  // This is the ninth frame, 0.15 s in, so the animated tile is not due for a change that would
  // make the frame present.
  EXPECT_FALSE(backend->presentedLastFrame()) << "the exact size is drawn: nothing is left to do";
  expectWhole("grown");

  // The animated tile changes by itself; the backdrop is not composed again for it.
  for (int i = 0; i < 20; ++i) {
    Frame();
    // The tile lying on the animated one stays over it.
    ExpectNear(PixelAt({0.5f, -3.5f, 0}), {0, 255, 0}, 2, "the bar over the water");
  }
  // The loop passed the tile's change at 0.25 s and the count did not rise, so an animated tile is
  // kept out of the composed picture and drawn over it, together with what lies on top.
  EXPECT_EQ(backend->backdropCompositions(), composed);
  expectWhole("water moved");

  // A changed backdrop tile is drawn layer by layer, then composed again once it holds.
  sea->SetTile({-3, 2, 0}, "test/green");
  Frame();
  // A backdrop that has just changed might change again in the next frame, so it is not composed
  // until it has stayed the same for one.
  EXPECT_FALSE(backend->backdropComposed());
  expectWhole("ground changed");
  Frame();
  EXPECT_TRUE(backend->backdropComposed());
  EXPECT_EQ(backend->backdropCompositions(), composed + 1);
  expectWhole("ground composed again");
  ExpectNear(PixelAt({-2.5f, 2.5f, 0}), {0, 255, 0}, 2, "the new tile");
}

TEST_F(SdlBackendTest, OverlayCommandsDrawOverTheWorldAndRespectClips) {
  Open([](Scene& s) {
    auto& o = s.CreateObject("Sprite");
    o.AddComponent<SpriteRenderer>().sprite = "test/green";
  });
  engine.overlays.Add(
      [](DrawList& l) {
        l.PushClip({0, 0, 720, 100});
        l.FillRect({0, 50, 720, 100}, {1, 0, 0, 1});  // only rows 50..99 are inside the clip
        l.PopClip();
        // Covers 300 to 420 across and 600 to 680 down, which includes the screen's centre, where
        // the green sprite is.
        l.Picture("test/white", {300, 600, 120, 80}, {1, 1, 0, 1});
      },
      10);
  Frame();
  ExpectNear(PixelPx(10, 60), {255, 0, 0}, 2, "inside the clip");
  ExpectNear(PixelPx(10, 120), {0, 0, 255}, 2, "clipped away");
  ExpectNear(PixelPx(360, 640), {255, 255, 0}, 2, "the overlay picture covers the sprite");
  Vector2 size = engine.overlays.MeasureText("Quillmoor", 20);
  // Wide limits, because the font differs between machines: nine letters at size 20 may take from
  // about 4.5 to 17.7 pixels each.
  EXPECT_GT(size.x, 40);
  EXPECT_LT(size.x, 160);
}

TEST_F(SdlBackendTest, ScreenshotWritesTheFrameAsPng) {
  Open([](Scene& s) {
    auto& map = s.CreateObject("Field").AddComponent<Tilemap>();
    map.SetTile({0, 0, 0}, "test/red");
  });
  Frame();
  Frame();  // unchanged: not presented again, the screenshot still shows it
  fs::path file = assets / "shot.png";
  ASSERT_TRUE(backend->Screenshot(engine, file.string()));
  SDL_Surface* img = IMG_Load(file.string().c_str());
  ASSERT_NE(img, nullptr);
  // The loader may choose another pixel layout for a PNG. After the conversion a pixel is three
  // bytes in the order red, green, blue, as the reader below expects.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 720);
  EXPECT_EQ(rgb->h, 1280);
  auto at = [&](Vector3 world) {
    Vector2 p = engine.MainCamera()->WorldToScreen(world, engine.screen);
    // Steps from row to row by pitch and not by width * 3, as SDL may pad the rows.
    const Uint8* px = static_cast<const Uint8*>(rgb->pixels) + int(p.y) * rgb->pitch + int(p.x) * 3;
    return Rgb{px[0], px[1], px[2]};
  };
  ExpectNear(at({0.5f, 0.5f, 0}), {255, 0, 0}, 2, "the tile in the file");
  ExpectNear(at({-1, -1, 0}), {0, 0, 255}, 2, "the background in the file");
  // Both surfaces belong to the test; the conversion made a second one and left the first alive.
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(img);

  LogCapture log;
  // The folder is not created on the way: the call reports failure and logs it.
  EXPECT_FALSE(backend->Screenshot(engine, (assets / "no/such/folder/shot.png").string()));
  EXPECT_TRUE(log.Contains("cannot write")) << log.Text();
}

TEST_F(SdlBackendTest, TheEnginesCaptureHookWritesAfterTheFrameIsDrawn) {
  Open([](Scene& s) { s.CreateObject("Sprite").AddComponent<SpriteRenderer>().sprite = "test/green"; });
  Frame();
  fs::path file = assets / "capture.png";
  // The hook just takes the request, and true means it was accepted. The file appears when the
  // next frame has been drawn, so a caller must not read it straight away.
  ASSERT_TRUE(engine.captureScreen(file.string()));
  EXPECT_FALSE(fs::exists(file));
  Frame();  // unchanged, but a capture is waiting: drawn and written
  EXPECT_TRUE(fs::exists(file));
  EXPECT_GT(fs::file_size(file), 100u);
}

TEST_F(SdlBackendTest, MouseTouchAndKeysBecomeTheEnginesEvents) {
  InputProbe* probe = nullptr;
  Open([&](Scene& s) { probe = &s.CreateObject("Probe").AddComponent<InputProbe>(); });
  // SDL copies the event into its queue, so e can be changed and pushed again afterwards. The
  // result is 1 when the event was queued and 0 when a filter dropped it.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 200;
  push(e);
  Frame();
  EXPECT_TRUE(probe->rightPressed);
  EXPECT_FALSE(probe->leftPressed);
  EXPECT_EQ(probe->pointer, (Vector2{100, 200}));
  // Button and position are still set from the press, so this releases the right button at the
  // same place.
  e.type = SDL_MOUSEBUTTONUP;
  push(e);
  Frame();
  EXPECT_FALSE(probe->rightPressed);

  // A mouse event that SDL made up from a touch is left out: the finger event carries it.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 5;
  e.button.y = 5;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  // SDL gives touch positions as fractions of the window: 0.5 * 720 = 360 and 0.25 * 1280 = 320.
  // If the mouse event above were let through, it would add a second press at (5, 5).
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  Frame();
  EXPECT_EQ(probe->touchesBegan, 1);
  // A first finger also counts as the left mouse button, so code that asks for the button works
  // with touch as well.
  EXPECT_TRUE(probe->leftPressed);
  EXPECT_EQ(probe->pointer, (Vector2{360, 320})) << "touch positions are in drawable pixels";
  EXPECT_TRUE(engine.input.PointerHeld());
  e.type = SDL_FINGERUP;
  push(e);
  Frame();
  EXPECT_FALSE(engine.input.PointerHeld());

  struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scan;
    int key;
  };
  // The back key of Android arrives as Escape, so the game handles one key for both. Letters keep
  // their character code.
  for (KeyCase k : {KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
                    KeyCase{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::Escape}, KeyCase{SDLK_s, SDL_SCANCODE_S, 's'},
                    KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Enter},
                    KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left}}) {
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k.sym;
    e.key.keysym.scancode = k.scan;
    push(e);
    Frame();
    EXPECT_EQ(probe->down, (std::set<int>{k.key})) << SDL_GetKeyName(k.sym);
    // A held key makes SDL send further key-down events with this flag. The key stays in held, but
    // down has to be empty.
    e.key.repeat = 1;  // the key repeating is not a new press
    push(e);
    Frame();
    EXPECT_TRUE(probe->down.empty()) << SDL_GetKeyName(k.sym);
    EXPECT_EQ(probe->held, (std::set<int>{k.key})) << SDL_GetKeyName(k.sym);
    // The release leaves nothing held, so the next case starts clean and can compare whole sets.
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    push(e);
    Frame();
    EXPECT_TRUE(probe->held.empty()) << SDL_GetKeyName(k.sym);
  }
}

TEST_F(SdlBackendTest, WindowNoticesBecomeFocusAndPauseAndQuitEndsTheLoop) {
  Notices* notices = nullptr;
  Open([&](Scene& s) { notices = &s.CreateObject("Notices").AddComponent<Notices>(); });
  Frame();
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  // Both events wait in the queue and are handled in one Frame, which must deliver one notice for
  // each.
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_EQ(notices->seen, (std::vector<std::string>{"unfocus", "pause"}));
  EXPECT_GE(backend->FrameWait(0), 0.05) << "a minimised window sleeps between frames";
  EXPECT_FALSE(backend->presentedLastFrame());
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  // The restore event was pushed ahead of the focus event, yet the expected list has focus before
  // resume: notices follow a fixed order here, not the order of the events.
  EXPECT_EQ(notices->seen, (std::vector<std::string>{"unfocus", "pause", "focus", "resume"}));
  EXPECT_TRUE(backend->presentedLastFrame());
  // The small extra allows for rounding in 1.0 / 60.
  EXPECT_LE(backend->FrameWait(0), 1.0 / 60 + 1e-9);
  EXPECT_GT(backend->FrameWait(0), 0) << "the software renderer is capped at 60 frames a second";

  SDL_Event bg{};
  // The pair of events a mobile system sends when the app leaves the screen and returns. They lead
  // to the same pause and resume notices as minimising and restoring a window.
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&bg);
  Frame();
  EXPECT_EQ(notices->seen.back(), "pause");
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&bg);
  Frame();
  EXPECT_EQ(notices->seen.back(), "resume");

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Called directly because Frame drops the return value. False is what tells the main loop to
  // stop.
  EXPECT_FALSE(backend->PumpEvents(engine));
}

}  // namespace
}  // namespace eng
