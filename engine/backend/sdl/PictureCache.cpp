#include "engine/backend/sdl/PictureCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[4] = {'Q', 'M', 'P', 'X'};
constexpr uint32_t kVersion = 1;

struct Header {
  char magic[4];
  uint32_t version;
  uint64_t source;
  int32_t askedW, askedH;  // the size it was asked for
  int32_t w, h;            // the pixels that follow, ARGB8888, rows packed
};
}  // namespace

PictureCache::PictureCache(fs::path dir, uintmax_t maxBytes) : dir_(std::move(dir)), maxBytes_(maxBytes) {
  std::error_code ec;
  if (dir_.empty() || (!fs::create_directories(dir_, ec) && !fs::is_directory(dir_, ec))) usable_ = false;
}

fs::path PictureCache::DefaultDir() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return fs::path(x) / "quillmoor" / "pictures";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "quillmoor" / "pictures";
  return {};
}

uint64_t PictureCache::Hash(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

fs::path PictureCache::FileOf(uint64_t source, int w, int h) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx_%dx%d.px", static_cast<unsigned long long>(source), w, h);
  return dir_ / name;
}

SDL_Texture* PictureCache::Load(SDL_Renderer* renderer, uint64_t source, int w, int h, int& tw, int& th,
                                bool& opaque) const {
  opaque = true;
  if (!usable_) return nullptr;
  FILE* f = std::fopen(FileOf(source, w, h).c_str(), "rb");
  if (!f) return nullptr;
  Header hd{};
  SDL_Texture* t = nullptr;
  uintmax_t expected = 0;
  if (std::fread(&hd, sizeof hd, 1, f) == 1 && std::memcmp(hd.magic, kMagic, 4) == 0 && hd.version == kVersion &&
      hd.source == source && hd.askedW == w && hd.askedH == h && hd.w > 0 && hd.h > 0 && hd.w <= 16384 &&
      hd.h <= 16384) {
    expected = sizeof hd + uintmax_t(hd.w) * hd.h * 4;
    std::error_code ec;
    if (fs::file_size(FileOf(source, w, h), ec) == expected)
      t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, hd.w, hd.h);
  }
  if (t) {
    constexpr int kBand = 64;
    std::vector<Uint8> band(size_t(hd.w) * 4 * kBand);
    bool ok = true;
    for (int y = 0; y < hd.h && ok; y += kBand) {
      int rows = std::min(kBand, hd.h - y);
      ok = std::fread(band.data(), size_t(hd.w) * 4 * rows, 1, f) == 1;
      if (ok && opaque) {
        const Uint32* px = reinterpret_cast<const Uint32*>(band.data());
        for (size_t i = 0, n = size_t(hd.w) * rows; i < n && opaque; ++i) opaque = (px[i] >> 24) == 0xFF;
      }
      SDL_Rect r{0, y, hd.w, rows};
      if (ok) ok = SDL_UpdateTexture(t, &r, band.data(), hd.w * 4) == 0;
    }
    if (!ok) {
      SDL_DestroyTexture(t);
      t = nullptr;
    } else {
      tw = hd.w;
      th = hd.h;
    }
  }
  std::fclose(f);
  return t;
}

void PictureCache::Store(uint64_t source, int w, int h, SDL_Surface* picture) {
  if (!usable_ || !picture || picture->w <= 0 || picture->h <= 0) return;
  if (SDL_MUSTLOCK(picture)) return;
  fs::path file = FileOf(source, w, h);
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(::getpid());
  bool ok = false;
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    Header hd{};
    std::memcpy(hd.magic, kMagic, 4);
    hd.version = kVersion;
    hd.source = source;
    hd.askedW = w;
    hd.askedH = h;
    hd.w = picture->w;
    hd.h = picture->h;
    ok = std::fwrite(&hd, sizeof hd, 1, f) == 1;
    // Row by row into ARGB8888, whatever the picture's own format.
    std::vector<Uint8> row(size_t(picture->w) * 4);
    for (int y = 0; y < picture->h && ok; ++y) {
      const Uint8* src = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
      ok = SDL_ConvertPixels(picture->w, 1, picture->format->format, src, picture->pitch, SDL_PIXELFORMAT_ARGB8888,
                             row.data(), picture->w * 4) == 0 &&
           std::fwrite(row.data(), row.size(), 1, f) == 1;
    }
    ok = std::fclose(f) == 0 && ok;
  }
  std::error_code ec;
  if (ok) fs::rename(tmp, file, ec);  // whole files only: another run never reads half of one
  if (!ok || ec) {
    fs::remove(tmp, ec);
    usable_ = ok;  // a folder we cannot write to is not tried again
    return;
  }
  Prune();
}

void PictureCache::Prune() {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  uintmax_t total = 0;
  for (auto& entry : fs::directory_iterator(dir_, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".px") continue;
    total += entry.file_size(ec);
    files.push_back({entry.last_write_time(ec), entry.path()});
  }
  if (total <= maxBytes_) return;
  std::sort(files.begin(), files.end());
  for (auto& [when, path] : files) {
    if (total <= maxBytes_ * 3 / 4) break;
    uintmax_t size = fs::file_size(path, ec);
    if (fs::remove(path, ec)) total -= std::min(total, size);
  }
}

}  // namespace eng
