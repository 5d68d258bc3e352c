#pragma once
// Turns its object at a steady speed about one axis (spinners, rays behind a
// prize). The view looks along z, so a turn about z is the picture's rotation;
// a turn about x or y is seen edge-on, as the picture's height or width
// narrowing and widening (the cosine of the angle) around the scale it had.
#include "engine/core/Object.h"

namespace qm {

class RotateObject : public eng::Component {
 public:
  enum class eAxis : int32_t { X = 0, Y = 1, Z = 2 };

  float speed = 90;  // degrees per second (designer-set)
  eAxis axe = eAxis::Z;
  eng::Vector3 m_aroundAxe{0, 0, 1};

  void Start() override;
  void Update() override;

  // Degrees turned so far about the axis.
  float Angle() const { return angle_; }

 private:
  float angle_ = 0;
  eng::Vector3 baseScale_{1, 1, 1};
};

}  // namespace qm
