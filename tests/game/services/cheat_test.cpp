// The testers' cheat mode in the whole main scene.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/ElementDataManager.h"
#include "game/services/CheatAction.h"
#include "game/services/CheatManager.h"
#include "game/economy/ExperienceManager.h"
#include "tests/game/persistence/game_world.h"

namespace qm {
namespace {

class CheatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Start();
    world.Frames(5);
  }
  CheatManager& Cheats() { return *world.registry().CheatManager(); }
  // Finds each zone by the end of its name, such as "CheatAction1", and clicks its button
  // directly. No frame passes between taps, and each digit needs exactly one matching zone.
  void Tap(const std::string& digits) {
    for (char d : digits) {
      auto zone = world.engine().scenes.Current()->FindBySuffix(std::string("CheatAction") + d);
      ASSERT_EQ(zone.size(), 1u);
      zone[0]->GetComponent<eng::Button>()->Click();
    }
  }
  // Press and release each get a frame of their own, so that a second call counts as a new press
  // and not as a key still held.
  void KeyC() {
    world.engine().input.PushKey('c', true);
    world.Frames(1);
    world.engine().input.PushKey('c', false);
    world.Frames(1);
  }
  int Elements() { return static_cast<int>(world.field().GetBusyCells().size()); }
  // One plain element of a kind and index on a free cell.
  Element* Place(ElementType type, int32_t index) {
    Cell* cell = world.field().GetRandomFreeCell();
    Element* e = world.game().GetElementObject();
    e->Setup(ElementId(type, index), BoxType::NONE);
    cell->element = e;
    return e;
  }

  testing::GameWorld world;
};

TEST_F(CheatTest, TheCodeAfterOtherTapsSwitchesTheModeOnWithoutLoggingTheTaps) {
  int enabled = 0;
  world.events().StartListening(GameEvent_CHEAT_ENABLE, ListenerKey::Of(this, "t"), MyEvent::Empty([&] { ++enabled; }));
  eng::LogCapture log;
  // The last 12 taps still begin with a 3, so they do not match. The single tap further down
  // pushes that 3 out and completes the code.
  Tap("3312121212121");  // 13 taps, the last 12 are not the code
  EXPECT_FALSE(Cheats().cheatEnable);
  KeyC();
  EXPECT_EQ(Elements(), 0) << "the C key drops nothing for players";
  Tap("2");
  EXPECT_TRUE(Cheats().cheatEnable);
  EXPECT_EQ(enabled, 1);
  // The collected taps are cleared once the mode is on, so the next taps start from nothing.
  EXPECT_TRUE(Cheats().cheatCode.empty());
  EXPECT_FALSE(log.Contains("1212"));
  KeyC();
  EXPECT_EQ(Elements(), 1);
  // Each zone pulses once.
  auto& zone = *world.engine().scenes.Current()->FindBySuffix("CheatAction1")[0];
  // Zone 1 was last tapped before both KeyC calls, which ran two frames each, so this looks at
  // frame 10 of its pulse. Zone 1 was tapped six times, yet 30 frames later the scale is exactly 1
  // again: overlapping pulses leave nothing behind.
  world.Frames(6);
  EXPECT_GT(zone.transform.localScale.x, 1.1f);
  world.Frames(30);
  EXPECT_FLOAT_EQ(zone.transform.localScale.x, 1.0f);
}

TEST_F(CheatTest, CommandsEvolveUntilEveryElementIsDiscovered) {
  Cheats().cheatEnable = true;
  auto& catalogue = world.catalogue();
  // Indexes start at 0, so the last element of a kind is its count minus one.
  const int32_t lastLife = catalogue.GetElementsCount(ElementType::Life) - 1;
  const int32_t lastInanimate = catalogue.GetElementsCount(ElementType::Inanimate) - 1;
  Element* plain = Place(ElementType::Inanimate, 2);
  // Sets how far each kind is discovered, apart from what lies on the field: 5 for Inanimate and 3
  // for Life. The commands go by both.
  catalogue.LoadMaxUnlocked(ElementType::Inanimate, 5);
  catalogue.LoadMaxUnlocked(ElementType::Life, 3);
  Tap("2");
  EXPECT_EQ(plain->Index(), 3);
  // "1": the living kind is behind (3 < 5) but has no element on the field; nothing happens.
  Tap("1");
  EXPECT_EQ(plain->Index(), 3);
  Element* life = Place(ElementType::Life, 1);
  Tap("1");
  EXPECT_EQ(life->Index(), 2) << "the top element goes one above the field's top of its kind";
  // Both kinds discovered to their last index: no command is obeyed any more.
  catalogue.LoadMaxUnlocked(ElementType::Life, lastLife);
  catalogue.LoadMaxUnlocked(ElementType::Inanimate, lastInanimate);
  // Read just before the taps, so the checks show that none of the four commands changed either
  // element.
  const int32_t before = plain->Index(), lifeBefore = life->Index();
  Tap("1231");
  EXPECT_EQ(plain->Index(), before);
  EXPECT_EQ(life->Index(), lifeBefore);
}

TEST_F(CheatTest, TestButtonsStartHiddenAndTheLevelButtonLocked) {
  auto& c = Cheats();
  EXPECT_FALSE(c.evoluteElementBtn->gameObject().activeSelf());
  EXPECT_FALSE(c.evoluteRandomElementBtn->gameObject().activeSelf());
  EXPECT_FALSE(c.incrementLevelBtn->interactable);
  const int32_t level = world.registry().ExperienceManager()->Level();
  // Called directly, past the locked button: the lock sits on the button, and the method itself
  // still raises the level by one.
  c.IncrementLevel();
  EXPECT_EQ(world.registry().ExperienceManager()->Level(), level + 1);
}

}  // namespace
}  // namespace qm
