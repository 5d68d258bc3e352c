/*
 * Turns resource names (an "emoji:" sequence or an SVG below the asset root) and strings of text
 * into SDL textures of the asked pixel size. Picture looks up an entry and has Make load that size
 * from the disk cache or rasterise it; when the frame's time budget is spent it shows the nearest
 * size already held. Text and MeasureText share one text face and keep their results in memory and
 * on disk. BeginFrame advances the frame counter that ages and budgets are measured by, and
 * EndFrame evicts by it, so drawing belongs between the two. The textures belong to this object
 * and must go before the renderer does.
 */
#include "engine/backend/sdl/SdlPictures.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/log/Log.h"

namespace eng {

namespace {

// Counted at 4 bytes a pixel. Going past these 96 MiB makes EndFrame drop pictures down to three
// quarters of it, 72 MiB.
constexpr size_t kByteBudget = 96u << 20;  // textures kept before the least used go
constexpr uint64_t kUnusedFrames = 600;    // ~10 s at 60 fps
constexpr double kMakeBudgetMs = 8;         // exact-size rasterising per frame, beyond the first of a picture
constexpr int kEmojiPx = 109;               // the colour emoji font's bitmap strike
constexpr const char* kTextLook = "white blended 72dpi";  // how texts are drawn: part of their cached names
constexpr size_t kSizesSaveEvery = 64;       // new measured sizes that are saved at once
constexpr size_t kMostSizes = 8192;          // sizes kept on disk (past that they are measured afresh)
constexpr uint64_t kYoungFrames = 600;       // a young run: its texts are kept on disk, cached sizes made at once

// Numbers change (balances, timers): such a text is kept on disk only when a start shows it.
bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits at the dashes: "1f468-200d-1f469" gives 0x1F468, 0x200D and 0x1F469. An empty string, or
// a leading, doubled or trailing dash, leaves an empty part and fails. On failure cps may hold the
// parts read so far.
bool ParseEmoji(std::string_view hex, std::vector<uint32_t>& cps) {
  cps.clear();
  size_t i = 0;
  // The bound includes hex.size() so that a trailing dash leads to one more, empty part and is
  // refused.
  while (i <= hex.size()) {
    size_t dash = hex.find('-', i);
    std::string_view part = hex.substr(i, dash == std::string_view::npos ? std::string_view::npos : dash - i);
    // Six hex digits are at most 24 bits, so cp cannot overflow below.
    if (part.empty() || part.size() > 6) return false;
    uint32_t cp = 0;
    for (char c : part) {
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      cp = cp * 16 + d;
    }
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form, and AppendUtf8 does not check
    // for them.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    cps.push_back(cp);
    if (dash == std::string_view::npos) break;
    i = dash + 1;
  }
  return !cps.empty();
}

// Expects a valid code point. 0x1F600 takes the last branch and becomes the bytes F0 9F 98 80.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
}

// Joiners and presentation selectors are not glyphs of their own.
bool IsJoiner(uint32_t cp) { return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E || (cp >= 0xE0020 && cp <= 0xE007F); }

// Scales straight-alpha ARGB8888 pixels down to dw x dh with an area filter.
SDL_Surface* ResampleArea(SDL_Surface* src, int dw, int dh) {
  int sw = src->w, sh = src->h;
  // Colours are multiplied by alpha before averaging; otherwise the hidden colour of transparent
  // pixels would bleed into the edges of the picture.
  std::vector<float> a(size_t(sw) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < sw; ++x) {
      uint32_t p = row[x];
      float al = float(p >> 24) / 255.f;
      float* o = &a[(size_t(y) * sw + x) * 4];
      o[0] = float((p >> 16) & 255) * al;
      o[1] = float((p >> 8) & 255) * al;
      o[2] = float(p & 255) * al;
      o[3] = al;
    }
  }
  // Weights of source cells [0, n) for destination cell i of m: coverage of [i*n/m, (i+1)*n/m).
  auto pass = [](const std::vector<float>& in, int inW, int inH, int outW, int outH, bool horiz) {
    std::vector<float> out(size_t(outW) * outH * 4, 0.f);
    int n = horiz ? inW : inH, m = horiz ? outW : outH;
    // Source cells per destination cell. With n = 5 and m = 2 it is 2.5: destination cell 0 covers
    // [0, 2.5) and takes source cells 0 and 1 with weight 0.4 each and cell 2 with 0.2, which add
    // up to 1.
    double scale = double(n) / m;
    for (int i = 0; i < m; ++i) {
      double a0 = i * scale, a1 = (i + 1) * scale;
      // The min keeps a rounding error in a1 from reaching past the last source cell.
      int j0 = int(std::floor(a0)), j1 = std::min(n, int(std::ceil(a1)));
      for (int j = j0; j < j1; ++j) {
        float w = float((std::min(a1, double(j + 1)) - std::max(a0, double(j))) / scale);
        if (w <= 0) continue;
        if (horiz) {
          for (int y = 0; y < inH; ++y) {
            const float* s = &in[(size_t(y) * inW + j) * 4];
            float* d = &out[(size_t(y) * outW + i) * 4];
            for (int c = 0; c < 4; ++c) d[c] += w * s[c];
          }
        } else {
          for (int x = 0; x < inW; ++x) {
            const float* s = &in[(size_t(j) * inW + x) * 4];
            float* d = &out[(size_t(i) * outW + x) * 4];
            for (int c = 0; c < 4; ++c) d[c] += w * s[c];
          }
        }
      }
    }
    return out;
  };
  // An area filter splits into a horizontal and a vertical pass with the same result. The picture
  // between them is dw wide and still sh high, and the second call has to be given those sizes.
  std::vector<float> h = pass(a, sw, sh, dw, sh, true);
  std::vector<float> v = pass(h, dw, sh, dw, dh, false);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  for (int y = 0; y < dh; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < dw; ++x) {
      const float* p = &v[(size_t(y) * dw + x) * 4];
      float al = std::clamp(p[3], 0.f, 1.f);
      uint32_t r = 0, g = 0, b = 0;
      // Dividing by alpha undoes the multiplication above. A fully transparent pixel has no colour
      // to recover and stays 0, which also avoids dividing by zero.
      if (al > 0) {
        r = uint32_t(std::clamp(p[0] / al, 0.f, 255.f) + 0.5f);
        g = uint32_t(std::clamp(p[1] / al, 0.f, 255.f) + 0.5f);
        b = uint32_t(std::clamp(p[2] / al, 0.f, 255.f) + 0.5f);
        r = std::min(r, 255u);
        g = std::min(g, 255u);
        b = std::min(b, 255u);
      }
      row[x] = (uint32_t(al * 255.f + 0.5f) << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return dst;
}

// Whether every pixel of a 32-bit surface (or any surface without alpha) is opaque.
bool AllOpaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (f->Amask == 0) return true;
  // Such a surface is not examined. Answering false is harmless: its texture is merely blended.
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

SDL_Texture* ToTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

bool ReadFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // An empty file counts as unreadable, so an empty SVG becomes a missing picture.
  return !out.empty();
}

}  // namespace

SdlPictures::SdlPictures(SDL_Renderer* renderer, std::filesystem::path assetRoot)
    : renderer_(renderer), root_(std::move(assetRoot)) {}

SdlPictures::~SdlPictures() {
  // Saved first, while the cache is still there. Clear then destroys the textures but leaves the
  // native glyph surfaces, which are freed below.
  SaveTextSizes();
  Clear();
  for (auto& [k, e] : entries_)
    if (e.native) SDL_FreeSurface(e.native);
  entries_.clear();
  // Fonts are open only when the library is loaded; the library stays for the run.
  if (FontLibrary* lib = FontLibrary::Loaded() ? FontLibrary::Get() : nullptr) {
    if (emojiFont_) lib->CloseFont(emojiFont_);
    if (textFont_) lib->CloseFont(textFont_);
  }
}

// Only stores the future. The wait for it comes in EnsureFonts, when a font is first needed, so a
// slow lookup does not hold up this call.
void SdlPictures::SetFonts(std::shared_future<FontFiles> fonts, std::shared_ptr<KnownFonts> known, bool lookedUp) {
  fontsFuture_ = std::move(fonts);
  known_ = std::move(known);
  lookedUp_ = lookedUp;
  fontsReady_ = false;
  textFontIdMade_ = false;
}

void SdlPictures::EnsureFonts() {
  if (fontsReady_) return;
  fontsReady_ = true;
  // Blocks until the lookup has finished. Without a valid future, fonts_ stays as it is.
  if (fontsFuture_.valid()) fonts_ = fontsFuture_.get();
  // What a lookup found is remembered for the next start (which then needs no fontconfig).
  if (lookedUp_ && known_ && (!known_->fonts() || known_->fonts()->emoji != fonts_.emoji ||
                              known_->fonts()->text != fonts_.text))
    known_->SetFonts(fonts_);
}

// Returns null when there is no such font. The one text face is resized in place, so a returned
// text font has the asked size only until the next call with another px.
TTF_Font* SdlPictures::Font(bool emoji, int px) {
  EnsureFonts();
  if (emoji) {
    if (!emojiFontTried_) {
      // Set before the attempt, so a font that cannot be opened is tried once and not again for
      // each emoji.
      emojiFontTried_ = true;
      FontLibrary* lib = fonts_.emoji.empty() ? nullptr : FontLibrary::Get();
      if (lib) emojiFont_ = lib->OpenFont(fonts_.emoji.c_str(), kEmojiPx);
      if (!emojiFont_ && !emojiMissingLogged_) {
        emojiMissingLogged_ = true;
        Log::Error("SDL BACKEND: no colour emoji font" +
                   (fonts_.emoji.empty() ? std::string(" found")
                    : lib                ? " in " + fonts_.emoji + ": " + SDL_GetError()
                                         : std::string(" can be drawn without SDL2_ttf")) +
                   "; elements are drawn as labelled discs");
      }
    }
    return emojiFont_;
  }
  if (fonts_.text.empty()) return nullptr;
  px = std::clamp(px, 4, 512);
  // One face for every size (each open face keeps its own tables and shaper).
  if (!textFont_) {
    FontLibrary* lib = FontLibrary::Get();
    textFont_ = lib ? lib->OpenFontDPI(fonts_.text.c_str(), px, 72, 72) : nullptr;
    if (!textFont_) {
      if (lib) Log::Error("SDL BACKEND: cannot open the text font " + fonts_.text + ": " + SDL_GetError());
      // Forgetting the path makes later calls return null at once and sends MeasureText to its
      // estimate. The font id is made again too, and comes out empty.
      fonts_.text.clear();
      textFontIdMade_ = false;
      return nullptr;
    }
    textFontPx_ = px;
  } else if (px != textFontPx_ && FontLibrary::Get()->SetFontSizeDPI(textFont_, px, 72, 72) == 0) {
    // Recorded only when the change succeeded, so a failed one is tried again at the next call.
    textFontPx_ = px;
  }
  return textFont_;
}

// Names everything that can change how a text looks: drawing style, font file and rasteriser. An
// empty id means that texts and their sizes are not kept on disk. It is worked out once, until
// SetFonts or a failed font open resets it.
const std::string& SdlPictures::TextFontId() {
  EnsureFonts();
  if (textFontIdMade_) return textFontId_;
  textFontIdMade_ = true;
  textFontId_.clear();
  if (!cache_ || fonts_.text.empty()) return textFontId_;
  std::string stamp = KnownFonts::Stamp(fonts_.text);
  if (stamp == "-") return textFontId_;
  // The library's files: known from an earlier run while they are unchanged, else
  // from the library itself (which is then loaded: these texts are drawn anyway).
  std::string rasteriser;
  if (!FontLibrary::Loaded() && known_) rasteriser = known_->rasteriser();
  if (rasteriser.empty() && FontLibrary::Get()) {
    rasteriser = known_ ? known_->SetRasteriser(FontLibrary::Files()) : FontLibrary::Files();
  }
  if (rasteriser.empty()) return textFontId_;
  textFontId_ = std::string(kTextLook) + "\x1f" + fonts_.text + "\x1f" + stamp + "\x1f" + rasteriser;
  return textFontId_;
}

// The separators keep the fields apart: size 16 with "2x" must not share a name with size 162 and
// "x". `what` separates a text's picture from its measured size.
uint64_t SdlPictures::TextKey(const char* what, int px, std::string_view text) {
  std::string key = what;
  key += '\x1f';
  key += TextFontId();
  key += '\x1f';
  key += std::to_string(px);
  key += '\x1f';
  key += text;
  return PictureCache::Hash(key);
}

bool SdlPictures::HasEmojiFont() { return Font(true, kEmojiPx) != nullptr; }

bool SdlPictures::HasTextFont() { return Font(false, 16) != nullptr; }

// A failed load keeps its entry as Missing, so the file is not searched for, nor the error logged,
// at every frame.
SdlPictures::Entry& SdlPictures::Lookup(std::string_view resource) {
  auto it = entries_.find(resource);
  if (it != entries_.end()) return it->second;
  std::string key(resource);
  Entry& e = entries_[key];
  LoadEntry(key, e);
  return e;
}

void SdlPictures::LoadEntry(const std::string& resource, Entry& e) {
  // Stays Missing on each early return below; the kind is set only once the source is usable.
  e.kind = Entry::Missing;
  if (resource.rfind("emoji:", 0) == 0) {
    std::vector<uint32_t> cps;
    if (!ParseEmoji(std::string_view(resource).substr(6), cps)) {
      Log::Error("SDL BACKEND: \"" + resource + "\" is not an emoji sequence");
      return;
    }
    // No emoji font, no emoji (said once); the glyph itself is drawn only for a
    // size the disk cache does not hold.
    if (EmojiFontId().empty()) {
      // The result is not used: the call is made for the error it logs the first time.
      Font(true, kEmojiPx);
      return;
    }
    std::string text;
    for (uint32_t cp : cps) AppendUtf8(text, cp);
    e.emoji = std::move(cps);
    // The font's id is part of the hash, so a replaced font file does not get the pictures drawn
    // with the old one.
    e.sourceHash = PictureCache::Hash("emoji\x1f" + EmojiFontId() + "\x1f" + text);
    e.kind = Entry::Emoji;
    return;
  }
  std::filesystem::path file = root_ / (resource + ".svg");
  if (ReadFile(file, e.svg)) {
    e.kind = Entry::Svg;
    // Hashing the contents rather than the name means that an edited SVG is rasterised afresh.
    e.sourceHash = PictureCache::Hash(e.svg);
    return;
  }
  Log::Error("SDL BACKEND: no picture \"" + resource + "\" (" + file.string() + ")");
}

// Identifies the font by path, size and modification time without opening it, so a start whose
// emojis are all in the disk cache need not load the font library. Empty means there is no emoji
// font.
const std::string& SdlPictures::EmojiFontId() {
  if (!emojiFontId_.empty()) return emojiFontId_;
  EnsureFonts();
  if (fonts_.emoji.empty()) return emojiFontId_;
  std::error_code ec;
  auto size = std::filesystem::file_size(fonts_.emoji, ec);
  auto when = std::filesystem::last_write_time(fonts_.emoji, ec);
  emojiFontId_ = fonts_.emoji + "\x1f" + std::to_string(size) + "\x1f" +
                 std::to_string(static_cast<long long>(when.time_since_epoch().count()));
  return emojiFontId_;
}

// Draws the glyph once at the font's own size and keeps it in e.native, from which Make scales the
// sizes it needs. Any failure turns the entry Missing for good.
bool SdlPictures::DrawGlyph(Entry& e) {
  if (e.native) return true;
  TTF_Font* font = Font(true, kEmojiPx);
  if (!font) {  // logged once
    e.kind = Entry::Missing;
    return false;
  }
  FontLibrary* lib = FontLibrary::Get();  // loaded: the font is open
  std::string text;
  for (uint32_t cp : e.emoji) {
    // Joiners and selectors may lack a glyph without harm, so they are not checked. They are still
    // appended below, since they decide how the sequence is joined.
    if (!IsJoiner(cp) && !lib->GlyphIsProvided32(font, cp)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", unsigned(cp));
      Log::Error(std::string("SDL BACKEND: the emoji font has no glyph for U+") + hex);
      e.kind = Entry::Missing;
      return false;
    }
    AppendUtf8(text, cp);
  }
  SDL_Surface* s = lib->RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) {
    Log::Error(std::string("SDL BACKEND: cannot draw an emoji: ") + SDL_GetError());
    e.kind = Entry::Missing;
    return false;
  }
  // ResampleArea reads the pixels as 32-bit words with alpha in the top byte, which this format
  // guarantees.
  e.native = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!e.native) {
    e.kind = Entry::Missing;
    return false;
  }
  e.nativeW = e.native->w;
  e.nativeH = e.native->h;
  ++glyphs_;
  return true;
}

// Tries the disk cache, then draws the picture unless cachedOnly is set. The caller takes over the
// texture; tw and th are its real size, which for an emoji can differ from w x h. On null, a kind
// of Missing says that trying again is pointless.
SDL_Texture* SdlPictures::Make(Entry& e, int w, int h, int& tw, int& th, bool cachedOnly) {
  auto start = std::chrono::steady_clock::now();
  SDL_Surface* s = nullptr;
  bool owned = true;
  if (cache_) {
    bool opaque = false;
    int nw = 0, nh = 0;
    SDL_Texture* t = cache_->Load(renderer_, e.sourceHash, w, h, tw, th, opaque, &nw, &nh);
    if (t && e.kind == Entry::Emoji && (nw <= 0 || nh <= 0)) {
      SDL_DestroyTexture(t);  // an emoji's picture must say the glyph's size
      t = nullptr;
    }
    if (t) {
      if (e.kind == Entry::Emoji) {
        e.nativeW = nw;
        e.nativeH = nh;
      }
      // An opaque picture looks the same without blending and is cheaper to copy. Members of
      // opaque_ must be removed through Forget.
      SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (opaque) opaque_.insert(t);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      ++made_;
      makeMsThisFrame_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      return t;
    }
  }
  if (cachedOnly) return nullptr;
  if (e.kind == Entry::Svg) {
    ImageLibrary* images = ImageLibrary::Get();
    // The stream reads e.svg in place, so the string must stay unchanged until SDL_RWclose.
    SDL_RWops* rw = images ? SDL_RWFromConstMem(e.svg.data(), static_cast<int>(e.svg.size())) : nullptr;
    s = rw ? images->LoadSizedSvg(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
      if (images) Log::Error(std::string("SDL BACKEND: cannot draw a picture: ") + SDL_GetError());
      e.kind = Entry::Missing;
      e.svg.clear();
      return nullptr;
    }
    ++rasterised_;
    Log::Trace("SDL BACKEND: rasterised a picture at " + std::to_string(w) + "x" + std::to_string(h));
    if (cache_) cache_->Store(e.sourceHash, w, h, s);  // tiny ones too: else a warm start loads SDL2_image for them
  } else if (e.kind == Entry::Emoji) {
    if (!DrawGlyph(e)) return nullptr;
    // The largest scale that fits the box and keeps the shape: a 136 x 128 glyph in a 34 x 34 box
    // has k = min(0.25, 0.266) = 0.25 and becomes 34 x 32.
    double k = std::min(double(w) / e.native->w, double(h) / e.native->h);
    int fw = std::max(1, int(std::lround(e.native->w * k))), fh = std::max(1, int(std::lround(e.native->h * k)));
    if (fw >= e.native->w || fh >= e.native->h) {
      s = e.native;  // drawn larger than the glyph: the renderer scales the glyph up
      // The surface still belongs to the entry; freeing it below would leave e.native dangling.
      owned = false;
    } else {
      s = ResampleArea(e.native, fw, fh);
    }
    // The glyph's size is stored along with the picture, because a later run that loads it has no
    // glyph to measure and Picture needs its proportions.
    if (s && cache_) cache_->Store(e.sourceHash, w, h, s, e.nativeW, e.nativeH);
  }
  if (!s) return nullptr;
  SDL_Texture* t = ToTexture(renderer_, s);
  if (t && AllOpaque(s)) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    opaque_.insert(t);
  }
  tw = s->w;
  th = s->h;
  if (owned) SDL_FreeSurface(s);
  makeMsThisFrame_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (t) ++made_;
  return t;
}

bool SdlPictures::Picture(std::string_view resource, int w, int h, Drawn& out) {
  out = {};
  if (w <= 0 || h <= 0) return false;
  Entry& e = Lookup(resource);
  if (e.kind == Entry::Missing) return false;
  if (e.askedFrame != frame_) {
    if (e.askedFrame + 1 == frame_)
      e.askedLast.swap(e.askedNow);
    else
      e.askedLast.clear();
    e.askedNow.clear();
    e.askedFrame = frame_;
  }
  std::pair<int, int> size{w, h};
  if (e.askedNow.size() < 16 && std::find(e.askedNow.begin(), e.askedNow.end(), size) == e.askedNow.end())
    e.askedNow.push_back(size);


  Sized* found = nullptr;
  for (auto& s : e.sizes)
    if (s.w == w && s.h == h) found = &s;
  if (!found) {
    bool held = std::find(e.askedLast.begin(), e.askedLast.end(), size) != e.askedLast.end();
    // A size the disk cache holds is cheap to make: early in a run it is made at
    // once (the first screen's tiles come at several sizes a pixel apart), and a
    // size found missing is not looked for again.
    bool cheap = !held && cache_ && frame_ <= kYoungFrames && makeMsThisFrame_ < kMakeBudgetMs &&
                 e.notCached.size() < 32 &&
                 std::find(e.notCached.begin(), e.notCached.end(), size) == e.notCached.end();
    if (e.sizes.empty() || cheap || (held && makeMsThisFrame_ < kMakeBudgetMs)) {
      int tw = 0, th = 0;
      SDL_Texture* t = Make(e, w, h, tw, th, cheap && !e.sizes.empty());
      if (!t && cheap && !e.sizes.empty()) e.notCached.push_back(size);
      if (!t) {
        if (e.kind == Entry::Missing) return false;
      } else {
        size_t bytes = size_t(tw) * th * 4;
        e.sizes.push_back({w, h, t, frame_, bytes});
        bytes_ += bytes;
        // Taken after push_back, which may move the vector's elements.
        found = &e.sizes.back();
      }
    }
  }
  if (e.kind == Entry::Emoji && e.nativeH > 0 && h > 0) {  // the glyph's size is known once a size is made
    // The share of the box that the glyph fills. A 136 x 128 glyph (aspect 1.0625) in a 100 x 50
    // box (2.0) gets fitW 0.53 and fitH 1, so it is not stretched sideways.
    double aspect = double(e.nativeW) / e.nativeH, box = double(w) / h;
    out.fitW = aspect < box ? float(aspect / box) : 1.f;
    out.fitH = aspect < box ? 1.f : float(box / aspect);
  }
  if (found) {
    found->lastUsed = frame_;
    out.texture = found->texture;
    out.exact = true;
    return true;
  }
  // A stand-in: the texture whose size is nearest by area.
  Sized* best = nullptr;
  double bestScore = 0;
  for (auto& s : e.sizes) {
    // The logarithm makes half and double the area equally far: both score 0.69. Only areas are
    // compared, not proportions.
    double score = std::abs(std::log(double(s.w) * s.h / (double(w) * h)));
    if (!best || score < bestScore) {
      best = &s;
      bestScore = score;
    }
  }
  if (!best) return false;
  best->lastUsed = frame_;
  out.texture = best->texture;
  ++standIns_;
  return true;
}

// Asks the disk cache to put an SVG picture straight into the target, without keeping a texture or
// counting its bytes. False means the caller has to draw it another way, such as through Picture.
bool SdlPictures::PictureInto(std::string_view resource, int w, int h, SDL_Texture* target) {
  if (!cache_ || w <= 0 || h <= 0) return false;
  Entry& e = Lookup(resource);
  if (e.kind != Entry::Svg) return false;
  for (const Sized& s : e.sizes)
    if (s.w == w && s.h == h) return false;  // held already: drawing it is cheaper
  if (!cache_->LoadInto(target, e.sourceHash, w, h)) return false;
  ++into_;
  return true;
}

// White, so that the texture's colour modulation can tint it. One is kept for each diameter until
// Clear; EndFrame does not age discs.
SDL_Texture* SdlPictures::Disc(int d) {
  d = std::clamp(d, 1, 1024);
  auto it = discs_.find(d);
  if (it != discs_.end()) return it->second;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  float r = d * 0.5f;
  for (int y = 0; y < d; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < d; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      // Coverage falls from 1 to 0 over one pixel around the rim. For d = 4 the corner pixel's
      // centre lies 2.12 from the middle, so cover is 2 - 2.12 + 0.5 = 0.38 and alpha 97.
      float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
      row[x] = (uint32_t(cover * 255.f + 0.5f) << 24) | 0xFFFFFF;
    }
  }
  SDL_Texture* t = ToTexture(renderer_, s);
  SDL_FreeSurface(s);
  if (t) {
    discs_[d] = t;
    bytes_ += size_t(d) * d * 4;
  }
  return t;
}

// Returns white text for the caller to tint, with its size in w and h, or null and 0 x 0. The
// texture stays owned here and goes once unused for kUnusedFrames, so callers should ask again
// each frame.
SDL_Texture* SdlPictures::Text(std::string_view text, int px, int& w, int& h) {
  w = h = 0;
  if (text.empty()) return nullptr;
  px = std::clamp(px, 4, 512);
  std::string key = std::to_string(px);
  key += '\x1f';
  key += text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
  }
  EnsureFonts();
  if (fonts_.text.empty()) return nullptr;
  TextEntry te{nullptr, 0, 0, frame_};
  const bool cached = cache_ && !TextFontId().empty();
  const uint64_t name = cached ? TextKey("text", px, text) : 0;
  if (cached) {
    bool opaque = false;
    // The size is passed as 0 x 0, here and in Store, because the name already contains px and the
    // text's real size is known only from the picture.
    te.texture = cache_->Load(renderer_, name, 0, 0, te.w, te.h, opaque);
    if (te.texture) {  // drawn blended like a fresh one, whatever its pixels
      SDL_SetTextureBlendMode(te.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(te.texture, SDL_ScaleModeLinear);
    }
  }
  if (!te.texture) {
    TTF_Font* f = Font(false, px);
    if (!f) return nullptr;
    std::string s(text);
    SDL_Surface* surf = FontLibrary::Get()->RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return nullptr;
    ++textsDrawn_;
    te.texture = ToTexture(renderer_, surf);
    te.w = surf->w;
    te.h = surf->h;
    if (te.texture && cached && (frame_ <= kYoungFrames || !HasDigit(text))) cache_->Store(name, 0, 0, surf);
    SDL_FreeSurface(surf);
  }
  SDL_Texture* t = te.texture;
  // A failure is not remembered, so the next call tries again.
  if (!t) return nullptr;
  texts_[key] = te;
  bytes_ += size_t(te.w) * te.h * 4;
  w = te.w;
  h = te.h;
  return t;
}

// Looks in this run's sizes, then in those saved by earlier runs, and only then shapes the text
// with the font. Without a usable font it estimates.
Vector2 SdlPictures::MeasureText(std::string_view text, float px) {
  int ipx = std::clamp(int(std::lround(px)), 4, 512);
  EnsureFonts();
  if (!fonts_.text.empty() && !text.empty()) {
    // Layout measures the same words every frame: shaping them once is enough.
    std::string key = std::to_string(ipx);
    key += '\x1f';
    key += text;
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    // A bound on memory: changing texts would otherwise add entries without end.
    if (measured_.size() > 8192) measured_.clear();
    // Sizes measured in earlier runs with the same font and library.
    const bool cached = cache_ && !TextFontId().empty();
    const uint64_t name = cached ? TextKey("size", ipx, text) : 0;
    if (cached) {
      // The saved sizes are read once, at the first text that could use them.
      if (!sizesRead_) {
        sizesRead_ = true;
        cache_->ReadSizes(knownSizes_);
      }
      if (auto k = knownSizes_.find(name); k != knownSizes_.end())
        return measured_[key] = Vector2{float(k->second.first), float(k->second.second)};
    }
    int w = 0, h = 0;
    TTF_Font* f = Font(false, ipx);
    // The text is taken from the end of key because a string_view need not end in a zero byte. The
    // first separator follows the digits of the size, so one inside the text does no harm.
    if (f && FontLibrary::Get()->SizeUTF8(f, key.c_str() + key.find('\x1f') + 1, &w, &h) == 0) {
      ++textsMeasured_;
      if (cached) {
        knownSizes_[name] = {w, h};
        if (++sizesAdded_ >= kSizesSaveEvery) SaveTextSizes();
      }
      return measured_[key] = Vector2{float(w), float(h)};
    }
  }
  // The estimate: 0.55 px a character, one line high, so "abc" at 20 px is 33 x 20. Bytes of the
  // form 10xxxxxx continue a UTF-8 character and are not counted.
  size_t chars = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;
  return {0.55f * px * float(chars), px};
}

void SdlPictures::SaveTextSizes() {
  if (sizesAdded_ == 0 || !cache_) return;
  // What another run saved meanwhile is kept too.
  std::unordered_map<uint64_t, std::pair<int, int>> onDisk;
  cache_->ReadSizes(onDisk);
  // emplace leaves existing keys alone, so this run's own measurements win over those on disk.
  for (auto& [k, v] : onDisk) knownSizes_.emplace(k, v);
  if (knownSizes_.size() > kMostSizes) knownSizes_.clear();  // start again rather than grow for ever
  cache_->WriteSizes(knownSizes_);
  sizesAdded_ = 0;
}

void SdlPictures::BeginFrame() {
  ++frame_;
  standIns_ = 0;
  makeMsThisFrame_ = 0;
}

void SdlPictures::Forget(SDL_Texture* t) {
  // Must go with the texture: SDL may give a later texture the same address, which would then be
  // taken for opaque.
  opaque_.erase(t);
  SDL_DestroyTexture(t);
}

// Leaves an element without a texture, so callers must erase it before Picture can find that size
// again. The min keeps the unsigned byte count from wrapping below zero.
void SdlPictures::Drop(Sized& s) {
  if (s.texture) Forget(s.texture);
  s.texture = nullptr;
  bytes_ -= std::min(bytes_, s.bytes);
}

void SdlPictures::EndFrame() {
  // Every 120 frames, about 2 seconds at 60 fps, as walking all entries at each frame would be
  // wasted work.
  bool sweep = frame_ % 120 == 0;
  if (bytes_ > kByteBudget) {
    // Least recently used first, never what this or the last frame drew.
    std::vector<std::pair<uint64_t, Sized*>> old;
    for (auto& [k, e] : entries_)
      for (auto& s : e.sizes)
        if (s.lastUsed + 1 < frame_) old.push_back({s.lastUsed, &s});
    std::sort(old.begin(), old.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [used, s] : old) {
      // Stopping well below the budget leaves room, so that the next new picture does not start
      // another eviction at once.
      if (bytes_ <= kByteBudget * 3 / 4) break;
      Drop(*s);
    }
    // The sweep below erases the elements that Drop has just emptied, so it cannot wait for its
    // turn.
    sweep = true;
  }
  if (!sweep) return;
  SaveTextSizes();
  for (auto& [k, e] : entries_) {
    for (auto& s : e.sizes)
      if (s.texture && s.lastUsed + kUnusedFrames < frame_) Drop(s);
    e.sizes.erase(std::remove_if(e.sizes.begin(), e.sizes.end(), [](const Sized& s) { return !s.texture; }),
                  e.sizes.end());
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed + kUnusedFrames < frame_) {
      // Destroyed directly, not through Forget: texts are not entered in opaque_.
      SDL_DestroyTexture(it->second.texture);
      bytes_ -= std::min(bytes_, size_t(it->second.w) * it->second.h * 4);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Destroys the textures but keeps the entries with their SVG source and native glyphs, so pictures
// can be made again without reading the files.
void SdlPictures::Clear() {
  for (auto& [k, e] : entries_) {
    for (auto& s : e.sizes) Drop(s);
    e.sizes.clear();
  }
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
  texts_.clear();
  for (auto& [d, t] : discs_) SDL_DestroyTexture(t);
  discs_.clear();
  // Needed because the texts and discs above were destroyed without subtracting their bytes.
  bytes_ = 0;
}

// Frees memory at once without waiting for the age limit, sparing pictures used in this frame or
// the last. Texts and discs are left alone.
void SdlPictures::Trim() {
  for (auto& [k, e] : entries_) {
    for (auto& s : e.sizes)
      if (s.lastUsed + 1 < frame_) Drop(s);
    e.sizes.erase(std::remove_if(e.sizes.begin(), e.sizes.end(), [](const Sized& s) { return !s.texture; }),
                  e.sizes.end());
  }
}

// The texture count and bytes are what is held now; the other numbers are running totals that
// Clear does not reset.
SdlPictures::Stats SdlPictures::stats() const {
  Stats st;
  for (auto& [k, e] : entries_) st.textures += e.sizes.size();
  st.textures += texts_.size() + discs_.size();
  st.bytes = bytes_;
  st.made = made_;
  st.rasterised = rasterised_;
  st.glyphs = glyphs_;
  st.texts = textsDrawn_;
  st.measured = textsMeasured_;
  st.into = into_;
  return st;
}

}  // namespace eng
