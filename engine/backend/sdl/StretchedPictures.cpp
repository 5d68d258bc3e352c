/*
 * Draws part of a texture at a new size into a render-target texture once, then hands that result
 * back to later calls with the same arguments. On a miss, Get borrows the renderer and the source
 * texture, and puts back the target, the clip and the source's blend and modulation. The cache
 * owns what it returns, so a pointer holds only until EndFrame or Clear destroys it.
 */
#include "engine/backend/sdl/StretchedPictures.h"

#include <string>

#include "engine/log/Log.h"

namespace eng {

namespace {
constexpr uint64_t kUnusedFrames = 600;        // ~10 s at 60 fps
constexpr size_t kMaxBytes = 8u << 20;         // all stretched pictures together
constexpr long long kMaxPixels = 1280 * 1280;  // one stretched picture
}  // namespace

SDL_Texture* StretchedPictures::Get(std::string_view resource, int fullW, int fullH, SDL_Texture* texture,
                                    const SDL_Rect& src, int w, int h) {
  if (!texture || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 || (long long)w * h > kMaxPixels) return nullptr;
  // The separator keeps neighbouring numbers apart: without it, sizes 1 x 23 and 12 x 3 would both
  // end the key in "123".
  key_.assign(resource);
  for (int v : {fullW, fullH, src.x, src.y, src.w, src.h, w, h}) {
    key_ += '\x1f';
    key_ += std::to_string(v);
  }
  if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  size_t bytes = size_t(w) * h * 4;
  // Nothing is evicted to make room: new pictures are refused until EndFrame or Clear gives bytes
  // back.
  if (bytes_ + bytes > kMaxBytes) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  bool ok = SDL_SetRenderTarget(renderer_, t) == 0;
  if (ok) {
    // The picture's own pixels, alpha included: a plain copy into a clear picture.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode blend;
    Uint8 r, g, b, a;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    // Neutral modulation keeps a tint set for some earlier draw from being baked into the kept
    // pixels.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_Rect whole{0, 0, w, h};
    ok = SDL_RenderCopy(renderer_, texture, &src, &whole) == 0;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
  }
  SDL_SetRenderTarget(renderer_, target);
  // This follows the target switch because the clip call acts on whichever target is current.
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  if (!ok) {
    Log::Error(std::string("SDL BACKEND: cannot stretch a picture (") + SDL_GetError() + "); it is drawn scaled");
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  entries_.emplace(key_, Entry{t, frame_, bytes});
  bytes_ += bytes;
  return t;
}

void StretchedPictures::EndFrame() {
  ++frame_;
  // Sweeps run on every 120th frame, so a picture last used at frame 1 goes at frame 720, the
  // first sweep past 601.
  if (frame_ % 120 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + kUnusedFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      bytes_ -= it->second.bytes;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void StretchedPictures::Clear() {
  for (auto& [k, e] : entries_) SDL_DestroyTexture(e.texture);
  entries_.clear();
  bytes_ = 0;
}

}  // namespace eng
