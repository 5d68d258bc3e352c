#include "engine/backend/sdl/FontFinder.h"

#ifdef __EMSCRIPTEN__

namespace eng {

// The browser build packs its two fonts with the game.
FontFiles FindFonts() { return FontFiles{"/fonts/emoji.ttf", "/fonts/text.ttf"}; }

}  // namespace eng

#else

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace eng {

namespace {

std::string Match(FcConfig* config, const char* pattern, bool needColour, const char* needFamily = nullptr) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
    if (needColour) {
      FcBool colour = FcFalse;
      if (FcPatternGetBool(match, FC_COLOR, 0, &colour) != FcResultMatch || !colour) file.clear();
    }
    if (needFamily && !file.empty()) {
      FcChar8* family = nullptr;
      bool same = false;
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(needFamily)) == 0) same = true;
      if (!same) file.clear();
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  if (!file.empty() && access(file.c_str(), R_OK) != 0) file.clear();
  return file;
}

}  // namespace

FontFiles FindFonts() {
  FontFiles out;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  out.emoji = Match(config, "emoji:color", true);
  if (out.emoji.empty()) out.emoji = Match(config, "Noto Color Emoji", true);
  out.text = Match(config, "DejaVu Sans", false, "DejaVu Sans");
  if (out.text.empty()) out.text = Match(config, "sans-serif", false);
  FcConfigDestroy(config);
  return out;
}

}  // namespace eng

#endif
