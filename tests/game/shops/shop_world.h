/*
 * Starts a game world with the tutorials marked as done and gives tests short ways to change its
 * state. The helpers write the new values first and then trigger the event that announces them, so
 * listeners see both kinds already updated.
 */
#pragma once
// The whole main scene with the element shop's strip built, for the shop's
// tests: discoveries and balances set directly, rows found by their names.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "game/economy/ResourceManager.h"
#include "game/services/FakeAdProvider.h"
#include "game/shops/CrystalShop.h"
#include "game/shops/CrystalShopItem.h"
#include "game/shops/CrystalShopUI.h"
#include "tests/game/persistence/game_world.h"

namespace qm::testing {

struct EventTally {
  int n = 0;
  void On() { ++n; }
};

class ShopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be stored before Start for the scene to find them as it comes up.
    world.prefs.SetInt("tutorial_complete", 1);
    world.prefs.SetInt("tutorial05", 1);
    world.Start();
    world.Frames(2);
  }

  CrystalShop& shop() { return *world.registry().CrystalShop(); }
  CrystalShopUI& ui() { return *world.engine().scenes.FindObjectOfType<CrystalShopUI>(true); }
  ResourceManager& resources() { return *world.registry().ResourceManager(); }
  // The cast is unchecked and relies on the registry holding a FakeAdProvider.
  FakeAdProvider& ads() { return *static_cast<FakeAdProvider*>(world.registry().AdProvider()); }

  // Both kinds discovered up to the given indices; the rows follow.
  void Discover(int32_t inanimate, int32_t life) {
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, inanimate);
    world.catalogue().LoadMaxUnlocked(ElementType::Life, life);
    world.events().TriggerEvent(GameEvent_NEW_ELEMENT_UNLOCKED);
  }
  void Balances(double inanimate, double life) {
    resources().SetResourceValue(ElementType::Inanimate, inanimate);
    resources().SetResourceValue(ElementType::Life, life);
    world.events().TriggerEvent(GameEvent_RESOURCE_VALUE_CHANGED);
  }
  // An unknown name fails the test but still returns the first row, so there must be at least one
  // row.
  CrystalShopItem& Row(const std::string& name) {
    for (CrystalShopItem* row : ui().Rows())
      if (row->gameObject().name() == name) return *row;
    ADD_FAILURE() << "no row " << name;
    return *ui().Rows().front();
  }
  std::vector<std::string> RowNames() {
    std::vector<std::string> out;
    for (CrystalShopItem* row : ui().Rows()) out.push_back(row->gameObject().name());
    return out;
  }
  // Runs at 60 frames a second; adding 0.5 rounds to the nearest frame, so 0.5 s is 30 frames.
  void Seconds(double s) { world.Frames(static_cast<int>(s * 60 + 0.5)); }
  size_t Queued() { return world.game().boxQueue ? world.game().boxQueue->size() : 0; }

  GameWorld world;
};

}  // namespace qm::testing
