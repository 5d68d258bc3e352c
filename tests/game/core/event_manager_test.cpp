/*
 * Pins down the delivery rules of EventManager: who is called, in which order, and what happens
 * when listeners change during a delivery. The tests register small listeners that write their
 * name into one shared list, raise an event, and compare that list with the expected calls. A
 * listener is identified by its target together with an operation or a name, and both registering
 * again and stopping depend on that identity. The last tests cover the parameter container and the
 * numbers of the events.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace qm {
namespace {

// Writes each call into a list it does not own. OnParam adds the step, so 3 gives "a(3)", or "-"
// when the parameter is absent. Its address is its identity on the bus, so it must not move while
// registered.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void OnEvent() { calls->push_back(name); }
  void OnParam(const EventParam& p) {
    const int32_t* step = p.Get<int32_t>("tutorial_step");
    calls->push_back(name + "(" + (step ? std::to_string(*step) : "-") + ")");
  }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManager bus;
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
};

TEST_F(EventManagerTest, RegisteringTwiceCallsOnceAndMovesToTheEnd) {
  bus.StartListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  bus.StartListening(GameEvent_MERGE, &b, &Listener::OnEvent);
  // The second registration replaces the first and goes to the back: a, b, a leaves b, a.
  bus.StartListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventManagerTest, SameTargetDifferentOperationsAreDifferentListeners) {
  bus.StartListening(GameEvent_TUTORIAL_STEP, &a, &Listener::OnEvent);
  bus.StartListening(GameEvent_TUTORIAL_STEP, &a, &Listener::OnParam);
  bus.TriggerEvent(GameEvent_TUTORIAL_STEP, EventParam("tutorial_step", 3));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a(3)"}));
}

// Registration order holds within each group of listeners, not across the two: a registered first,
// yet b, which takes no parameter, is called before it. Raised without a parameter, the event
// skips a altogether.
TEST_F(EventManagerTest, ParameterlessListenersComeFirstAndParamListenersNeedAParameter) {
  bus.StartListening(GameEvent_TUTORIAL_STEP, &a, &Listener::OnParam);
  bus.StartListening(GameEvent_TUTORIAL_STEP, &b, &Listener::OnEvent);
  bus.TriggerEvent(GameEvent_TUTORIAL_STEP, EventParam("tutorial_step", 2));
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a(2)"}));
  calls.clear();
  bus.TriggerEvent(GameEvent_TUTORIAL_STEP);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EventManagerTest, ListenerStoppingItselfDoesNotStopTheCurrentDelivery) {
  // Lambdas cannot be compared, so the key pairs the target with a name. The same pair must be
  // used to stop the listener.
  bus.StartListening(GameEvent_MERGE, ListenerKey::Of(&a, "self-stop"), MyEvent::Empty([&] {
                       calls.push_back("a");
                       bus.StopListening(GameEvent_MERGE, ListenerKey::Of(&a, "self-stop"));
                     }));
  bus.StartListening(GameEvent_MERGE, &b, &Listener::OnEvent);
  bus.TriggerEvent(GameEvent_MERGE);
  bus.TriggerEvent(GameEvent_MERGE);
  // The first delivery gives a, b although a removed itself on the way; the second gives b.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(EventManagerTest, DeliveryWorksOnASnapshotOfTheLists) {
  // A listener added during a delivery is only called from the next one; one
  // removed during a delivery is still called in the current one.
  bus.StartListening(GameEvent_MERGE, ListenerKey::Of(&a, "adder"), MyEvent::Empty([&] {
                       calls.push_back("a");
                       // The second delivery runs this again; c is already registered by then, so
                       // it is still called once.
                       bus.StartListening(GameEvent_MERGE, &c, &Listener::OnEvent);
                       bus.StopListening(GameEvent_MERGE, &b, &Listener::OnEvent);
                     }));
  bus.StartListening(GameEvent_MERGE, &b, &Listener::OnEvent);
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

// Neither raising nor stopping creates an entry for an event; the first StartListening does.
// Stopping b, which never registered, must leave the others alone.
TEST_F(EventManagerTest, UnknownEventsAndListenersAreHarmless) {
  bus.TriggerEvent(GameEvent_MERGE);
  bus.StopListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  EXPECT_FALSE(bus.HasEntry(GameEvent_MERGE));
  bus.StartListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  bus.StopListening(GameEvent_MERGE, &b, &Listener::OnEvent);
  bus.StopListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  bus.TriggerEvent(GameEvent_MERGE);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(bus.HasEntry(GameEvent_MERGE));  // the entry is never removed
}

// The bus does not catch exceptions: the error leaves TriggerEvent, and b, next in the list, is
// not called.
TEST_F(EventManagerTest, FailingListenerEndsTheDeliveryAndReachesTheRaiser) {
  bus.StartListening(GameEvent_MERGE, ListenerKey::Of(&a, "throws"),
                     MyEvent::Empty([&]() { throw std::runtime_error("boom"); }));
  bus.StartListening(GameEvent_MERGE, &b, &Listener::OnEvent);
  EXPECT_THROW(bus.TriggerEvent(GameEvent_MERGE), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

// Matches on the target alone, across events. The single "b" shows that a is gone from both events
// and that b keeps its place.
TEST_F(EventManagerTest, StopAllOfRemovesEveryListenerOfATarget) {
  bus.StartListening(GameEvent_MERGE, &a, &Listener::OnEvent);
  bus.StartListening(GameEvent_LEVEL_UP, &a, &Listener::OnEvent);
  bus.StartListening(GameEvent_LEVEL_UP, &b, &Listener::OnEvent);
  bus.StopAllOf(&a);
  bus.TriggerEvent(GameEvent_MERGE);
  bus.TriggerEvent(GameEvent_LEVEL_UP);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(EventParamTest, GetParamOfAbsentKeyIsNothingAndDuplicatesKeepTheFirst) {
  eng::LogCapture log;
  EventParam p("tabIndex", 2);
  EXPECT_EQ(p.GetParam("missing"), nullptr);
  p.AddParam("tabIndex", 5);
  // The second AddParam is logged and ignored, so the value stays 2 and not 5.
  EXPECT_EQ(*p.Get<int32_t>("tabIndex"), 2);
  EXPECT_TRUE(log.Contains("added twice"));
  EventParam s("name", "text");
  EXPECT_EQ(*s.Get<std::string>("name"), "text");
}

// Samples spread over the enum: an entry inserted or removed in between would shift the later
// numbers and show up here.
TEST(GameEventTest, ValuesMatchTheirStableNumbers) {
  EXPECT_EQ(GameEvent_APPLICATION_PAUSE, 0);
  EXPECT_EQ(GameEvent_MERGE, 10);
  EXPECT_EQ(GameEvent_LOADING_COMPLETED, 14);
  EXPECT_EQ(GameEvent_OPTIONS_VIBRATION_TOGGLE, 57);
  EXPECT_EQ(GameEvent_CLOSE_NEW_ELEMENT_DLG, 127);
  // The name comes without the GameEvent_ prefix.
  EXPECT_EQ(GameEventName(GameEvent_VIP_TILE_CLICKED), "VIP_TILE_CLICKED");
}

}  // namespace
}  // namespace qm
