#pragma once
// Finds the font files the window draws with through fontconfig (loaded by the
// first lookup): a colour emoji font for the elements and a sans font for text.
// An empty path means the font is missing (the window then draws the fallback
// discs and no text).
#include <string>

namespace eng {

struct FontFiles {
  std::string emoji;  // a colour emoji font
  std::string text;   // a sans font for labels and the UI
};

// Asks fontconfig for "emoji:color" (then the family "Noto Color Emoji") and for
// "DejaVu Sans" (then "sans-serif"). A match that is not a colour font does not
// count as an emoji font; a file that cannot be read does not count at all.
FontFiles FindFonts();

}  // namespace eng
