/*
 * Advances an angle by speed times frame time and shows it as rotation about z, or as a
 * cosine-scaled height or width for x and y.
 */
#include "game/ui/RotateObject.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace qm {

void RotateObject::Start() {
  switch (axe) {
    case eAxis::X: m_aroundAxe = {1, 0, 0}; break;
    case eAxis::Y: m_aroundAxe = {0, 1, 0}; break;
    default: m_aroundAxe = {0, 0, 1}; break;
  }
  baseScale_ = gameObject().transform.localScale;
}

void RotateObject::Update() {
  float step = speed * static_cast<float>(engine().time.DeltaTime());
  angle_ = std::fmod(angle_ + step, 360.0f);
  auto& t = gameObject().transform;
  if (m_aroundAxe.z != 0) {
    t.localRotation = std::fmod(t.localRotation + step, 360.0f);
    return;
  }
  // At 60 degrees c is 0.5, halving the starting scale; past 90 it turns negative and mirrors the
  // picture.
  float c = std::cos(angle_ * 3.14159265358979f / 180.0f);
  if (m_aroundAxe.x != 0) t.localScale.SetY(baseScale_.y * c);
  else t.localScale.SetX(baseScale_.x * c);
}

}  // namespace qm
