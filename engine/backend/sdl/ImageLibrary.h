#pragma once
// SDL2_image, loaded when the window first needs it: to rasterise an SVG the
// picture cache does not hold, or to write a screenshot. A start on a warm
// picture cache never loads it (nor the PNG, JPEG, TIFF and WebP libraries it
// pulls in). The browser build links it in and calls it directly.
#include <SDL2/SDL.h>

namespace eng {

class ImageLibrary {
 public:
  // The library, loaded and started on the first call; nullptr when it cannot be
  // (said once in the error log; every later call returns nullptr at once).
  static ImageLibrary* Get();
  // Whether it has been loaded in this run (tests and benchmarks look).
  static bool Loaded();

  // An SVG rasterised at w x h pixels, or nullptr (the reason in SDL_GetError).
  SDL_Surface* LoadSizedSvg(SDL_RWops* source, int w, int h) const;
  // Writes `surface` as a PNG file; false with the reason in SDL_GetError.
  bool SavePng(SDL_Surface* surface, const char* file) const;

 private:
  using LoadSvgFn = SDL_Surface* (*)(SDL_RWops*, int, int);
  using SavePngFn = int (*)(SDL_Surface*, const char*);
  LoadSvgFn loadSvg_ = nullptr;
  SavePngFn savePng_ = nullptr;
};

}  // namespace eng
