#include "engine/render/DirtyRegion.h"

#include <algorithm>
#include <limits>

namespace eng {

bool PixelRect::Intersects(const PixelRect& o) const { return !Intersection(o).Empty(); }

bool PixelRect::Contains(const PixelRect& o) const {
  return !Empty() && !o.Empty() && o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
}

PixelRect PixelRect::Intersection(const PixelRect& o) const {
  if (Empty() || o.Empty()) return {};
  int l = std::max(x, o.x), t = std::max(y, o.y);
  int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

PixelRect PixelRect::Union(const PixelRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  int l = std::min(x, o.x), t = std::min(y, o.y);
  int r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
  return {l, t, r - l, b - t};
}

DirtyRegion::DirtyRegion(PixelRect bounds, size_t maxRects) : bounds_(bounds), maxRects_(std::max<size_t>(1, maxRects)) {}

void DirtyRegion::Reset(PixelRect bounds) {
  bounds_ = bounds;
  rects_.clear();
}

int64_t DirtyRegion::Area() const {
  int64_t a = 0;
  for (const PixelRect& r : rects_) a += r.Area();
  return a;
}

void DirtyRegion::MergeInto(size_t keep, size_t drop) {
  rects_[keep] = rects_[keep].Union(rects_[drop]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(drop));
}

void DirtyRegion::Add(PixelRect r) {
  r = r.Intersection(bounds_);
  if (r.Empty()) return;
  for (const PixelRect& have : rects_)
    if (have.Contains(r)) return;
  rects_.push_back(r);
  // The new rectangle (and whatever a merge makes of it) absorbs every rectangle
  // it overlaps or that joins it without waste; a grown rectangle may reach
  // others, so look again until nothing changes.
  size_t at = rects_.size() - 1;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (i == at) continue;
      const PixelRect& a = rects_[at];
      const PixelRect& b = rects_[i];
      if (a.Intersects(b) || a.Union(b).Area() <= a.Area() + b.Area()) {
        MergeInto(at, i);
        if (i < at) --at;
        merged = true;
        break;
      }
    }
  }
  // Too many: merge the pair whose union adds the fewest pixels, then let the
  // result absorb what it now overlaps.
  while (rects_.size() > maxRects_) {
    size_t bi = 0, bj = 1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j) {
        int64_t waste = rects_[i].Union(rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
        if (waste < best) {
          best = waste;
          bi = i;
          bj = j;
        }
      }
    MergeInto(bi, bj);
    PixelRect grown = rects_[bi];
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
    Add(grown);
  }
}

}  // namespace eng
