/*
 * Runs a Pool inside a real engine: Build registers a scene whose builder makes the pool and its
 * items, then loads it, so the pool has woken before a test body goes on. BuildItem makes the
 * starting children and also serves as the template the pool grows from. The tests take objects
 * with GetObject, give them back by deactivating them or through Back, and compare addresses to
 * tell a reused object from a grown one.
 */
#include "game/field/Pool.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/render/SpriteRenderer.h"

namespace qm {
namespace {

// Counts its wakes, to see that a grown object wakes once, complete.
struct Probe : eng::Component {
  int wakes = 0;
  std::string sprite;
  void Awake() override {
    ++wakes;
    if (auto* s = gameObject().GetComponent<eng::SpriteRenderer>()) sprite = s->sprite;
  }
};

eng::GameObject& BuildItem(eng::GameObject& parent) {
  eng::GameObject& o = parent.CreateChild("Item");
  // Switched off before the components go on, so Probe cannot wake until the item is complete and
  // later activated.
  o.SetActive(false);
  o.AddComponent<eng::SpriteRenderer>().sprite = "sprites/ui/coin";
  o.AddComponent<Probe>();
  return o;
}

class PoolTest : public ::testing::Test {
 protected:
  void Build(int items, bool withTemplate) {
    engine.prefs = &prefs;
    // The builder is stored and runs inside LoadSceneNow, so items and withTemplate are captured
    // by value.
    engine.scenes.Register("pool", [=, this](eng::Scene& s) {
      pool = &Pool::CreateObject(s, "CoinsPool");
      for (int i = 0; i < items; ++i) BuildItem(pool->gameObject()).SetActive(true);
      if (withTemplate) pool->templateFactory = BuildItem;
    });
    ASSERT_TRUE(engine.scenes.LoadSceneNow("pool"));
  }
  // Declared before engine and so destroyed after it, because the engine keeps a pointer to this
  // store.
  eng::MemoryPreferenceStore prefs;
  eng::Engine engine;
  Pool* pool = nullptr;
};

TEST_F(PoolTest, WakingDeactivatesAndListsEveryChild) {
  Build(3, true);
  ASSERT_EQ(pool->objects.size(), 3u);
  for (auto* o : pool->objects) EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(pool->ActiveCount(), 0);
}

TEST_F(PoolTest, GetObjectHandsOutFreeObjectsThenGrowsWhenAllAreActive) {
  Build(2, true);
  eng::GameObject* a = pool->GetObject();
  eng::GameObject* b = pool->GetObject();
  EXPECT_EQ(a, pool->objects[0]);
  EXPECT_EQ(b, pool->objects[1]);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());

  eng::GameObject* c = pool->GetObject();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool->objects.size(), 3u);
  EXPECT_EQ(c->parent(), &pool->gameObject());
  EXPECT_TRUE(c->activeSelf());
  auto* probe = c->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->wakes, 1);
  EXPECT_EQ(probe->sprite, "sprites/ui/coin") << "woke with its set-up complete";

  // Deactivating hands an object back; the next request reuses it.
  b->SetActive(false);
  EXPECT_EQ(pool->GetObject(), b);
  EXPECT_EQ(pool->objects.size(), 3u);
}

TEST_F(PoolTest, GrowingWithoutATemplateFailsWithALogLine) {
  Build(1, false);
  ASSERT_NE(pool->GetObject(), nullptr);
  // Capturing starts after the successful request, so the line found comes from the failed growth.
  eng::LogCapture log;
  EXPECT_EQ(pool->GetObject(), nullptr);
  EXPECT_TRUE(log.Contains("CoinsPool"));
}

TEST_F(PoolTest, BackPutsTheObjectUnderThePoolResetAndInactive) {
  Build(1, true);
  eng::GameObject* o = pool->GetObject();
  auto& canvas = engine.scenes.Current()->CreateObject("CanvasFX");
  o->SetParent(&canvas);
  o->transform.localPosition = {5, 6, 7};
  o->transform.localRotation = 30;
  o->transform.localScale = {2, 2, 2};
  pool->Back(*o);
  EXPECT_EQ(o->parent(), &pool->gameObject());
  EXPECT_EQ(o->transform.localPosition, (eng::Vector3{0, 0, 0}));
  EXPECT_EQ(o->transform.localRotation, 0);
  EXPECT_EQ(o->transform.localScale, (eng::Vector3{1, 1, 1}));
  EXPECT_FALSE(o->activeSelf());
  // A template is set, so an item that Back had not freed would show up here as a different, grown
  // object.
  EXPECT_EQ(pool->GetObject(), o);
}

}  // namespace
}  // namespace qm
