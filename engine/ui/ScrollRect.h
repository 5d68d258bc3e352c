#pragma once
// A scroll view: its content rectangle is dragged inside the view with inertia
// and clamped to the content's extent; the content position can be tweened.
// And a row layout that places its children side by side.
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScrollRect : public Component {
 public:
  RectTransform* content = nullptr;
  bool horizontal = false;
  bool vertical = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  bool inertia = true;

  // The content's anchored position, clamped so the content covers the view.
  Vector2 ContentPosition() const { return content ? content->anchoredPosition : Vector2{}; }
  void SetContentPosition(Vector2 p);
  // How far the content can move (0 when it fits in the view).
  Vector2 ScrollRange() const;
  // Moves the content so that `target` (inside it) can be pressed: a target whose
  // centre lies outside the view comes to the view's middle, as far as the content
  // reaches; one whose centre shows stays put. Stops any inertia.
  void ScrollToShow(const RectTransform& target);

  // Pointer drag in canvas units (the UI system calls these).
  void BeginDrag(Vector2 canvasPos);
  void Drag(Vector2 canvasPos);
  void EndDrag();
  bool dragging() const { return dragging_; }
  Vector2 velocity() const { return velocity_; }

  void LateUpdate() override;

 private:
  bool dragging_ = false;
  Vector2 last_;
  Vector2 velocity_;
  double lastTime_ = 0;
};

class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 10;
  float paddingLeft = 0;
  bool childAlignCenter = true;
  // Places the active children left to right; called every frame and on demand.
  void Layout();
  void LateUpdate() override { Layout(); }

 private:
  std::vector<RectTransform*> items_;  // the active rows, as of the hierarchy version below
  uint64_t itemsVersion_ = 0;
  // What the rows were last placed from, and each row's fields version right
  // after: while none of it moved, every row still stands where it was put.
  struct Placed {
    bool valid = false;
    float spacing = 0, paddingLeft = 0, width = 0;
    bool center = false;
  };
  Placed placed_;
  std::vector<uint64_t> rowVersions_;
};

}  // namespace eng
