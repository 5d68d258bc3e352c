#pragma once
// A small finite-state machine: one object per state class, looked up by class.
// A change of state asked for takes effect at the next Step, never inside the
// call that asked for it: that Step calls Exit of the current state, makes the
// new one current and calls its Enter; then Execute of the current state runs.
// The first Step after Initialise enters the initial state.
//
// A change asked for while another is pending is refused (with an error line)
// and the pending one still happens; so is a change to a state the machine
// does not hold.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace qm {

class State {
 public:
  virtual ~State() = default;
  virtual void Enter() {}
  virtual void Execute() {}
  virtual void Exit() {}
  // The state's class name, for logs and the driver's dump.
  virtual const char* Name() const = 0;
};

class StateMachine {
 public:
  virtual ~StateMachine();

  // Adds the states (AddStates) and makes the initial state current. False,
  // with an error line, when no initial state was set.
  bool Initialise();
  bool Initialised() const { return current_ != nullptr; }

  // Every frame: the pending change, or the first entry, then Execute.
  void Step();

  // Asks for a change to the state of class T at the next Step. False when refused.
  template <class T>
  bool ChangeState() {
    return ChangeState(std::type_index(typeid(T)), typeid(T).name());
  }

  template <class T>
  T* GetState() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  bool IsInState() const {
    return current_ && current_ == GetState<T>();
  }

  State* Current() const { return current_; }
  State* Pending() const { return next_; }
  bool HasPendingChange() const { return next_ != nullptr; }

  // Drops every state; the machine is then uninitialised.
  void RemoveAllStates();

 protected:
  // Derived machines add their states here and set the initial one.
  virtual void AddStates() {}

  template <class T, class... Args>
  T& AddState(Args&&... args) {
    auto state = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *state;
    states_[std::type_index(typeid(T))] = std::move(state);
    return ref;
  }
  template <class T>
  void SetInitialState() {
    initial_ = GetState<T>();
  }

  // The prefix of the machine's log lines ("TUTORIAL: ").
  virtual std::string LogPrefix() const { return "STATE MACHINE: "; }

 private:
  bool ChangeState(std::type_index type, const char* typeName);

  std::map<std::type_index, std::unique_ptr<State>> states_;
  State* initial_ = nullptr;
  State* current_ = nullptr;
  State* next_ = nullptr;
  bool entered_ = false;  // Enter of the current state has run
};

}  // namespace qm
