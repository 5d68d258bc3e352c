/*
 * Fills one table of SDL2_ttf function pointers and starts the library, at most once a run. The
 * pointers come straight from the linked functions in the browser and from lookups by name
 * elsewhere; g_library is set only once TTF_Init has succeeded too. Get takes no lock, so first
 * calls from two threads must not overlap.
 */
#include "engine/backend/sdl/FontLibrary.h"

#include "engine/log/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace eng {

namespace {
bool g_tried = false;
FontLibrary* g_library = nullptr;
std::string g_files;
}  // namespace

FontLibrary* FontLibrary::Get() {
  if (g_tried) return g_library;
  // Set before the work starts, so each early return below is final: later calls get the null
  // g_library without trying again.
  g_tried = true;
  static FontLibrary library;
  int (*init)() = nullptr;
#ifdef __EMSCRIPTEN__
  init = &TTF_Init;
  library.OpenFont = &TTF_OpenFont;
  library.OpenFontDPI = &TTF_OpenFontDPI;
  library.SetFontSizeDPI = &TTF_SetFontSizeDPI;
  library.CloseFont = &TTF_CloseFont;
  library.GlyphIsProvided32 = &TTF_GlyphIsProvided32;
  library.RenderUTF8_Blended = &TTF_RenderUTF8_Blended;
  library.SizeUTF8 = &TTF_SizeUTF8;
  library.Quit = &TTF_Quit;
#else
  std::string why;
  SharedLibrary so = SharedLibrary::Open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf-2.0.so", "libSDL2_ttf.so"}, &why);
  if (!so.loaded()) {
    Log::Error("SDL BACKEND: SDL2_ttf cannot be loaded (" + why + "): no text, elements as discs");
    return nullptr;
  }
  bool all = so.Get(init, "TTF_Init") && so.Get(library.OpenFont, "TTF_OpenFont") && so.Get(library.OpenFontDPI, "TTF_OpenFontDPI") &&
             so.Get(library.SetFontSizeDPI, "TTF_SetFontSizeDPI") && so.Get(library.CloseFont, "TTF_CloseFont") &&
             so.Get(library.GlyphIsProvided32, "TTF_GlyphIsProvided32") &&
             so.Get(library.RenderUTF8_Blended, "TTF_RenderUTF8_Blended") && so.Get(library.SizeUTF8, "TTF_SizeUTF8") &&
             so.Get(library.Quit, "TTF_Quit");
  if (!all) {
    Log::Error("SDL BACKEND: the SDL2_ttf found is too old (it lacks sizes per DPI): no text, elements as discs");
    return nullptr;
  }
#endif
  // TTF_Init returns 0 on success.
  if (init() != 0) {
    Log::Error(std::string("SDL BACKEND: no font rendering (") + SDL_GetError() + "): no text, elements as discs");
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // Looked up after the load, when the libraries it brought in are present too. Names without a
  // path are skipped and the rest joined one a line, the form KnownFonts::SetRasteriser splits.
  for (const char* name : {"libSDL2_ttf-2.0.so.0", "libfreetype.so.6", "libharfbuzz.so.0"}) {
    std::string path = SharedLibrary::LoadedPath(name);
    if (!path.empty()) g_files += (g_files.empty() ? "" : "\n") + path;
  }
#endif
  g_library = &library;
  Log::Trace("SDL BACKEND: loaded SDL2_ttf");
  return g_library;
}

bool FontLibrary::Loaded() { return g_library != nullptr; }

std::string FontLibrary::Files() { return g_files; }

}  // namespace eng
