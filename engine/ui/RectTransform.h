#pragma once
// The rectangle of a UI object, placed inside its parent's rectangle by anchors
// (fractions of the parent, y up), a pivot, an anchored position and a size
// delta, all in canvas units. The canvas turns canvas units into screen pixels.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
 public:
  // Tracked: a rectangle is worked out again only after one of these (or what
  // it hangs on) changed.
  TrackedVector2 anchorMin{tracker_, {0.5f, 0.5f}};
  TrackedVector2 anchorMax{tracker_, {0.5f, 0.5f}};
  TrackedVector2 pivot{tracker_, {0.5f, 0.5f}};
  TrackedVector2 anchoredPosition{tracker_, {}};
  TrackedVector2 sizeDelta{tracker_, {100, 100}};

  // Anchors a fixed-size rectangle at one point of the parent.
  void SetAnchoredBox(Vector2 anchor, Vector2 size, Vector2 position = {}) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
  }
  // Stretches over the whole parent with margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    anchorMin = Vector2{0, 0};
    anchorMax = Vector2{1, 1};
    pivot = Vector2{0.5f, 0.5f};
    anchoredPosition = Vector2{(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = Vector2{-(left + right), -(bottom + top)};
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

  // While one lives, rectangles are worked out once each and remembered, even
  // if something moves meanwhile: for a pass that asks for many rectangles and
  // must see them as they stood when it began (a raycast, a draw).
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

  // Works every rectangle out from scratch, ignoring what is remembered (for
  // checking the remembered answers), with the scale as CanvasRectAndScale
  // gives it. The answer is not remembered either.
  Rect FreshCanvasRect(Vector2* parentScale = nullptr) const;

  // Moves with every change of this rectangle's own five fields.
  uint64_t FieldsVersion() const { return tracker_.Version(); }

 private:
  TrackOwner tracker_;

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
  bool LinksCurrent() const {
    return links_.version == (links_.canvas ? Scene::UiVersion() : Scene::HierarchyVersion());
  }
  const Links& Linked() const {
    if (!LinksCurrent()) Relink();
    return links_;
  }
  void Relink() const;
  mutable Links links_;

  // A worked-out rectangle: its canvas rectangle, the scale its parents make
  // here, the scale its children inherit, and a number that moves (unique in
  // the process) whenever one of them changed.
  struct Result {
    Rect rect;
    Vector2 scale{1, 1};
    Vector2 childScale{1, 1};
    uint64_t version = 0;
  };
  const Result& Resolve() const;
  const Result& ResolveAt(uint64_t epoch) const;
  void Validate(uint64_t epoch) const;
  // The rectangle that a rectangle without a parent rectangle is placed in.
  Rect RootArea() const;

  // The remembered answer, valid while the layout epoch is `epoch`; after the
  // epoch moved it still holds if its own fields and its parent's answer stayed.
  struct Cache {
    uint64_t epoch = 0;
    uint64_t own = 0;          // own and transform versions when worked out
    uint64_t parent = 0;       // the parent's result version when worked out
    bool valid = false;
  };
  mutable Cache cache_;
  mutable Result result_;
  // The answer frozen for the current layout scope.
  struct Memo {
    uint64_t scope = 0;
    uint64_t epoch = 0;  // the layout epoch it was frozen at
    Result result;
  };
  mutable Memo memo_;
};

}  // namespace eng
