/*
 * Moves an object from the left target to the right one in jittered hops. Launch places it at the
 * start and picks the first hop; Update advances it, picks a new hop when the current target's x
 * is passed, and reports through OnReachEnd once past the right target. SetPosition pins the
 * anchors to the bottom-left corner, so that positions, target centres and Floor() can be compared
 * directly.
 */
#include "game/features/AstronautFlyer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/MyRandom.h"
#include "game/field/FieldDrawer.h"

namespace qm {

void AstronautFlyer::Awake() {
  if (astronaut) astronaut->SetActive(false);
  rect_ = gameObject().GetComponent<eng::RectTransform>();
  if (!m_fieldDrawer)
    if (auto* r = GlobalDataManager::Of(engine())) m_fieldDrawer = r->FieldDrawer();
  // The drawer is read at call time, so one assigned later still counts; without one the edge is
  // at 0.
  if (!fieldTop) fieldTop = [this] { return m_fieldDrawer ? m_fieldDrawer->GetUpperBoundScreenPosition() : 0.0f; };
}

float AstronautFlyer::CanvasScale() const {
  eng::Canvas* c = rect_ ? rect_->GetCanvas() : nullptr;
  const float s = c ? c->ScaleFactor() : 1.0f;
  return s > 0 ? s : 1.0f;
}

eng::Vector2 AstronautFlyer::Centre(const eng::RectTransform* rt) const {
  if (!rt) return {};
  const eng::Rect r = rt->CanvasRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

eng::Vector2 AstronautFlyer::Position() const { return rect_ ? rect_->anchoredPosition : eng::Vector2{}; }

void AstronautFlyer::SetPosition(eng::Vector2 p) {
  if (!rect_) return;
  rect_->anchorMin = rect_->anchorMax = {0, 0};
  rect_->anchoredPosition = p;
}

// Field edge at 900 px, scale 1.5, height 132, pivot 0.5: 600 + 66 = 666 units.
float AstronautFlyer::Floor() const {
  const float half = rect_ ? rect_->sizeDelta.y * rect_->pivot.y : 0.0f;
  return (fieldTop ? fieldTop() : 0.0f) / CanvasScale() + half;
}

eng::Vector2 AstronautFlyer::GetNextPosition(eng::Vector2 p) {
  const eng::Vector2 left = Centre(targetLeft), right = Centre(targetRight);
  eng::Vector2 d{right.x - left.x, right.y - left.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Targets that coincide give a zero direction instead of a division by zero.
  d = len > 1e-5f ? eng::Vector2{d.x / len, d.y / len} : eng::Vector2{0, 0};
  const float step = len * 0.2f;
  // A point on the unit sphere; its x and y make the jitter.
  const float z = MyRandom::GetRandom(RANDOM_STREAM, -1.0f, 1.0f);
  const float phi = MyRandom::GetRandom(RANDOM_STREAM, 0.0f, 6.2831853f);
  // The radius of the sphere's slice at height z; max() keeps rounding from producing the root of
  // a negative number.
  const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
  const float ux = ring * std::cos(phi), uy = ring * std::sin(phi);
  const float h = static_cast<float>(engine().screen.height);
  const float s = CanvasScale();
  const float x = p.x + d.x * step + ux * h * 0.1f;
  // Height is measured from the left target, not from p, so jitter does not build up from hop to
  // hop. Dividing by the scale turns pixels into canvas units: a 1500 px screen at scale 1.5
  // jitters by at most 100 units.
  const float y = left.y + d.y * step + uy * h * 0.1f / s;
  return {x, std::max(y, Floor())};
}

void AstronautFlyer::Launch() {
  const eng::Vector2 start = Centre(targetLeft);
  SetPosition({start.x, std::max(start.y, Floor())});
  m_nextTargetPos = GetNextPosition(Position());
  // The whole hop, not a unit vector: at speed 0.8 a hop lasts about 1.25 s, long or short.
  m_direction = {m_nextTargetPos.x - Position().x, m_nextTargetPos.y - Position().y};
  if (astronaut) astronaut->SetActive(true);
  m_isFlying = FLYING::FLY;
}

void AstronautFlyer::Update() {
  if (m_isFlying != FLYING::FLY) return;
  const float dt = static_cast<float>(engine().time.DeltaTime());
  eng::Vector2 p = Position();
  p = {p.x + m_direction.x * dt * speed, p.y + m_direction.y * dt * speed};
  p.y = std::max(p.y, Floor());
  SetPosition(p);
  if (p.x > m_nextTargetPos.x) {
    m_nextTargetPos = GetNextPosition(p);
    m_direction = {m_nextTargetPos.x - p.x, m_nextTargetPos.y - p.y};
  }
  if (p.x > Centre(targetRight).x) {
    // State and visibility are settled before the callback, so a handler may call Launch() again
    // without being overridden.
    m_isFlying = FLYING::STOP;
    if (astronaut) astronaut->SetActive(false);
    if (OnReachEnd) OnReachEnd();
  }
}

// Goes back to the start, so a later PauseFly(false) sets off from the left again, with the old
// hop's direction.
void AstronautFlyer::StopFly() {
  m_isFlying = FLYING::STOP;
  const eng::Vector2 start = Centre(targetLeft);
  SetPosition({start.x, std::max(start.y, Floor())});
  if (astronaut) astronaut->SetActive(false);
}

void AstronautFlyer::PauseFly(bool pause) {
  m_isFlying = pause ? FLYING::PAUSE : FLYING::FLY;
  if (astronaut) astronaut->SetActive(!pause);
}

}  // namespace qm
