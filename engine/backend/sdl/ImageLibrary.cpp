#include "engine/backend/sdl/ImageLibrary.h"

#include <SDL2/SDL_image.h>

#include <string>

#include "engine/log/Log.h"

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
  void* so = nullptr;
  for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so", "libSDL2_image.so"})
    if ((so = SDL_LoadObject(name))) break;
  if (!so) {
    Log::Error(std::string("SDL BACKEND: SDL2_image cannot be loaded (") + SDL_GetError() +
               "): pictures not in the cache are drawn as stand-ins and screenshots cannot be written");
    return nullptr;
  }
  auto init = reinterpret_cast<int (*)(int)>(SDL_LoadFunction(so, "IMG_Init"));
  library.loadSvg_ = reinterpret_cast<LoadSvgFn>(SDL_LoadFunction(so, "IMG_LoadSizedSVG_RW"));
  library.savePng_ = reinterpret_cast<SavePngFn>(SDL_LoadFunction(so, "IMG_SavePNG"));
  if (!init || !library.loadSvg_ || !library.savePng_) {
    Log::Error("SDL BACKEND: the SDL2_image found lacks SVG or PNG support: pictures not in the cache are drawn as "
               "stand-ins and screenshots cannot be written");
    SDL_UnloadObject(so);
    return nullptr;
  }
  init(IMG_INIT_PNG);  // the library stays loaded for the rest of the run
#endif
  g_library = &library;
  Log::Trace("SDL BACKEND: loaded SDL2_image");
  return g_library;
}

bool ImageLibrary::Loaded() { return g_library != nullptr; }

SDL_Surface* ImageLibrary::LoadSizedSvg(SDL_RWops* source, int w, int h) const { return loadSvg_(source, w, h); }

bool ImageLibrary::SavePng(SDL_Surface* surface, const char* file) const { return savePng_(surface, file) == 0; }

}  // namespace eng
