/*
 * Fetches the two SDL2_image functions the window needs, for rasterising SVG and writing PNG, and
 * wraps them as methods. Get does the loading once and remembers the outcome, good or bad. The
 * wrappers call their pointers unchecked, so they may be used only on the object Get returned.
 */
#include "engine/backend/sdl/ImageLibrary.h"

#include <SDL2/SDL_image.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace eng {

namespace {
bool g_tried = false;
ImageLibrary* g_library = nullptr;
}  // namespace

ImageLibrary* ImageLibrary::Get() {
  if (g_tried) return g_library;
  g_tried = true;
  static ImageLibrary library;
#ifdef __EMSCRIPTEN__
  library.loadSvg_ = &IMG_LoadSizedSVG_RW;
  library.savePng_ = &IMG_SavePNG;
  IMG_Init(IMG_INIT_PNG);
#else
  std::string why;
  SharedLibrary so = SharedLibrary::Open({"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so", "libSDL2_image.so"}, &why);
  if (!so.loaded()) {
    Log::Error("SDL BACKEND: SDL2_image cannot be loaded (" + why +
               "): pictures not in the cache are drawn as stand-ins and screenshots cannot be written");
    return nullptr;
  }
  int (*init)(int) = nullptr;
  // A failure here can leave one pointer filled; g_library stays null, so no caller receives the
  // half-filled object.
  if (!so.Get(init, "IMG_Init") || !so.Get(library.loadSvg_, "IMG_LoadSizedSVG_RW") ||
      !so.Get(library.savePng_, "IMG_SavePNG")) {
    Log::Error("SDL BACKEND: the SDL2_image found lacks SVG or PNG support: pictures not in the cache are drawn as "
               "stand-ins and screenshots cannot be written");
    return nullptr;
  }
  init(IMG_INIT_PNG);  // the library stays loaded for the rest of the run
#endif
  g_library = &library;
  Log::Trace("SDL BACKEND: loaded SDL2_image");
  return g_library;
}

bool ImageLibrary::Loaded() { return g_library != nullptr; }

// SDL_image does not close `source` here; it remains the caller's to close.
SDL_Surface* ImageLibrary::LoadSizedSvg(SDL_RWops* source, int w, int h) const { return loadSvg_(source, w, h); }

// IMG_SavePNG returns 0 on success, hence the comparison.
bool ImageLibrary::SavePng(SDL_Surface* surface, const char* file) const { return savePng_(surface, file) == 0; }

}  // namespace eng
