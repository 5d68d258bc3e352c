#pragma once
// SDL2_ttf (and FreeType, HarfBuzz and what they bring), loaded when a text or an
// emoji must really be drawn with a font: a start whose texts and emoji are all
// in the picture cache never loads it. The browser build links it in and calls
// it directly.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

namespace eng {

class FontLibrary {
 public:
  // The library, loaded and started on the first call; nullptr when it cannot be
  // (said once in the error log; every later call returns nullptr at once).
  static FontLibrary* Get();
  // Whether it has been loaded in this run (tests and benchmarks look).
  static bool Loaded();
  // What names the font rasteriser in the picture cache: the files of the
  // loaded libraries that turn a font into pixels (empty before Get, or in the
  // browser).
  static std::string Files();

  TTF_Font* (*OpenFont)(const char* file, int px) = nullptr;
  TTF_Font* (*OpenFontDPI)(const char* file, int px, unsigned hdpi, unsigned vdpi) = nullptr;
  int (*SetFontSizeDPI)(TTF_Font*, int px, unsigned hdpi, unsigned vdpi) = nullptr;
  void (*CloseFont)(TTF_Font*) = nullptr;
  int (*GlyphIsProvided32)(TTF_Font*, Uint32 ch) = nullptr;
  SDL_Surface* (*RenderUTF8_Blended)(TTF_Font*, const char* text, SDL_Color fg) = nullptr;
  int (*SizeUTF8)(TTF_Font*, const char* text, int* w, int* h) = nullptr;
  void (*Quit)() = nullptr;
};

}  // namespace eng
