#pragma once
// Input triggers set up in the scene: each watches the engine's input every
// frame and calls its lists of callbacks. HotKey fires for one key: OnKeyDown
// on the frame it goes down, OnKey on every frame while it is held.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qm {

// A list of callbacks, called in the order they were added.
class TriggerEvent {
 public:
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke() const {
    auto copy = listeners_;  // a callback may add or remove listeners
    for (auto& fn : copy)
      if (fn) fn();
  }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// Whether the pointer at `screenPx` is over the trigger's object: `hitTest` when
// set (the UI layer gives its widget's rectangle), else the object's Collider2D;
// an object with neither listens over the whole screen.
bool PointerOverObject(const eng::Component& trigger, const std::function<bool(eng::Vector2)>& hitTest,
                       eng::Vector2 screenPx);

class HotKey : public eng::Component {
 public:
  int _key = 0;  // an eng::Key code; letters and digits as lower-case ASCII
  TriggerEvent OnKeyDown;
  TriggerEvent OnKey;

  void Update() override;
};

}  // namespace qm
