// The crystal balance label: its text, and when it refreshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/MemoryPreferenceStore.h"
#include "game/core/EventManager.h"
#include "game/economy/ResourceLabel.h"
#include "game/economy/ResourceManager.h"

namespace qm {
namespace {

class ResourceLabelTest : public ::testing::Test {
 protected:
  // Static because it runs in the initializer of `manager`, while the fixture is still being
  // built. Only the bus and the store are filled in; the other services keep their defaults.
  static ResourceManager::Services Wiring(EventManager& bus, eng::IPreferenceStore& prefs) {
    ResourceManager::Services s;
    s.eventManager = &bus;
    s.prefs = &prefs;
    return s;
  }
  // The bus and the store must stay declared before `manager`: members are built in this order and
  // destroyed in reverse, and the manager holds pointers to both.
  EventManager bus;
  eng::MemoryPreferenceStore prefs;
  ResourceManager manager{{Resource(ElementType::Inanimate), Resource(ElementType::Life)}, Wiring(bus, prefs)};
};

TEST_F(ResourceLabelTest, ShowsItsKindsBalanceInTheShortForm) {
  struct Case {
    double balance;
    char separator;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, '.', "0"},         {3.14, '.', "3.1"},       {9999, '.', "9999"},
      {12345, '.', "12.3k"}, {12345, ',', "12,3k"},    {1500000, '.', "1.5m"},
      {2.5e12, ',', "2,5t"}, {123456789, '.', "123m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Balances are set before the labels exist, so the text checked below comes from construction
    // and not from a change notice.
    manager.SetResourceValue(ElementType::Life, c.balance);
    manager.SetResourceValue(ElementType::Inanimate, 7);
    ResourceLabel life(ElementType::Life, manager, c.separator);
    ResourceLabel inanimate(ElementType::Inanimate, manager, c.separator);
    EXPECT_EQ(life.Text(), c.text);
    EXPECT_EQ(inanimate.Text(), "7");
  }
}

TEST_F(ResourceLabelTest, FollowsEveryChangeOfItsOwnKindOnly) {
  ResourceLabel label(ElementType::Inanimate, manager);
  // Taken as a baseline so that refreshes made during construction do not count. The three
  // accepted changes then give 12000, 50 and 50 - 20 = 30.
  const int start = label.RefreshCount();
  manager.AddResourceValue(ElementType::Inanimate, 12000);
  EXPECT_EQ(label.Text(), "12k");
  manager.SetResourceValue(ElementType::Inanimate, 50);  // loading: no bus event, label still follows
  EXPECT_EQ(label.Text(), "50");
  manager.SubtractResourceValue(CrystalPrice(20, ElementType::Inanimate));
  EXPECT_EQ(label.Text(), "30");
  manager.SubtractResourceValue(CrystalPrice(31, ElementType::Inanimate));  // refused
  manager.AddResourceValue(ElementType::Life, 5);                            // other kind
  manager.AddResourceValue(ElementType::Inanimate, -1000);                   // refused
  EXPECT_EQ(label.Text(), "30");
  EXPECT_EQ(label.RefreshCount() - start, 3);
}

TEST_F(ResourceLabelTest, AGoneLabelIsNoLongerCalled) {
  // The label subscribes when built and unsubscribes when destroyed, which the subscriber count
  // shows from outside.
  ChangeDelegate* d = manager.GetResourceChangeDelegate(ElementType::Life);
  const size_t before = d->Count();
  {
    ResourceLabel label(ElementType::Life, manager);
    EXPECT_EQ(d->Count(), before + 1);
  }
  EXPECT_EQ(d->Count(), before);
  manager.AddResourceValue(ElementType::Life, 1);  // would touch the destroyed label
  EXPECT_EQ(prefs.GetString("Life"), "1");
}

TEST(ChangeDelegateTest, ChangesDuringACallTakeEffectFromTheNextCall) {
  ChangeDelegate d;
  std::vector<std::string> calls;
  // Captured by reference because the token is known only after the second Add, yet the first
  // callback needs it when it runs.
  ChangeDelegate::Token second = 0;
  d.Add([&] {
    calls.push_back("a");
    d.Remove(second);
    d.Add([&] { calls.push_back("late"); });
  });
  second = d.Add([&] { calls.push_back("b"); });
  d.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  d.Remove(12345);  // unknown token: nothing
  // The first call removed "b" and added one "late". This call runs "a" and that "late"; the
  // further "late" that "a" adds now waits for another call.
  d.Invoke();
  EXPECT_EQ(calls[0], "a");
  EXPECT_EQ(calls[1], "late");
}

}  // namespace
}  // namespace qm
