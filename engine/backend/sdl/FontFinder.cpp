/*
 * Asks fontconfig for an emoji font and a text font and returns their file paths; the browser
 * build returns two fixed paths instead. FindFonts fills a table of function pointers from the
 * shared library, builds one configuration, runs up to four matches against it and destroys it. A
 * lookup that fails leaves its path empty.
 */
#include "engine/backend/sdl/FontFinder.h"

#ifdef __EMSCRIPTEN__

namespace eng {

// The browser build packs its two fonts with the game.
FontFiles FindFonts() { return FontFiles{"/fonts/emoji.ttf", "/fonts/text.ttf"}; }

}  // namespace eng

#else

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace eng {

namespace {

// fontconfig, loaded by the first lookup (a start that knows its fonts never loads it).
struct Fontconfig {
  FcConfig* (*initLoadConfigAndFonts)() = nullptr;
  void (*configDestroy)(FcConfig*) = nullptr;
  FcPattern* (*nameParse)(const FcChar8*) = nullptr;
  FcBool (*configSubstitute)(FcConfig*, FcPattern*, FcMatchKind) = nullptr;
  void (*defaultSubstitute)(FcPattern*) = nullptr;
  FcPattern* (*fontMatch)(FcConfig*, FcPattern*, FcResult*) = nullptr;
  FcResult (*patternGetString)(const FcPattern*, const char*, int, FcChar8**) = nullptr;
  FcResult (*patternGetBool)(const FcPattern*, const char*, int, FcBool*) = nullptr;
  int (*strCmpIgnoreCase)(const FcChar8*, const FcChar8*) = nullptr;
  void (*patternDestroy)(FcPattern*) = nullptr;

  bool Load() {
    std::string why;
    SharedLibrary so = SharedLibrary::Open({"libfontconfig.so.1", "libfontconfig.so"}, &why);
    if (!so.loaded()) {
      Log::Error("SDL BACKEND: fontconfig cannot be loaded (" + why + "): no fonts are found");
      return false;
    }
    // The chain stops at the first name not found, so later pointers can still be null. FindFonts
    // gives up on false and calls none of them.
    bool all = so.Get(initLoadConfigAndFonts, "FcInitLoadConfigAndFonts") && so.Get(configDestroy, "FcConfigDestroy") &&
               so.Get(nameParse, "FcNameParse") && so.Get(configSubstitute, "FcConfigSubstitute") &&
               so.Get(defaultSubstitute, "FcDefaultSubstitute") && so.Get(fontMatch, "FcFontMatch") &&
               so.Get(patternGetString, "FcPatternGetString") && so.Get(patternGetBool, "FcPatternGetBool") &&
               so.Get(strCmpIgnoreCase, "FcStrCmpIgnoreCase") && so.Get(patternDestroy, "FcPatternDestroy");
    if (!all) Log::Error("SDL BACKEND: the fontconfig found lacks what font lookups need: no fonts are found");
    if (all) Log::Trace("SDL BACKEND: loaded fontconfig");
    return all;
  }

  // Returns the file of fontconfig's best match, or an empty string. The matcher answers with the
  // closest font it has even when that is not the one asked for, so colour and family are checked
  // on the result here.
  std::string Match(FcConfig* config, const char* pattern, bool needColour, const char* needFamily = nullptr) const {
    FcPattern* pat = nameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    // FcFontMatch expects both substitutions on the pattern first: the configuration's rules, then
    // defaults for whatever is still unset.
    configSubstitute(config, pat, FcMatchPattern);
    defaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fontMatch(config, pat, &result);
    std::string file;
    if (match) {
      FcChar8* f = nullptr;
      // The string belongs to the pattern, so it is copied before `match` is destroyed.
      if (patternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
      if (needColour) {
        FcBool colour = FcFalse;
        if (patternGetBool(match, FC_COLOR, 0, &colour) != FcResultMatch || !colour) file.clear();
      }
      if (needFamily && !file.empty()) {
        FcChar8* family = nullptr;
        bool same = false;
        // A font can carry several family names; the index runs until fontconfig reports no
        // further value, and one equal name is enough.
        for (int i = 0; patternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
          if (strCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(needFamily)) == 0) same = true;
        if (!same) file.clear();
      }
      patternDestroy(match);
    }
    patternDestroy(pat);
    if (!file.empty() && access(file.c_str(), R_OK) != 0) file.clear();
    return file;
  }
};

}  // namespace

FontFiles FindFonts() {
  FontFiles out;
  Fontconfig fc;
  if (!fc.Load()) return out;
  FcConfig* config = fc.initLoadConfigAndFonts();
  if (!config) return out;
  out.emoji = fc.Match(config, "emoji:color", true);
  if (out.emoji.empty()) out.emoji = fc.Match(config, "Noto Color Emoji", true);
  // Demanding the family turns a substitute for DejaVu Sans into an empty path, so the sans-serif
  // request decides instead; that one accepts whatever family comes back.
  out.text = fc.Match(config, "DejaVu Sans", false, "DejaVu Sans");
  if (out.text.empty()) out.text = fc.Match(config, "sans-serif", false);
  fc.configDestroy(config);
  return out;
}

}  // namespace eng

#endif
