#pragma once
// The drawable UI widgets: images (sprite, colour, fill amount for bars and
// radial fills, nine-slice) and texts (localised keys, alignment, wrapping and
// the rich tags <size=N>, <sprite=N> and line breaks), and a group that fades
// or locks a whole subtree. Both backends lay them out; the window one draws them.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes pointer input (blocks what is under it)
  // Colour with the alpha of every CanvasGroup above multiplied in.
  Color EffectiveColor() const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  std::string sprite;  // resource path or "emoji:..."; empty: a plain colour rectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;        // 0..1, for Filled
  bool fillClockwise = true;   // Radial360
  float sliceBorder = 0;       // canvas units on screen, for Sliced
  float sliceBorderUv = 0.25f; // the same border as a fraction of the picture
  bool preserveAspect = false;
  void SetFill(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
};

// One run of text with its size, or an inline sprite, after the rich tags are read.
struct TextRun {
  std::string text;      // empty for a sprite or a line break
  float size = 0;        // font size of this run
  int sprite = -1;       // <sprite=N>
  bool lineBreak = false;
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };
  std::string text;          // shown as it stands when `key` is empty
  std::string key;           // localisation key; the translation is shown
  float fontSize = 32;
  Align align = Align::Center;
  VAlign valign = VAlign::Middle;
  bool wrap = true;
  bool bold = false;
  // A dark edge around every letter (numbers that matter, button labels):
  // `outlineWidth` canvas units wide; none when 0 or fully transparent.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
  // Pictures that <sprite=N> stands for (N indexes this list).
  std::vector<std::string> inlineSprites;
  Text() { raycastTarget = false; }

  void SetText(std::string t) {
    text = std::move(t);
    key.clear();
  }
  void SetKey(std::string k) { key = std::move(k); }
  // What is shown: the translation of `key`, or `text`.
  std::string Resolved() const;
  // The shown text split into runs by the rich tags.
  std::vector<TextRun> Runs() const;
  // The shown text without tags (for tests and accessibility).
  std::string Plain() const;
  static std::vector<TextRun> ParseRich(const std::string& text, float baseSize);
};

// Transparency and interactivity of a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Alpha and interactivity of an object from the groups above it.
float GroupAlpha(const GameObject& o);
bool GroupInteractable(const GameObject& o);
bool GroupBlocksRaycasts(const GameObject& o);
// Whether every canvas at or above the object is enabled.
bool CanvasesEnabled(const GameObject& o);

}  // namespace eng
