#pragma once
// Rasterised pictures kept on disk between runs: rasterising an SVG is slow
// (a full-screen background takes tens of milliseconds), reading its pixels
// back is not. A file is named after the hash of the SVG's text and the size it
// was drawn at, so an edited picture never finds a stale entry. The folder is
// pruned to a size budget, oldest files first; a damaged file is ignored.
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace eng {

class PictureCache {
 public:
  explicit PictureCache(std::filesystem::path dir, uintmax_t maxBytes = 64u << 20);

  // $XDG_CACHE_HOME/quillmoor/pictures, else ~/.cache/quillmoor/pictures (empty when neither is known).
  static std::filesystem::path DefaultDir();
  static uint64_t Hash(std::string_view bytes);

  // The picture of `source` asked for at w x h as a texture of `renderer` (its
  // size in tw, th), or nullptr when it is not cached. The pixels go to the
  // texture a band of rows at a time: no second full copy is ever held.
  // `opaque` tells whether every pixel is fully opaque.
  SDL_Texture* Load(SDL_Renderer* renderer, uint64_t source, int w, int h, int& tw, int& th, bool& opaque) const;
  // Keeps `picture` (any format) as the picture of `source` asked for at w x h.
  void Store(uint64_t source, int w, int h, SDL_Surface* picture);

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path FileOf(uint64_t source, int w, int h) const;
  void Prune();

  std::filesystem::path dir_;
  uintmax_t maxBytes_;
  bool usable_ = true;
};

}  // namespace eng
