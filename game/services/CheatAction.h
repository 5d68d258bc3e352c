#pragma once
// An invisible tap zone of the cheat mode: a tap hands its digit to the cheat
// manager; when the cheat mode comes on every zone pulses once.
#include <string>

#include "engine/core/Object.h"

namespace qm {

class CheatManager;
class EventManager;

class CheatAction : public eng::Component {
 public:
  std::string code;  // "1", "2" or "3"
  CheatManager* cheatManager = nullptr;
  EventManager* eventManager = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void OnTap();

  // An invisible zone named "CheatAction<code>" on `parent`, anchored at `anchor`.
  static CheatAction& CreateObject(eng::GameObject& parent, const std::string& code, eng::Vector2 anchor,
                                   eng::Vector2 size, eng::Vector2 offset);

 private:
  void OnCheatEnable();
};

// The coin test button: it removes itself when the scene starts.
class CheatButton : public eng::Component {
 public:
  CheatManager* cheatManager = nullptr;
  void Start() override;
};

}  // namespace qm
