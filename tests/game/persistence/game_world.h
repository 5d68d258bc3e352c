#pragma once
// The whole main scene on an in-memory preference store and a manual clock, for
// tests of the save store and the game controller: start it, play frames, quit
// as the player would (saving) or stop without any quitting work, and start
// again on the same store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"
#include "game/economy/MyRandom.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/GameManager.h"
#include "game/persistence/SaveLoad.h"

namespace qm::testing {

class GameWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit GameWorld(uint64_t seed = 7) : seed_(seed) {}
  ~GameWorld() { Stop(); }

  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  // Called on the fresh engine before the main scene is built (designer data, scene builders).
  std::function<void(eng::Engine&)> beforeStart;
  // The scene to load (the main scene unless a test registers its own variant).
  std::string sceneName = StartScene::MAIN_SCENE_NAME;

  void Start() {
    Stop();
    MyRandom::Reset();
    MyRandom::SetClock(&clock);
    MyRandom::SetSeed(seed_);
    engine_ = std::make_unique<eng::Engine>();
    engine_->prefs = &prefs;
    engine_->wallClock = &clock;
    RegisterGameScenes(engine_->scenes);
    if (beforeStart) beforeStart(*engine_);
    ASSERT_TRUE(engine_->scenes.LoadSceneNow(sceneName));
  }
  // A returning player: a first start quits as the player would, which saves its
  // field, so this start loads it and counts the first tutorial as done.
  void StartReturning() {
    Start();
    Restart();
  }
  // Quits as the player would (the quit notice saves), then tears the scene down.
  void Quit() {
    if (!engine_) return;
    engine_->NotifyQuit();
    engine_.reset();
  }
  // Stops without any quitting work.
  void Stop() { engine_.reset(); }
  void Restart() {
    Quit();
    Start();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kFrame);
      engine_->Frame(kFrame);
    }
  }

  eng::Engine& engine() { return *engine_; }
  GlobalDataManager& registry() { return *GlobalDataManager::Of(*engine_); }
  SaveLoad& save() { return *registry().SaveLoad(); }
  GameManager& game() { return *registry().GameManager(); }
  FieldData& field() { return *registry().FieldData(); }
  ElementDataManager& catalogue() { return *registry().ElementDataManager(); }
  EventManager& events() { return *registry().EventManager(); }
  GameConfig& config() { return *registry().Config(); }

  std::string Str(const std::string& key) { return prefs.GetString(key, "<absent>"); }

  // Empties every cell (the elements go back to the pool).
  void ClearField() {
    for (Cell* cell : field().GetBusyCells()) {
      Element* e = cell->element;
      cell->element = nullptr;
      e->gameObject().SetActive(false);
    }
  }
  // Fills every free cell with a plain element of index 0.
  void FillField() {
    while (Cell* cell = field().GetRandomFreeCell()) {
      Element* e = game().GetElementObject();
      e->Setup(ElementId(ElementType::Inanimate, 0), BoxType::NONE);
      cell->element = e;
    }
  }

 private:
  uint64_t seed_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace qm::testing
