#pragma once
// The flying astronaut: from the left target to the right one in hops of a fifth
// of the way each, with a random jitter up and down, every hop taking 1 / speed
// seconds; never below the field's top edge. Positions are canvas units from the
// canvas's bottom-left corner.
#include <functional>

#include "engine/core/Object.h"

namespace eng {
class RectTransform;
}

namespace qm {

class FieldDrawer;

class AstronautFlyer : public eng::Component {
 public:
  enum class FLYING { FLY = 0, STOP = 1, PAUSE = 2 };
  static constexpr const char* RANDOM_STREAM = "astronaut_hop";

  std::function<void()> OnReachEnd;
  eng::GameObject* astronaut = nullptr;
  eng::RectTransform* targetLeft = nullptr;
  eng::RectTransform* targetRight = nullptr;
  float speed = 0.8f;  // hops per second
  FLYING m_isFlying = FLYING::STOP;
  eng::Vector2 m_nextTargetPos;
  eng::Vector2 m_direction;
  FieldDrawer* m_fieldDrawer = nullptr;
  // The field's top edge in screen pixels (origin bottom-left); by default the field view's.
  std::function<float()> fieldTop;

  void Awake() override;
  void Update() override;

  void Launch();
  void StopFly();
  void PauseFly(bool pause);

  // The end of the next hop from `p`.
  eng::Vector2 GetNextPosition(eng::Vector2 p);
  // The lowest the flyer's centre may go: its whole picture above the field.
  float Floor() const;
  eng::Vector2 Position() const;
  void SetPosition(eng::Vector2 p);

 private:
  eng::Vector2 Centre(const eng::RectTransform* rt) const;
  float CanvasScale() const;
  eng::RectTransform* rect_ = nullptr;
};

}  // namespace qm
