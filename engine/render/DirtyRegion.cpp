#include "engine/render/DirtyRegion.h"

#include <algorithm>
#include <limits>

namespace eng {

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

namespace {
// The parts of `p` outside `h` (up to four), appended to `out`.
void Subtract(const PixelRect& p, const PixelRect& h, std::vector<PixelRect>& out) {
  PixelRect in = p.Intersection(h);
  if (in.Empty()) {
    out.push_back(p);
    return;
  }
  if (in.y > p.y) out.push_back({p.x, p.y, p.w, in.y - p.y});                                  // above
  if (in.y + in.h < p.y + p.h) out.push_back({p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h});  // below
  if (in.x > p.x) out.push_back({p.x, in.y, in.x - p.x, in.h});                                  // left
  if (in.x + in.w < p.x + p.w) out.push_back({in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h});  // right
}
}  // namespace

void DirtyRegion::Add(PixelRect r) {
  r = r.Intersection(bounds_);
  if (r.Empty()) return;
  // A rectangle the new one overlaps or meets is merged with it when the box
  // around both wastes little (an element's old and new place, cells side by
  // side); a grown box may reach others, so look again until nothing changes.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      const PixelRect& have = rects_[i];
      if (have.Contains(r)) return;
      int64_t both = r.Area() + have.Area() - r.Intersection(have).Area();
      PixelRect box = r.Union(have);
      if (r.Contains(have) || box.Area() - both <= both / 64) {
        r = box;
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  // Else only what no rectangle covers yet is added (overlapping labels rising
  // over a field do not make one box around the field).
  parts_.assign(1, r);
  for (const PixelRect& have : rects_) {
    if (!have.Intersects(r)) continue;
    cut_.clear();
    for (const PixelRect& p : parts_) Subtract(p, have, cut_);
    parts_.swap(cut_);
  }
  for (const PixelRect& p : parts_) Place(p);
  // Too many: merge the newest with the one whose union with it adds the
  // fewest pixels (a look at each rectangle), or, when that box would waste
  // more than the two hold, the pair over all that wastes least; then let the
  // result absorb what it now overlaps.
  while (rects_.size() > maxRects_) {
    auto waste = [this](size_t i, size_t j) {
      return rects_[i].Union(rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
    };
    size_t bi = rects_.size() - 1, bj = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t j = 0; j < bi; ++j)
      if (int64_t w = waste(bi, j); w < best) {
        best = w;
        bj = j;
      }
    if (best > rects_[bi].Area() + rects_[bj].Area())
      for (size_t i = 0; i < rects_.size(); ++i)
        for (size_t j = i + 1; j < rects_.size(); ++j)
          if (int64_t w = waste(i, j); w < best) {
            best = w;
            bi = i;
            bj = j;
          }
    PixelRect grown = rects_[bi].Union(rects_[bj]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(std::max(bi, bj)));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(std::min(bi, bj)));
    Absorb(grown);
  }
}

void DirtyRegion::Place(PixelRect r) {
  // Disjoint from every rectangle: joined only with those it makes one
  // rectangle with, which may then join others.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects_.size(); ++i)
      if (r.Union(rects_[i]).Area() == r.Area() + rects_[i].Area()) {
        r = r.Union(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        joined = true;
        break;
      }
  }
  rects_.push_back(r);
}

void DirtyRegion::Absorb(PixelRect r) {
  // The box takes in every rectangle it overlaps or joins without waste, until
  // nothing changes: the count only falls.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      const PixelRect& b = rects_[i];
      if (r.Intersects(b) || r.Union(b).Area() <= r.Area() + b.Area()) {
        r = r.Union(b);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(r);
}

}  // namespace eng
