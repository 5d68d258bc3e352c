#pragma once
// The parts of the screen a frame must draw again: a few separate rectangles,
// each covering changed places that lie together. Far-apart changes (an element
// wobbling at each end of the field, a counter in the header) stay apart, so
// the frame draws their pixels and not the whole box around them. A change that
// meets a rectangle is merged with it when the box around both wastes little
// (an element's old and new place, cells side by side); else only its part no
// rectangle covers yet is added (labels overlapping one another over the field
// do not make one box around the field). No pixel is drawn twice. Past
// `maxRects` the newest is merged with the one whose union with it wastes the
// fewest pixels (or, when that wastes much, the pair over all wasting least). No SDL
// here: the window's backend fills one per frame. A change mostly costs a look
// at each rectangle (hundreds are added in a frame of rising labels).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  int64_t Area() const { return Empty() ? 0 : int64_t(w) * h; }
  bool Intersects(const PixelRect& o) const {
    return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  bool Contains(const PixelRect& o) const {
    return !Empty() && !o.Empty() && o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
  }
  PixelRect Intersection(const PixelRect& o) const;  // empty when they do not meet
  PixelRect Union(const PixelRect& o) const;         // the box around both
  bool operator==(const PixelRect&) const = default;
};

inline PixelRect PixelRect::Intersection(const PixelRect& o) const {
  if (!Intersects(o)) return {};
  int l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
  int r = x + w < o.x + o.w ? x + w : o.x + o.w, b = y + h < o.y + o.h ? y + h : o.y + o.h;
  return {l, t, r - l, b - t};
}

inline PixelRect PixelRect::Union(const PixelRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  int l = x < o.x ? x : o.x, t = y < o.y ? y : o.y;
  int r = x + w > o.x + o.w ? x + w : o.x + o.w, b = y + h > o.y + o.h ? y + h : o.y + o.h;
  return {l, t, r - l, b - t};
}

class DirtyRegion {
 public:
  static constexpr size_t kDefaultMaxRects = 32;

  // Changes are kept inside `bounds` (the screen).
  explicit DirtyRegion(PixelRect bounds = {}, size_t maxRects = kDefaultMaxRects);

  void Reset(PixelRect bounds);
  // Adds a changed place; parts outside the bounds and empty rectangles are ignored.
  void Add(PixelRect r);

  // Pairwise disjoint rectangles covering every pixel added.
  const std::vector<PixelRect>& rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  int64_t Area() const;

 private:
  // Adds a rectangle that overlaps none, joining those it makes one rectangle with.
  void Place(PixelRect r);
  // Adds a rectangle that swallows every one it overlaps or joins without waste.
  void Absorb(PixelRect r);

  PixelRect bounds_;
  size_t maxRects_;
  std::vector<PixelRect> rects_;
  std::vector<PixelRect> parts_, cut_;  // reused while adding
};

}  // namespace eng
