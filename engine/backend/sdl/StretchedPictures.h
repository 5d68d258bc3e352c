#pragma once
// Pictures the window draws stretched (a nine-slice panel's middle pieces, a
// shade drawn across the screen's width, an icon a pixel off its picture's
// size), kept stretched at the drawn size: the software renderer copies a
// picture of the same size several times faster than it scales one while
// blending, and a copy cut by a dirty rectangle's edge shows exactly the pixels
// a whole copy shows (a stretch cut by the clip samples its picture afresh).
// Made with the renderer's own stretch, so they look as a stretched copy does.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class StretchedPictures {
 public:
  explicit StretchedPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~StretchedPictures() { Clear(); }
  StretchedPictures(const StretchedPictures&) = delete;
  StretchedPictures& operator=(const StretchedPictures&) = delete;

  // The part `src` of `texture` stretched to w x h. `texture` is the picture
  // `resource` made at fullW x fullH (what names it: a texture may be let go and
  // another made at its address). Stretched with the texture's own filtering,
  // as a stretching copy is. nullptr when it cannot be made, or would be too
  // large to keep.
  SDL_Texture* Get(std::string_view resource, int fullW, int fullH, SDL_Texture* texture, const SDL_Rect& src, int w,
                   int h);

  // Frame bracket: stretched pictures not drawn for a while are let go.
  void EndFrame();
  // Lets every stretched picture go (their pictures were, or the renderer lost them).
  void Clear();
  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    size_t bytes = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;  // reused for look-ups
  uint64_t frame_ = 1;
  size_t bytes_ = 0;
};

}  // namespace eng
