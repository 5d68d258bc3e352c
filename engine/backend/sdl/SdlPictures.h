#pragma once
// The window's pictures as textures, made at the size they are drawn:
//  - SVG files (resource "sprites/tiles/ground" -> <assets>/sprites/tiles/ground.svg)
//    rasterised at the drawn pixel size;
//  - colour emoji ("emoji:1f30d", sequences "emoji:1f468-200d-1f680") rendered once
//    per glyph with the colour emoji font and scaled down with an area filter;
//    like the SVGs they are kept in the disk cache at each drawn size, so a start
//    on a warm cache never opens the emoji font;
//  - one-line texts in the sans font, kept in the disk cache too (with their
//    measured sizes), under the text, its size, the font file and the font
//    library's files: a start on a warm cache loads no font library at all;
//  - the white disc of the fallback drawing.
// A picture drawn at a new size is first shown from its nearest texture and made
// at the exact size once the size has held for a frame (tweens do not rasterise
// every step). Textures not used for a while are dropped.
#include <SDL2/SDL.h>

// A font of SDL2_ttf (loaded when needed: see FontLibrary).
typedef struct _TTF_Font TTF_Font;

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/FontFinder.h"
#include "engine/backend/sdl/KnownFonts.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/core/Math.h"

namespace eng {

class SdlPictures {
 public:
  SdlPictures(SDL_Renderer* renderer, std::filesystem::path assetRoot);
  ~SdlPictures();
  SdlPictures(const SdlPictures&) = delete;
  SdlPictures& operator=(const SdlPictures&) = delete;

  // Where the fonts are; may still be being looked up (waited for on first use).
  // The answer of a lookup is remembered in `known` for the next start.
  void SetFonts(std::shared_future<FontFiles> fonts, std::shared_ptr<KnownFonts> known = nullptr,
                bool lookedUp = false);
  // Made pictures and texts are kept in (and read back from) this cache; none by default.
  void SetDiskCache(std::unique_ptr<PictureCache> cache) { cache_ = std::move(cache); }

  struct Drawn {
    SDL_Texture* texture = nullptr;
    // The part of the box (w x h) the picture covers: emoji keep their own shape.
    float fitW = 1, fitH = 1;
    bool exact = false;  // the texture has exactly the drawn size
  };
  // The texture to draw `resource` into a w x h pixel box; false when the picture
  // cannot be shown (missing file, no emoji font, a glyph the font lacks).
  bool Picture(std::string_view resource, int w, int h, Drawn& out);
  // Writes the picture drawn at exactly w x h into `target` (a texture of that
  // size) straight from the disk cache, when it is there and fully opaque and no
  // texture of it at that size is held; false otherwise. Saves making a texture
  // (and its memory) for a picture only ever drawn into another one.
  bool PictureInto(std::string_view resource, int w, int h, SDL_Texture* target);
  // A white disc of `diameter` pixels with a soft edge.
  SDL_Texture* Disc(int diameter);
  // A white one-line text at `px` pixels; nullptr when there is no text font.
  SDL_Texture* Text(std::string_view text, int px, int& w, int& h);
  Vector2 MeasureText(std::string_view text, float px);
  // Keeps the text sizes measured in this run in the disk cache (also done now and then, and at the end).
  void SaveTextSizes();

  bool HasEmojiFont();
  bool HasTextFont();

  // Whether every pixel of the texture is fully opaque (it is then drawn without
  // blending, which the software renderer does several times faster).
  bool IsOpaque(SDL_Texture* t) const { return opaque_.count(t) != 0; }

  // Frame bracket: counts use and drops textures not used for a while.
  void BeginFrame();
  void EndFrame();
  // True when this frame showed a picture from a texture of another size; the
  // next frame then draws again with the exact texture.
  bool UsedStandIns() const { return standIns_ > 0; }
  // Drops every texture (the renderer lost them) or the least used (low memory).
  void Clear();
  void Trim();

  struct Stats {
    size_t textures = 0;
    size_t bytes = 0;
    long made = 0;        // textures made so far
    long rasterised = 0;  // SVGs rasterised (not read from the disk cache)
    long glyphs = 0;      // emoji glyphs drawn with the font (not read from the disk cache)
    long texts = 0;       // texts drawn with the font (not read from the disk cache)
    long measured = 0;    // texts measured with the font (not known from the disk cache)
    long into = 0;        // pictures written straight into another texture (PictureInto)
  };
  Stats stats() const;

 private:
  struct Sized {
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    size_t bytes = 0;
  };
  struct Entry {
    enum Kind { Svg, Emoji, Missing } kind = Missing;
    std::string svg;                // file contents
    uint64_t sourceHash = 0;        // names its made pictures in the disk cache
    std::vector<uint32_t> emoji;    // the emoji's code points
    SDL_Surface* native = nullptr;  // emoji glyph, ARGB8888, drawn when a size is not in the disk cache
    int nativeW = 0, nativeH = 0;   // the glyph's size (known from the disk cache without drawing it)
    std::vector<Sized> sizes;
    std::vector<std::pair<int, int>> askedLast, askedNow;  // sizes asked in the last and this frame
    std::vector<std::pair<int, int>> notCached;            // sizes the disk cache was found not to hold
    uint64_t askedFrame = 0;
  };
  Entry& Lookup(std::string_view resource);
  void LoadEntry(const std::string& resource, Entry& e);
  // `cachedOnly`: only from the disk cache (nullptr when it is not there).
  SDL_Texture* Make(Entry& e, int w, int h, int& tw, int& th, bool cachedOnly = false);
  // Draws an emoji's glyph with the emoji font; false (and the entry missing) when it cannot.
  bool DrawGlyph(Entry& e);
  // What names the emoji font's glyphs in the disk cache: its file, size and time.
  const std::string& EmojiFontId();
  TTF_Font* Font(bool emoji, int px);
  void EnsureFonts();
  // What names a text's pixels and size in the disk cache besides the text and
  // its size: the text font's file and the font library's files ("" when texts
  // cannot be cached).
  const std::string& TextFontId();
  uint64_t TextKey(const char* what, int px, std::string_view text);
  void Drop(Sized& s);

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  std::shared_future<FontFiles> fontsFuture_;
  std::shared_ptr<KnownFonts> known_;
  bool lookedUp_ = false;
  bool fontsReady_ = false;
  FontFiles fonts_;
  bool emojiMissingLogged_ = false;
  TTF_Font* emojiFont_ = nullptr;
  bool emojiFontTried_ = false;
  std::string emojiFontId_;
  TTF_Font* textFont_ = nullptr;
  int textFontPx_ = 0;
  std::string textFontId_;
  bool textFontIdMade_ = false;
  // Text sizes from the disk cache and those measured since (saved when `sizesAdded_`).
  std::unordered_map<uint64_t, std::pair<int, int>> knownSizes_;
  bool sizesRead_ = false;
  size_t sizesAdded_ = 0;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, TextEntry> texts_;
  std::map<int, SDL_Texture*> discs_;
  std::unordered_map<std::string, Vector2> measured_;
  uint64_t frame_ = 1;
  int standIns_ = 0;
  double makeMsThisFrame_ = 0;
  size_t bytes_ = 0;
  long made_ = 0;
  long rasterised_ = 0;
  long glyphs_ = 0;
  long textsDrawn_ = 0;
  long textsMeasured_ = 0;
  long into_ = 0;
  std::unique_ptr<PictureCache> cache_;
  std::unordered_set<SDL_Texture*> opaque_;
  void Forget(SDL_Texture* t);
};

}  // namespace eng
