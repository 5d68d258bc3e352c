#pragma once
// What is drawn over the world (the UI layer and effects): a flat list of
// screen-space commands filled every frame by the registered overlay drawers,
// so that widgets never see the renderer. A backend with a window draws the
// list after the world, in order; the headless one never asks for it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

struct DrawCommand {
  enum class Kind { Picture, FillRect, Text, PushClip, PopClip };
  Kind kind = Kind::FillRect;
  Rect rect;                  // screen pixels, origin top-left, y down
  Color color{1, 1, 1, 1};    // multiplies the picture or text colour
  std::string resource;       // Picture: resource path or "emoji:..."; Text: the text
  Rect uv{0, 0, 1, 1};        // Picture: the part of the picture shown (0..1, y down)
  float rotation = 0;         // degrees counter-clockwise about the rect's centre
  float fontPx = 0;           // Text: the line height in pixels
  TextAlign align = TextAlign::Center;
  bool operator==(const DrawCommand&) const = default;
};

class DrawList {
 public:
  void Picture(std::string resource, Rect rect, Color color = {}, float rotation = 0, Rect uv = {0, 0, 1, 1});
  void FillRect(Rect rect, Color color);
  // One line of text, vertically centred in `rect`.
  void Text(std::string text, Rect rect, float fontPx, Color color = {}, TextAlign align = TextAlign::Center);
  // Limits the commands up to the matching PopClip to `rect` (nested clips intersect).
  void PushClip(Rect rect);
  void PopClip();

  void Clear() { commands_.clear(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }

 private:
  std::vector<DrawCommand> commands_;
};

// The drawers that fill the overlay list, run in ascending `order` (then in the
// order they were added) every frame a window draws.
class OverlayDrawers {
 public:
  using Drawer = std::function<void(DrawList&)>;
  using Measure = std::function<Vector2(std::string_view text, float fontPx)>;

  // Returns an id for Remove.
  int Add(Drawer drawer, int order = 0);
  void Remove(int id);
  void Run(DrawList& list) const;
  size_t size() const { return drawers_.size(); }

  // Size in pixels of one line of text; set by a backend with fonts. Without one
  // the width is estimated from the number of characters.
  Vector2 MeasureText(std::string_view text, float fontPx) const;
  Measure measureText;

 private:
  struct Entry {
    int id;
    int order;
    Drawer fn;
  };
  std::vector<Entry> drawers_;
  int nextId_ = 1;
};

}  // namespace eng
