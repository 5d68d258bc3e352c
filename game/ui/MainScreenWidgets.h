#pragma once
// Small helpers the main screen is built with: rectangles placed by anchors,
// pictures, texts with a soft drop shadow, and LabelMirror, which shows the
// text of a label component (coins, crystals) in a text widget.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

// Where a rectangle goes: anchors and pivot (fractions of the parent, y up),
// the pivot's offset from the anchors and the size beyond the anchors' span.
struct Place {
  eng::Vector2 anchorMin{0.5f, 0.5f};
  eng::Vector2 anchorMax{0.5f, 0.5f};
  eng::Vector2 pivot{0.5f, 0.5f};
  eng::Vector2 position;
  eng::Vector2 size;

  // A fixed-size box at one anchor point.
  static Place At(eng::Vector2 anchor, eng::Vector2 pivot, eng::Vector2 position, eng::Vector2 size) {
    return {anchor, anchor, pivot, position, size};
  }
  // The part of the parent between two anchor corners (it follows the parent's size and scale).
  static Place Span(eng::Vector2 min, eng::Vector2 max) { return {min, max, {0.5f, 0.5f}, {}, {}}; }
  static Place Fill() { return Span({0, 0}, {1, 1}); }
};

eng::RectTransform& AddRect(eng::GameObject& parent, const std::string& name, const Place& place);
eng::Image& AddImage(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& sprite,
                     bool raycastTarget = false);
// A sliced picture: its corners keep `border` canvas units, its middle stretches.
eng::Image& AddPanel(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& sprite,
                     float border, float borderUv);

struct TextStyle {
  float size = 30;
  eng::Color color{1, 1, 1, 1};
  int align = 1;   // 0 left, 1 centre, 2 right
  bool shadow = true;
  eng::Color shadowColor{0.05f, 0.12f, 0.25f, 0.55f};
  eng::Vector2 shadowOffset{0, -2.5f};
};
// A one-line text; with a shadow, a darker copy "<name>Shadow" is drawn beneath it
// and follows what the text shows (and whether it shows). With a `source` the text
// shows what the source gives (a label component's text).
eng::Text& AddText(eng::GameObject& parent, const std::string& name, const Place& place, const std::string& key,
                   const TextStyle& style = {}, std::function<std::string()> source = {});

// Copies a label's text into a text widget whenever it changes (late in the frame,
// after the labels refreshed), and the shown text into its shadow copy.
class LabelMirror : public eng::Component {
 public:
  std::function<std::string()> source;  // empty: only the shadow follows the text
  eng::Text* target = nullptr;
  eng::Text* shadow = nullptr;
  void LateUpdate() override;
  void Sync();
};

}  // namespace qm
