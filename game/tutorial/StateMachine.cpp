/*
 * Keeps the states in a map that owns them, with raw pointers marking the initial, current and
 * pending ones. Requests only set the pending pointer, and Step performs the switch, so a state is
 * not replaced in the middle of its own Execute.
 */
#include "game/tutorial/StateMachine.h"

#include "engine/log/Log.h"

namespace qm {

StateMachine::~StateMachine() = default;

bool StateMachine::Initialise() {
  // Starting from nothing lets a second call rebuild the machine.
  states_.clear();
  initial_ = current_ = next_ = nullptr;
  entered_ = false;
  AddStates();
  if (!initial_) {
    eng::Log::Error(LogPrefix() + "no initial state; the machine does not run");
    return false;
  }
  current_ = initial_;
  return true;
}

bool StateMachine::ChangeState(std::type_index type, const char* typeName) {
  auto it = states_.find(type);
  if (it == states_.end()) {
    eng::Log::Error(LogPrefix() + "no state " + typeName + " to change to");
    return false;
  }
  if (next_) {
    eng::Log::Error(LogPrefix() + "a change to " + it->second->Name() + " is refused: the change to " +
                    next_->Name() + " is still pending");
    return false;
  }
  next_ = it->second.get();
  return true;
}

void StateMachine::Step() {
  if (!current_) return;
  if (next_) {
    State* leaving = current_;
    leaving->Exit();
    current_ = next_;
    // Cleared before Enter so that Enter may request the next change; a request made in Exit is
    // still refused.
    next_ = nullptr;
    entered_ = true;
    current_->Enter();
  } else if (!entered_) {
    entered_ = true;
    current_->Enter();
  }
  // Enter may have removed every state (the machine was destroyed).
  if (current_) current_->Execute();
}

// States are destroyed without a call to Exit.
void StateMachine::RemoveAllStates() {
  current_ = next_ = initial_ = nullptr;
  entered_ = false;
  states_.clear();
}

}  // namespace qm
