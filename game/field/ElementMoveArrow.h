#pragma once
// A curved arrow from one point of the field to another: a line bent to one
// side (a quadratic curve sampled into `points`) and an arrow head at its end,
// turned along the curve. The cursor hides it when it drops its selection.
#include <vector>

#include "engine/core/Object.h"

namespace qm {

class ElementMoveArrow : public eng::Component {
 public:
  // Designer-set.
  eng::GameObject* head = nullptr;  // the arrow head, placed at the end
  float bend = 0.25f;               // sideways bulge as a fraction of the length
  int segments = 16;                // line pieces of the curve

  std::vector<eng::Vector3> points;  // the line, from start to end (world)

  // Builds a hidden arrow "ElementMoveArrow" under `parent`.
  static ElementMoveArrow& CreateObject(eng::GameObject& parent);

  // Shows the arrow from `from` to `to` (world positions).
  void Show(eng::Vector3 from, eng::Vector3 to);
  // Hides the arrow (its object is deactivated).
  void Hide();
  bool Shown() const { return gameObject().activeSelf(); }
};

}  // namespace qm
