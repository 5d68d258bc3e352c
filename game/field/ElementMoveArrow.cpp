#include "game/field/ElementMoveArrow.h"

#include <algorithm>
#include <cmath>

namespace qm {

ElementMoveArrow& ElementMoveArrow::CreateObject(eng::GameObject& parent) {
  eng::GameObject& o = parent.CreateChild("ElementMoveArrow");
  auto& arrow = o.AddComponent<ElementMoveArrow>();
  o.SetActive(false);
  return arrow;
}

void ElementMoveArrow::Show(eng::Vector3 from, eng::Vector3 to) {
  int n = std::max(1, segments);
  eng::Vector3 d = to - from;
  // The control point sits off the middle, on the left of the direction of travel.
  eng::Vector3 mid = from + d * 0.5f;
  eng::Vector3 control{mid.x - d.y * bend * 2, mid.y + d.x * bend * 2, mid.z};
  points.clear();
  points.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    float u = 1 - t;
    points.push_back(from * (u * u) + control * (2 * u * t) + to * (t * t));
  }
  if (head) {
    head->SetPosition(to);
    // The curve's tangent at its end points from the control point to the end.
    eng::Vector3 tangent = to - control;
    if (tangent.x != 0 || tangent.y != 0)
      head->transform.localRotation = std::atan2(tangent.y, tangent.x) * 180.0f / 3.14159265358979f;
  }
  gameObject().SetActive(true);
}

void ElementMoveArrow::Hide() {
  points.clear();
  gameObject().SetActive(false);
}

}  // namespace qm
