#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle by anchors
// (fractions of the parent, y up), a pivot, an anchored position and a size
// delta, all in canvas units. The canvas turns canvas units into screen pixels.
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // Anchors a fixed-size rectangle at one point of the parent.
  void SetAnchoredBox(Vector2 anchor, Vector2 size, Vector2 position = {}) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
  }
  // Stretches over the whole parent with margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
  }

  // The rectangle in canvas units, origin at the canvas's bottom-left, y up.
  Rect CanvasRect() const;
  // The rectangle in screen pixels, origin top-left, y down (what the backend draws).
  Rect ScreenRect() const;
  // The size in canvas units.
  Vector2 Size() const {
    Rect r = CanvasRect();
    return {r.w, r.h};
  }

  // While one lives, rectangles are worked out once each and remembered: for a
  // pass that asks for many rectangles while nothing moves (a raycast, a draw).
  class LayoutScope {
   public:
    LayoutScope();
    ~LayoutScope();
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;
  };

  // As CanvasRect, also giving the scale that the parents' scales make here.
  Rect CanvasRectAndScale(Vector2& parentScale) const;

  Canvas* GetCanvas() const;
  RectTransform* ParentRect() const;

 private:
  // Who this rectangle hangs on, looked up again only after the hierarchy changed.
  struct Links {
    uint64_t version = 0;  // of the UI tree below a canvas, else of the hierarchy
    Canvas* own = nullptr;     // a canvas on this very object
    Canvas* canvas = nullptr;  // the nearest canvas at or above
    RectTransform* parent = nullptr;
    bool parentIsCanvas = false;  // the parent rectangle is a canvas's root
  };
  // Below a canvas only changes of the UI tree can move the links; a rectangle
  // outside every canvas watches the whole hierarchy.
  const Links& Linked() const {
    if (links_.version != (links_.canvas ? Scene::UiVersion() : Scene::HierarchyVersion())) Relink();
    return links_;
  }
  void Relink() const;
  Rect ComputeRect(Vector2& parentScale) const;
  mutable Links links_;
  // The rectangle worked out in the current layout scope.
  struct Memo {
    uint64_t epoch = 0;
    Rect rect;
    Vector2 scale;
  };
  mutable Memo memo_;
  // Everything the rectangle was last worked out from (own anchors, pivot,
  // position, size, local position and scale; the parent's rectangle and scale),
  // and the answer: a rectangle is worked out again only when one of them
  // differs, so UI that stands still costs a comparison per frame, not a layout.
  // The z of position and scale play no part.
  struct Inputs {
    std::array<float, 20> f;
    bool SameAs(const Inputs& other) const;
  };
  mutable Inputs lastInputs_{};
  mutable Rect lastRect_;
  mutable bool hasLast_ = false;
};

}  // namespace eng
