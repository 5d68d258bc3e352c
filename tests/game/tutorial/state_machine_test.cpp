// The tutorial's state machine: a change takes effect at the next step, the
// first step enters the initial state, a second change while one is pending is
// refused and the pending one still happens, an unknown state is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/tutorial/StateMachine.h"

namespace qm {
namespace {

using Journal = std::vector<std::string>;

// A state that writes what is called on it; it can ask its machine for a change from Enter.
template <int N>
class Recorder : public State {
 public:
  Recorder(Journal& j, std::function<void()> onEnter = {}) : journal_(j), onEnter_(std::move(onEnter)) {}
  const char* Name() const override { return names[N]; }
  void Enter() override {
    journal_.push_back(std::string("enter ") + Name());
    if (onEnter_) onEnter_();
  }
  void Execute() override { journal_.push_back(std::string("execute ") + Name()); }
  void Exit() override { journal_.push_back(std::string("exit ") + Name()); }
  static constexpr const char* names[] = {"A", "B", "C"};

 private:
  Journal& journal_;
  std::function<void()> onEnter_;
};
using A = Recorder<0>;
using B = Recorder<1>;
using C = Recorder<2>;
class NotHeld : public State {
 public:
  const char* Name() const override { return "NotHeld"; }
};

class Machine : public StateMachine {
 public:
  Journal journal;
  bool withInitial = true;
  std::function<void()> bEnters;  // what B does on entry

 protected:
  void AddStates() override {
    AddState<A>(journal);
    AddState<B>(journal, [this] {
      if (bEnters) bEnters();
    });
    AddState<C>(journal);
    if (withInitial) SetInitialState<A>();
  }
};

TEST(StateMachineTest, TheFirstStepEntersTheInitialStateAndLaterStepsOnlyExecute) {
  Machine m;
  ASSERT_TRUE(m.Initialise());
  EXPECT_TRUE(m.IsInState<A>());
  EXPECT_TRUE(m.journal.empty()) << "nothing runs before the first step";
  m.Step();
  m.Step();
  EXPECT_EQ(m.journal, (Journal{"enter A", "execute A", "execute A"}));
}

TEST(StateMachineTest, AChangeTakesEffectAtTheNextStepNotInTheCallThatAskedForIt) {
  Machine m;
  ASSERT_TRUE(m.Initialise());
  m.Step();
  m.journal.clear();
  ASSERT_TRUE(m.ChangeState<B>());
  EXPECT_TRUE(m.IsInState<A>()) << "still A until the next step";
  EXPECT_TRUE(m.journal.empty());
  m.Step();
  EXPECT_EQ(m.journal, (Journal{"exit A", "enter B", "execute B"}));
  EXPECT_TRUE(m.IsInState<B>());
  EXPECT_FALSE(m.HasPendingChange());
}

TEST(StateMachineTest, ASecondChangeWhileOneIsPendingIsRefusedAndThePendingOneHappens) {
  Machine m;
  ASSERT_TRUE(m.Initialise());
  m.Step();
  eng::LogCapture log;
  ASSERT_TRUE(m.ChangeState<B>());
  EXPECT_FALSE(m.ChangeState<C>());
  EXPECT_TRUE(log.Contains("refused")) << log.Text();
  m.Step();
  EXPECT_TRUE(m.IsInState<B>());
  // Once it has happened, a new change is taken again.
  EXPECT_TRUE(m.ChangeState<C>());
  m.Step();
  EXPECT_TRUE(m.IsInState<C>());
}

TEST(StateMachineTest, AChangeAskedForOnEntryWaitsForTheStepAfter) {
  Machine m;
  m.bEnters = [&m] { m.ChangeState<C>(); };
  ASSERT_TRUE(m.Initialise());
  m.Step();
  m.ChangeState<B>();
  m.journal.clear();
  m.Step();
  EXPECT_EQ(m.journal, (Journal{"exit A", "enter B", "execute B"}));
  m.Step();
  EXPECT_EQ(m.journal.back(), "execute C");
}

TEST(StateMachineTest, UnknownStatesAndAMissingInitialStateAreRefused) {
  {
    Machine m;
    ASSERT_TRUE(m.Initialise());
    m.Step();
    eng::LogCapture log;
    EXPECT_FALSE(m.ChangeState<NotHeld>());
    EXPECT_TRUE(log.Contains("no state")) << log.Text();
    EXPECT_FALSE(m.HasPendingChange());
    m.Step();
    EXPECT_TRUE(m.IsInState<A>());
  }
  {
    Machine m;
    m.withInitial = false;
    eng::LogCapture log;
    EXPECT_FALSE(m.Initialise());
    EXPECT_TRUE(log.Contains("no initial state")) << log.Text();
    m.Step();  // does nothing
    EXPECT_TRUE(m.journal.empty());
  }
  {
    // Before initialisation the machine holds no states at all.
    Machine m;
    eng::LogCapture log;
    EXPECT_FALSE(m.ChangeState<B>());
  }
}

}  // namespace
}  // namespace qm
