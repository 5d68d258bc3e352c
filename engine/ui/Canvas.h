#pragma once
// A UI layer scaled to a reference resolution: canvas units become screen pixels
// by a scale factor matched between width and height. A canvas can keep its
// content inside the screen's safe area. Canvases draw and take input by
// sortingOrder (higher on top); a disabled canvas neither draws nor takes input.
#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace eng {

class Canvas : public Component {
 public:
  // Tracked (they move every rectangle on the canvas).
  TrackedVector2 referenceResolution{tracker_, {720, 1280}};
  Tracked<float> matchWidthOrHeight{tracker_, 0.5f};  // 0: match width, 1: match height (log blend between)
  int sortingOrder = 0;
  Tracked<bool> useSafeArea{tracker_, true};
  // A further factor on top of the reference match: a layer that must fit (a
  // dialog on a small or wide screen) shrinks as a whole, text and input included.
  Tracked<float> extraScale{tracker_, 1};

  bool MarksUiTree() const override { return true; }

  // Pixels per canvas unit for the engine's screen.
  float ScaleFactor() const;
  // The canvas's own rectangle in canvas units (origin bottom-left).
  Rect RootRect() const;
  // Canvas units (origin bottom-left) to screen pixels (origin top-left).
  Rect ToScreen(Rect canvasRect) const;
  Vector2 ScreenToCanvas(Vector2 px) const;

 private:
  TrackOwner tracker_;
  // The scale factor is asked for by every rectangle below the canvas; it is
  // worked out again only when the screen or the canvas settings change.
  struct ScaleKey {
    int width, height;
    Vector2 reference;
    float match;
    float extra;
    bool operator==(const ScaleKey&) const = default;
  };
  mutable ScaleKey scaleKey_{};
  mutable float scale_ = 1;
  mutable bool hasScale_ = false;
};

}  // namespace eng
