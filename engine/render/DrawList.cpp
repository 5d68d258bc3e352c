/*
 * Appends drawing commands to a flat list and keeps the overlay callbacks that fill it. Each
 * drawing call adds one command whose unset fields keep their defaults, so the order of calls is
 * the order in the list. Run hands one list to the callbacks in ascending order and does not clear
 * it first.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace eng {

void DrawList::Picture(std::string resource, Rect rect, Color color, float rotation, Rect uv) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Picture;
  c.rect = rect;
  c.color = color;
  c.resource = std::move(resource);
  c.rotation = rotation;
  c.uv = uv;
  commands_.push_back(std::move(c));
}

void DrawList::FillRect(Rect rect, Color color) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::FillRect;
  c.rect = rect;
  c.color = color;
  commands_.push_back(std::move(c));
}

void DrawList::Text(std::string text, Rect rect, float fontPx, Color color, TextAlign align) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.rect = rect;
  c.color = color;
  c.resource = std::move(text);
  c.fontPx = fontPx;
  c.align = align;
  commands_.push_back(std::move(c));
}

// Nothing here checks that pushes and pops balance; the caller must pair them.
void DrawList::PushClip(Rect rect) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PushClip;
  c.rect = rect;
  commands_.push_back(std::move(c));
}

void DrawList::PopClip() {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PopClip;
  commands_.push_back(std::move(c));
}

int OverlayDrawers::Add(Drawer drawer, int order) {
  int id = nextId_++;
  Entry e{id, order, std::move(drawer)};
  // Finds the place after entries of equal order: with orders 0, 0, 5 a new 0 goes in at index 2.
  auto at = std::upper_bound(drawers_.begin(), drawers_.end(), order,
                             [](int o, const Entry& x) { return o < x.order; });
  drawers_.insert(at, std::move(e));
  return id;
}

void OverlayDrawers::Remove(int id) {
  drawers_.erase(std::remove_if(drawers_.begin(), drawers_.end(), [id](const Entry& e) { return e.id == id; }),
                 drawers_.end());
}

void OverlayDrawers::Run(DrawList& list) const {
  // A drawer may add or remove drawers while it runs: work on a copy.
  std::vector<Drawer> copy;
  copy.reserve(drawers_.size());
  // A drawer removed during the run is still called this time; one added waits for the next run.
  for (const auto& e : drawers_) copy.push_back(e.fn);
  for (const auto& fn : copy)
    if (fn) fn(list);
}

Vector2 OverlayDrawers::MeasureText(std::string_view text, float fontPx) const {
  if (measureText) return measureText(text, fontPx);
  size_t chars = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;  // count UTF-8 lead bytes
  // Five characters at 20 px give 55 by 20.
  return {0.55f * fontPx * float(chars), fontPx};
}

}  // namespace eng
