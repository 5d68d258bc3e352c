// The world's quads drawn from the renderer list kept between frames: after
// every kind of change to the hierarchy the kept list gives what a fresh visit
// of every object gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/WorldQuads.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"

namespace eng {
namespace {

// Raw pointers into the loaded scene, set by the builder lambda in SetUp and owned by the scene.
// The change list destroys c part way through, so no later step may use it.
struct Sprites {
  GameObject* group = nullptr;  // holds b and c
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  Tilemap* map = nullptr;
};

class WorldQuadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.prefs = &prefs;
    // The expected centres in the second test use 100, half of this 200 pixel side; change the two
    // together.
    engine.SetScreen(Screen{200, 200, {0, 0, 200, 200}, 96});
    engine.scenes.Register("world", [this](Scene& s) {
      auto& cam = s.CreateObject("Camera");
      cam.transform.localPosition = {0, 0, -10};
      cam.AddComponent<Camera>().orthographicSize = 5;
      auto sprite = [](GameObject& o, const char* name, float x) {
        o.transform.localPosition = {x, 0, 0};
        o.AddComponent<SpriteRenderer>().sprite = name;
      };
      world.a = &s.CreateObject("a");
      sprite(*world.a, "a", -3);
      world.group = &s.CreateObject("group");
      // The shift, turn and scale on the parent make the world place of b and c differ from their
      // local one, so a collector that ignored parents would be caught.
      world.group->transform.localPosition = {1, 1, 0};
      world.group->transform.localRotation = 30;
      world.group->transform.localScale = {2, 2, 1};
      world.b = &world.group->CreateChild("b");
      sprite(*world.b, "b", 0.5f);
      world.c = &world.group->CreateChild("c");
      sprite(*world.c, "c", -0.5f);
      world.map = &s.CreateObject("tiles").AddComponent<Tilemap>();
      world.map->SetTile({0, 0, 0}, "tile");
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("world"));
  }

  // Puts the quads into text in list order, so comparing two strings also compares drawing order.
  // std::to_string keeps six decimals; smaller differences do not show.
  static std::string Describe(const std::vector<WorldQuad>& quads) {
    std::string s;
    for (const WorldQuad& q : quads)
      s += std::string(q.resource) + "@" + std::to_string(q.x0) + "," + std::to_string(q.y0) + "," +
           std::to_string(q.x1) + "," + std::to_string(q.y1) + "/" + std::to_string(q.angle) + " ";
    return s;
  }

  // The kept list's quads, and a fresh visit's.
  std::string Kept() {
    std::vector<WorldQuad> q;
    // kept lives as long as the fixture, so each call starts from what the previous one left
    // there.
    CollectWorldQuads(engine, 0, q, &kept);
    return Describe(q);
  }
  std::string Fresh() {
    std::vector<WorldQuad> q;
    CollectWorldQuads(engine, 0, q);
    return Describe(q);
  }

  MemoryPreferenceStore prefs;
  Engine engine;
  Sprites world;
  WorldRenderers kept;
};

TEST_F(WorldQuadsTest, TheKeptRendererListFollowsEveryChangeOfTheHierarchy) {
  // Fills the kept list before the first change, so that change already meets a list that could be
  // stale.
  ASSERT_EQ(Kept(), Fresh());
  // Two empty results would compare equal, so this makes sure something is drawn.
  ASSERT_NE(Fresh().find("b@"), std::string::npos);
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool shows = true;  // changes what is drawn
  };
  // The changes add up: each starts from the scene the previous one left, so their order matters.
  // For example "d" is created under a and then moves with a into group.
  const std::vector<Change> changes = {
      {"an object goes inactive", [&] { world.b->SetActive(false); }},
      {"and comes back", [&] { world.b->SetActive(true); }},
      {"a parent goes inactive", [&] { world.group->SetActive(false); }},
      {"and comes back", [&] { world.group->SetActive(true); }},
      {"a renderer is disabled", [&] { world.c->GetComponent<SpriteRenderer>()->SetEnabled(false); }},
      {"and enabled", [&] { world.c->GetComponent<SpriteRenderer>()->SetEnabled(true); }},
      {"a tile layer is disabled", [&] { world.map->SetEnabled(false); }},
      {"and enabled", [&] { world.map->SetEnabled(true); }},
      {"a renderer is added", [&] { world.a->CreateChild("d").AddComponent<SpriteRenderer>().sprite = "d"; }},
      {"siblings change order", [&] { world.b->SetAsLastSibling(); }},
      {"an object changes parent", [&] { world.a->SetParent(world.group); }},
      {"an object is destroyed", [&] { world.c->Destroy(); }},
      {"what was destroyed is collected", [&] { engine.Frame(1.0 / 60); }, false},
      // Fields read every frame, no hierarchy change: still followed.
      {"a parent moves and turns", [&] {
         world.group->transform.localPosition = {-1, 2, 0};
         world.group->transform.localRotation = -45;
       }},
      {"a sprite is hidden", [&] { world.b->GetComponent<SpriteRenderer>()->visible = false; }},
      {"a tile is painted", [&] { world.map->SetTile({1, 0, 0}, "tile"); }},
  };
  for (const Change& c : changes) {
    // Taken with Fresh, so that the kept list is not touched between the change and the comparison
    // below.
    std::string before = Fresh();
    c.apply();
    if (c.shows) {
      EXPECT_NE(Fresh(), before) << c.what << " changed nothing drawn: the case shows nothing";
    }
    EXPECT_EQ(Kept(), Fresh()) << "after: " << c.what;
  }
}

TEST_F(WorldQuadsTest, SpritesLandWhereTheirWorldPlaceIs) {
  // One walk up the parents gives the place GameObject's own functions give.
  std::vector<WorldQuad> quads;
  // gtest builds a new fixture for each test, so kept is still unfilled here and this call has to
  // fill it.
  CollectWorldQuads(engine, 0, quads, &kept);
  const Camera& cam = *engine.MainCamera();
  float upp = cam.UnitsPerPixel(engine.screen);
  for (GameObject* o : {world.a, world.b, world.c}) {
    const WorldQuad* q = nullptr;
    for (const WorldQuad& x : quads)
      if (x.resource == o->GetComponent<SpriteRenderer>()->sprite) q = &x;
    ASSERT_NE(q, nullptr) << o->name();
    Vector3 p = o->Position(), s = o->LossyScale();
    float rotation = 0;
    // Turns add up along the parents: 0 + 30 for b and c, 0 for a. The quad's angle has the
    // opposite sign, so b is expected at -30.
    for (const GameObject* g = o; g; g = g->parent()) rotation += g->transform.localRotation;
    // World offset from the camera, in pixels, plus half the screen. At 0.05 units per pixel, a at
    // x = -3 gives -60 + 100 = 40.
    EXPECT_NEAR((q->x0 + q->x1) / 2, (p.x - cam.gameObject().Position().x) / upp + 100, 1e-3) << o->name();
    // Subtracted from 100 because screen y grows downwards while world y grows upwards.
    EXPECT_NEAR((q->y0 + q->y1) / 2, 100 - (p.y - cam.gameObject().Position().y) / upp, 1e-3) << o->name();
    // The corners describe the quad before its turn, so the width is the plain scale in pixels,
    // and an unscaled sprite is one unit wide.
    EXPECT_NEAR(q->x1 - q->x0, s.x / upp, 1e-3) << o->name();
    EXPECT_FLOAT_EQ(q->angle, -rotation) << o->name();
  }
}

}  // namespace
}  // namespace eng
