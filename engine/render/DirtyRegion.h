#pragma once
// The parts of the screen a frame must draw again: a few separate rectangles,
// each covering changed places that lie together. Far-apart changes (an element
// wobbling at each end of the field, a counter in the header) stay apart, so
// the frame draws their pixels and not the whole box around them. A change that
// meets a rectangle is merged with it when the box around both wastes little
// (an element's old and new place, cells side by side); else only its part no
// rectangle covers yet is added (labels overlapping one another over the field
// do not make one box around the field). No pixel is drawn twice. Past
// `maxRects` the pair whose union wastes the fewest pixels is merged. No SDL
// here: the window's backend fills one per frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  int64_t Area() const { return Empty() ? 0 : int64_t(w) * h; }
  bool Intersects(const PixelRect& o) const;
  bool Contains(const PixelRect& o) const;
  PixelRect Intersection(const PixelRect& o) const;  // empty when they do not meet
  PixelRect Union(const PixelRect& o) const;         // the box around both
  bool operator==(const PixelRect&) const = default;
};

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
  void MergeInto(size_t keep, size_t drop);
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
