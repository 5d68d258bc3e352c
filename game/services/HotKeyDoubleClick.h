#pragma once
// Fires OnDoubleClick for two left-button presses over its object with no more
// than `_nextClickTime` seconds (real time) between them. A longer gap starts
// the count again; after a double click the count starts from nothing.
#include "game/services/HotKey.h"

namespace qm {

class HotKeyDoubleClick : public eng::Component {
 public:
  float _nextClickTime = 0.3f;
  TriggerEvent OnDoubleClick;
  std::function<bool(eng::Vector2 screenPx)> hitTest;  // optional, see PointerOverObject

  void Update() override;

  int _clicks = 0;
  float _lastClickTime = 0;
};

}  // namespace qm
