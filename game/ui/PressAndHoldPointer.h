#pragma once
// Watches the pointer for one UI object: whether a press began on it this frame
// (the UI took the press and its topmost target lies in the object's subtree)
// and when that press ends. The press feedback and the press-and-hold controls
// poll it once a frame, so they work on any widget without a button of their own.
#include "engine/core/Object.h"

namespace qm {

class UiPointerWatch {
 public:
  enum class Change { None, Down, Up, DownUp };

  // Call once per frame. A press that began and ended within one frame is DownUp.
  Change Poll(eng::GameObject& area);
  bool held() const { return held_; }
  void Reset() { held_ = false; }

  // Whether the UI's topmost target under the pointer lies in `area`'s subtree.
  static bool PointerOver(eng::GameObject& area);
  // Whether the press the UI took this frame landed in `area`'s subtree (the
  // answer of that press's own raycast, so a frame casts once however many watch).
  static bool PressBeganOn(eng::GameObject& area);

 private:
  bool held_ = false;
};

}  // namespace qm
