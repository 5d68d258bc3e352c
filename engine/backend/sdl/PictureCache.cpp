#include "engine/backend/sdl/PictureCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/log/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[4] = {'Q', 'M', 'P', 'X'};
constexpr uint32_t kVersion = 2;
constexpr int kBand = 64;          // rows a packet never crosses, and rows sent to the texture at a time
constexpr uint32_t kMaxRun = 0x7FFF;
constexpr uint16_t kRepeat = 0x8000;

struct Header {
  char magic[4];
  uint32_t version;
  uint64_t source;
  int32_t askedW, askedH;    // the size it was asked for
  int32_t w, h;              // the pixels it holds, ARGB8888
  int32_t sourceW, sourceH;  // the size of what it was made from (emoji glyphs), else 0
  uint32_t opaque;           // 1 when every pixel is fully opaque
  uint32_t payload;          // bytes of packets that follow
};

// The pixels are packets of at most kMaxRun pixels: a 16-bit count, with the top
// bit set for one pixel repeated that many times, else followed by that many
// pixels. Rasterised pictures are mostly runs of one colour (sky, water, flat
// shapes, transparent corners), so a file is a third to a tenth of the raw
// pixels, lossless, and unpacks at memory speed.
void Pack(const Uint32* px, size_t n, std::vector<Uint8>& out) {
  auto put16 = [&out](uint16_t v) {
    Uint8 b[2];
    std::memcpy(b, &v, 2);
    out.insert(out.end(), b, b + 2);
  };
  auto putPixels = [&out](const Uint32* p, size_t count) {
    const Uint8* b = reinterpret_cast<const Uint8*>(p);
    out.insert(out.end(), b, b + count * 4);
  };
  size_t i = 0, literal = 0;  // literals wait in px[i - literal, i)
  auto flush = [&] {
    while (literal > 0) {
      size_t k = std::min<size_t>(literal, kMaxRun);
      put16(static_cast<uint16_t>(k));
      putPixels(px + i - literal, k);
      literal -= k;
    }
  };
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < kMaxRun && px[i + run] == px[i]) ++run;
    if (run >= 3) {
      flush();
      put16(static_cast<uint16_t>(kRepeat | run));
      putPixels(px + i, 1);
      i += run;
    } else {
      i += run;
      literal += run;
    }
  }
  flush();
}

// Unpacks exactly n pixels from [in, end) into px; false for damaged packets.
bool Unpack(const Uint8*& in, const Uint8* end, Uint32* px, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (end - in < 2) return false;
    uint16_t head;
    std::memcpy(&head, in, 2);
    in += 2;
    size_t count = head & kMaxRun;
    if (count == 0 || count > n - done) return false;
    if (head & kRepeat) {
      if (end - in < 4) return false;
      Uint32 v;
      std::memcpy(&v, in, 4);
      in += 4;
      std::fill(px + done, px + done + count, v);
    } else {
      if (size_t(end - in) < count * 4) return false;
      std::memcpy(px + done, in, count * 4);
      in += count * 4;
    }
    done += count;
  }
  return true;
}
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

namespace {
// The header and packets of the picture of `source` asked for at w x h; false
// when there is none or its header does not fit its file.
void SayDamaged(const fs::path& file) {
  Log::Info("SDL BACKEND: the cached picture " + file.string() + " is damaged; it is made again");
}

bool ReadEntry(const fs::path& file, uint64_t source, int w, int h, Header& hd, std::vector<Uint8>& packets) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::error_code ec;
  bool ok = std::fread(&hd, sizeof hd, 1, f) == 1 && std::memcmp(hd.magic, kMagic, 4) == 0 &&
            hd.version == kVersion && hd.source == source && hd.askedW == w && hd.askedH == h && hd.w > 0 &&
            hd.h > 0 && hd.w <= 16384 && hd.h <= 16384 && fs::file_size(file, ec) == sizeof hd + hd.payload;
  if (ok) {
    packets.resize(hd.payload);
    ok = hd.payload == 0 || std::fread(packets.data(), hd.payload, 1, f) == 1;
  }
  std::fclose(f);
  if (!ok) SayDamaged(file);
  return ok;
}
}  // namespace

bool PictureCache::LoadInto(SDL_Texture* target, uint64_t source, int w, int h) const {
  if (!usable_ || !target) return false;
  Header hd{};
  std::vector<Uint8> packets;
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(target, &format, nullptr, &tw, &th) != 0 || tw != w || th != h) return false;
  if (!ReadEntry(FileOf(source, w, h), source, w, h, hd, packets) || hd.w != w || hd.h != h || hd.opaque != 1)
    return false;
  // ARGB8888 and XRGB8888 lay their colours out alike (an opaque picture's alpha is not needed).
  const bool same = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  const int bytes = SDL_BYTESPERPIXEL(format);
  std::vector<Uint32> band(size_t(w) * kBand);
  std::vector<Uint8> converted(same ? 0 : size_t(w) * kBand * size_t(bytes));
  const Uint8* in = packets.data();
  const Uint8* end = in + packets.size();
  bool ok = true;
  for (int y = 0; y < h && ok; y += kBand) {
    int rows = std::min(kBand, h - y);
    SDL_Rect r{0, y, w, rows};
    ok = Unpack(in, end, band.data(), size_t(w) * rows);
    if (!ok) SayDamaged(FileOf(source, w, h));
    if (ok && !same)
      ok = SDL_ConvertPixels(w, rows, SDL_PIXELFORMAT_ARGB8888, band.data(), w * 4, format, converted.data(),
                             w * bytes) == 0;
    if (ok)
      ok = same ? SDL_UpdateTexture(target, &r, band.data(), w * 4) == 0
                : SDL_UpdateTexture(target, &r, converted.data(), w * bytes) == 0;
  }
  if (ok && in != end) SayDamaged(FileOf(source, w, h));
  return ok && in == end;
}

SDL_Texture* PictureCache::Load(SDL_Renderer* renderer, uint64_t source, int w, int h, int& tw, int& th,
                                bool& opaque, int* sourceW, int* sourceH) const {
  opaque = false;
  if (!usable_) return nullptr;
  Header hd{};
  std::vector<Uint8> packets;
  if (!ReadEntry(FileOf(source, w, h), source, w, h, hd, packets)) return nullptr;
  bool ok = true;
  const Uint8* in = packets.data();
  const Uint8* end = in + packets.size();
  // The software renderer's texture is plain memory: the pixels are unpacked
  // straight into it. Other renderers keep a second copy of a texture that can
  // be written that way, so theirs get the pixels a band at a time.
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, hd.w, hd.h);
  if (!t) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  if (software && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0 && pitch == hd.w * 4) {
    for (int y = 0; y < hd.h && ok; y += kBand)
      ok = Unpack(in, end, static_cast<Uint32*>(pixels) + size_t(y) * size_t(hd.w),
                  size_t(hd.w) * size_t(std::min(kBand, hd.h - y)));
    SDL_UnlockTexture(t);
  } else {
    if (pixels) SDL_UnlockTexture(t);
    std::vector<Uint32> band(size_t(hd.w) * kBand);
    for (int y = 0; y < hd.h && ok; y += kBand) {
      int rows = std::min(kBand, hd.h - y);
      SDL_Rect r{0, y, hd.w, rows};
      ok = Unpack(in, end, band.data(), size_t(hd.w) * rows) && SDL_UpdateTexture(t, &r, band.data(), hd.w * 4) == 0;
    }
  }
  if (!ok || in != end) {
    SayDamaged(FileOf(source, w, h));
    SDL_DestroyTexture(t);
    return nullptr;
  }
  tw = hd.w;
  th = hd.h;
  opaque = hd.opaque == 1;
  if (sourceW) *sourceW = hd.sourceW;
  if (sourceH) *sourceH = hd.sourceH;
  return t;
}

void PictureCache::Store(uint64_t source, int w, int h, SDL_Surface* picture, int sourceW, int sourceH) {
  if (!usable_ || !picture || picture->w <= 0 || picture->h <= 0) return;
  if (SDL_MUSTLOCK(picture)) return;
  Header hd{};
  std::memcpy(hd.magic, kMagic, 4);
  hd.version = kVersion;
  hd.source = source;
  hd.askedW = w;
  hd.askedH = h;
  hd.w = picture->w;
  hd.h = picture->h;
  hd.sourceW = sourceW;
  hd.sourceH = sourceH;
  // A band at a time into ARGB8888, whatever the picture's own format, then packed.
  std::vector<Uint8> packets;
  std::vector<Uint32> band(size_t(picture->w) * kBand);
  bool opaque = true;
  for (int y = 0; y < picture->h; y += kBand) {
    int rows = std::min(kBand, picture->h - y);
    const Uint8* src = static_cast<const Uint8*>(picture->pixels) + size_t(y) * picture->pitch;
    if (SDL_ConvertPixels(picture->w, rows, picture->format->format, src, picture->pitch, SDL_PIXELFORMAT_ARGB8888,
                          band.data(), picture->w * 4) != 0)
      return;
    size_t n = size_t(picture->w) * rows;
    for (size_t i = 0; i < n && opaque; ++i) opaque = (band[i] >> 24) == 0xFF;
    Pack(band.data(), n, packets);
  }
  hd.opaque = opaque ? 1 : 0;
  hd.payload = static_cast<uint32_t>(packets.size());

  if (!WriteWhole(FileOf(source, w, h), &hd, sizeof hd, packets.data(), packets.size())) return;
  // The folder is counted once a run, then only what is added (a new text every
  // second must not list the folder every second).
  if (counted_ >= 0) counted_ += intmax_t(sizeof hd + packets.size());
  if (counted_ < 0 || uintmax_t(counted_) > maxBytes_) Prune();
}

bool PictureCache::WriteWhole(const fs::path& file, const void* head, size_t headBytes, const void* body,
                              size_t bodyBytes) {
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(::getpid());
  bool ok = false;
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    ok = std::fwrite(head, headBytes, 1, f) == 1 && (bodyBytes == 0 || std::fwrite(body, bodyBytes, 1, f) == 1);
    ok = std::fclose(f) == 0 && ok;
  }
  std::error_code ec;
  if (ok) fs::rename(tmp, file, ec);  // whole files only: another run never reads half of one
  if (!ok || ec) {
    fs::remove(tmp, ec);
    usable_ = ok;  // a folder we cannot write to is not tried again
    return false;
  }
  return true;
}

namespace {
constexpr char kSizesMagic[4] = {'Q', 'M', 'T', 'S'};
constexpr uint32_t kSizesVersion = 1;
constexpr const char* kSizesFile = "texts.sizes";
struct SizesHeader {
  char magic[4];
  uint32_t version;
  uint32_t count;
  uint32_t unused;
};
struct SizeRecord {
  uint64_t name;
  int32_t w, h;
};
}  // namespace

bool PictureCache::ReadSizes(std::unordered_map<uint64_t, std::pair<int, int>>& sizes) const {
  if (!usable_) return false;
  const fs::path file = dir_ / kSizesFile;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  SizesHeader hd{};
  std::error_code ec;
  std::vector<SizeRecord> records;
  bool ok = std::fread(&hd, sizeof hd, 1, f) == 1 && std::memcmp(hd.magic, kSizesMagic, 4) == 0 &&
            hd.version == kSizesVersion && hd.count <= (1u << 20) &&
            fs::file_size(file, ec) == sizeof hd + size_t(hd.count) * sizeof(SizeRecord);
  if (ok) {
    records.resize(hd.count);
    ok = hd.count == 0 || std::fread(records.data(), sizeof(SizeRecord), hd.count, f) == hd.count;
  }
  std::fclose(f);
  for (const SizeRecord& r : records) ok = ok && r.w >= 0 && r.h >= 0 && r.w <= 65536 && r.h <= 65536;
  if (!ok) {  // every size is measured again (and the file written anew)
    Log::Info("SDL BACKEND: the cached text sizes " + file.string() + " are damaged; texts are measured again");
    return false;
  }
  for (const SizeRecord& r : records) sizes.emplace(r.name, std::make_pair(int(r.w), int(r.h)));
  return true;
}

void PictureCache::WriteSizes(const std::unordered_map<uint64_t, std::pair<int, int>>& sizes) {
  if (!usable_) return;
  SizesHeader hd{};
  std::memcpy(hd.magic, kSizesMagic, 4);
  hd.version = kSizesVersion;
  hd.count = static_cast<uint32_t>(sizes.size());
  std::vector<SizeRecord> records;
  records.reserve(sizes.size());
  for (auto& [name, wh] : sizes) records.push_back({name, wh.first, wh.second});
  WriteWhole(dir_ / kSizesFile, &hd, sizeof hd, records.data(), records.size() * sizeof(SizeRecord));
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
  counted_ = intmax_t(total);
  if (total <= maxBytes_) return;
  std::sort(files.begin(), files.end());
  for (auto& [when, path] : files) {
    if (total <= maxBytes_ * 3 / 4) break;
    uintmax_t size = fs::file_size(path, ec);
    if (fs::remove(path, ec)) total -= std::min(total, size);
  }
  counted_ = intmax_t(total);
}

}  // namespace eng
