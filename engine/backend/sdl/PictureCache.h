#pragma once
// Made pictures kept on disk between runs: rasterising an SVG is slow (a
// full-screen background takes tens of milliseconds) and so is drawing an emoji
// (its font alone takes longer to open than the whole first frame); reading
// their pixels back is not. A file is named after the hash of its source (the
// SVG's text, or the emoji and its font) and the size it was drawn at, so an
// edited picture never finds a stale entry. Pixels are kept losslessly as runs
// (see Pack). The folder is pruned to a size budget, oldest files first; a
// damaged file is ignored. Beside the pictures, one file keeps the sizes of
// measured texts (named by hashes the same way).
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <utility>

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
  // `opaque` tells whether every pixel is fully opaque; `sourceW`, `sourceH`
  // get the size of what it was made from, as stored.
  SDL_Texture* Load(SDL_Renderer* renderer, uint64_t source, int w, int h, int& tw, int& th, bool& opaque,
                    int* sourceW = nullptr, int* sourceH = nullptr) const;
  // Writes the picture of `source` asked for at w x h into `target`, a texture
  // of exactly that size, when it is cached at that size and fully opaque; false
  // otherwise (`target` may then hold part of it). No texture of it is made.
  bool LoadInto(SDL_Texture* target, uint64_t source, int w, int h) const;
  // Keeps `picture` (any format) as the picture of `source` asked for at w x h,
  // with the size of what it was made from (0 when that does not matter).
  void Store(uint64_t source, int w, int h, SDL_Surface* picture, int sourceW = 0, int sourceH = 0);

  // The text sizes kept (name -> width, height) are added to `sizes`; false
  // (and nothing added) when there are none or the file is damaged.
  bool ReadSizes(std::unordered_map<uint64_t, std::pair<int, int>>& sizes) const;
  void WriteSizes(const std::unordered_map<uint64_t, std::pair<int, int>>& sizes);

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path FileOf(uint64_t source, int w, int h) const;
  void Prune();

  // Writes `bytes` to `file` whole (through a temporary file); false when it cannot.
  bool WriteWhole(const std::filesystem::path& file, const void* head, size_t headBytes, const void* body,
                  size_t bodyBytes);

  std::filesystem::path dir_;
  uintmax_t maxBytes_;
  bool usable_ = true;
  // The folder's bytes as last counted plus what this run wrote since (-1: not counted yet).
  intmax_t counted_ = -1;
};

}  // namespace eng
