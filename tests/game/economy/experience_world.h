#pragma once
// The main scene with the progression dialogs and the desktop advert provider,
// on an in-memory store and a manual clock, for the tests of the level-up,
// offline earnings and time-warp dialogs. Frames are 1/60 s; the wall clock
// moves with them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/Scenes.h"
#include "game/core/StartScene.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/MessageBoxLevelUp.h"
#include "game/economy/MessageBoxOfflineEarnings.h"
#include "game/economy/MessageBoxTimeWarp.h"
#include "game/economy/MyRandom.h"
#include "game/economy/ProfitRateIndicator.h"
#include "game/economy/ResourceManager.h"
#include "game/field/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/services/FakeAdProvider.h"
#include "game/ui/WindowsManager.h"

namespace qm::testing {

class ProgressionWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr const char* SCENE = "ProgressionTestScene";

  ~ProgressionWorld() { engine_.reset(); }

  eng::MemoryPreferenceStore prefs;
  eng::ManualWallClock clock;
  // Income per second of each kind the dialogs and counts see (instead of the field's).
  std::map<ElementType, double> income;
  // Counts of the bus events raised since Start.
  std::map<std::string, int> raised;

  void Start() {
    engine_.reset();
    raised.clear();
    MyRandom::Reset();
    MyRandom::SetClock(&clock);
    MyRandom::SetSeed(11);
    engine_ = std::make_unique<eng::Engine>();
    engine_->prefs = &prefs;
    engine_->wallClock = &clock;
    engine_->loc.Load(engine_->data.Root() / "locales", "en");
    RegisterGameScenes(engine_->scenes);
    // The main scene, with the progression dialogs and the advert provider added when
    // the scene does not carry them already.
    engine_->scenes.Register(SCENE, [](eng::Scene& s) {
      BuildMainScene(s);
      eng::GameObject* canvas = s.FindPath("StandartCanvas");
      ASSERT_NE(canvas, nullptr);
      if (!s.FindObjectOfType<MessageBoxLevelUp>(true)) MessageBoxLevelUp::CreateObject(*canvas);
      if (!s.FindObjectOfType<MessageBoxOfflineEarnings>(true)) MessageBoxOfflineEarnings::CreateObject(*canvas);
      if (!s.FindObjectOfType<MessageBoxTimeWarp>(true)) MessageBoxTimeWarp::CreateObject(*canvas);
      if (!s.FindObjectOfType<AdsManager>(true)) {
        auto& ads = s.CreateObject("AdsManager");
        ads.AddComponent<AdsManager>();
        ads.AddComponent<FakeAdProvider>();
      }
    });
    ASSERT_TRUE(engine_->scenes.LoadSceneNow(SCENE));
    for (int e = 0; e < 130; ++e) {
      auto ge = static_cast<GameEvent>(e);
      if (GameEventName(ge).empty()) continue;
      events().StartListening(ge, ListenerKey::Of(this, GameEventName(ge).data()),
                              MyEvent::Empty([this, ge] { ++raised[std::string(GameEventName(ge))]; }));
    }
    auto in = [this](ElementType t) {
      auto it = income.find(t);
      return it == income.end() ? 0.0 : it->second;
    };
    experience().incomePerSecond = in;
    resources().SetIncomePerSecond(in);
    boost().incomePerSecond = in;
    for (ProfitRateIndicator* rate : engine_->scenes.Current()->FindObjectsOfType<ProfitRateIndicator>(true))
      rate->incomePerSecond = in;
  }
  void Quit() {
    if (!engine_) return;
    engine_->NotifyQuit();
    engine_.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(kFrame);
      engine_->Frame(kFrame);
    }
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
  // Clicks a button as a player would (nothing when it is hidden or locked); false then.
  bool Click(eng::Button* b) {
    if (!b || !b->IsInteractable()) return false;
    b->Click();
    return true;
  }

  eng::Engine& engine() { return *engine_; }
  GlobalDataManager& registry() { return *GlobalDataManager::Of(*engine_); }
  EventManager& events() { return *registry().EventManager(); }
  ExperienceManager& experience() { return *registry().ExperienceManager(); }
  ResourceManager& resources() { return *registry().ResourceManager(); }
  CoinsManager& coins() { return *registry().CoinsManager(); }
  BoostManager& boost() { return *registry().BoosterManager(); }
  GameManager& game() { return *registry().GameManager(); }
  WindowsManager& windows() { return *registry().WindowsManager(); }
  FakeAdProvider& ads() { return *dynamic_cast<FakeAdProvider*>(registry().AdProvider()); }
  template <class T>
  T& dialog() {
    return *windows().Find<T>();
  }
  std::string Top() { return windows().TopWindowName(); }
  double Life() { return resources().GetResourceValue(ElementType::Life); }
  double Inanimate() { return resources().GetResourceValue(ElementType::Inanimate); }

 private:
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace qm::testing
