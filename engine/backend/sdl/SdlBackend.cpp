#include "engine/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/DirtyRegion.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

namespace {

constexpr double kFrameCap = 1.0 / 60.0;
constexpr double kSleepWhileAway = 0.1;  // seconds between frames while nobody sees the window
constexpr uint64_t kRedo = 0;             // the hash of an item that must be drawn again

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

int MapKey(const SDL_Keysym& k) {
  if (k.scancode == SDL_SCANCODE_AC_BACK || k.sym == SDLK_AC_BACK || k.sym == SDLK_ESCAPE) return Key::Escape;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: break;
  }
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9) return '1' + (k.sym - SDLK_KP_1);
  if (k.sym == SDLK_KP_0) return '0';
  if (k.sym > 32 && k.sym < 127) return static_cast<int>(k.sym);  // letters (lower case), digits, punctuation
  return 2000 + static_cast<int>(k.scancode);                    // other keys still count as "a key"
}

// A frame item's look as 64 bits, eight bytes at a time (it only tells
// whether an item changed: it needs to mix well, not to be secret).
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Word(uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, b += 8) {
      uint64_t w;
      std::memcpy(&w, b, 8);
      Word(w);
    }
    if (n > 0) {
      uint64_t w = 0;
      std::memcpy(&w, b, n);
      Word(w ^ (uint64_t(n) << 56));
    }
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof(v));
  }
  void Text(std::string_view s) {
    Word(s.size());
    Bytes(s.data(), s.size());
  }
};

SDL_Rect RoundRect(float x0, float y0, float x1, float y1) {
  int l = static_cast<int>(std::lround(x0)), t = static_cast<int>(std::lround(y0));
  int r = static_cast<int>(std::lround(x1)), b = static_cast<int>(std::lround(y1));
  return {l, t, r - l, b - t};
}

SDL_Rect RoundRect(const Rect& r) { return RoundRect(r.x, r.y, r.x + r.w, r.y + r.h); }

void Modulate(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(t, Byte(c.a));
}

}  // namespace

void SdlBackend::Prepare(SDL_Texture* t, const Color& c, bool rotated, bool opaque) {
  Modulate(t, c);
  // An opaque picture drawn whole and unfaded needs no blending; faded or turned
  // (its corners then show what lies below) it does.
  if (opaque || pictures_->IsOpaque(t))
    SDL_SetTextureBlendMode(t, Byte(c.a) < 255 || rotated ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void SdlBackend::Count(const SDL_Rect& dst) {
  ++stats_.calls;
  SDL_Rect screen{0, 0, engine_ ? engine_->screen.width : 0, engine_ ? engine_->screen.height : 0}, seen;
  if (clipped_ && !SDL_IntersectRect(&screen, &clip_, &screen)) return;
  if (SDL_IntersectRect(&dst, &screen, &seen)) stats_.pixels += double(seen.w) * seen.h;
}

void SdlBackend::Clear() {
  SDL_RenderClear(renderer_);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  if (record_) record_->push_back({.kind = SdlDrawCall::Kind::Clear, .r = r, .g = g, .b = b, .a = a});
  bool was = clipped_;
  clipped_ = false;  // a clear ignores the clip
  Count({0, 0, engine_ ? engine_->screen.width : 0, engine_ ? engine_->screen.height : 0});
  clipped_ = was;
}

void SdlBackend::SetClip(const SDL_Rect* clip) {
  SDL_RenderSetClipRect(renderer_, clip);
  clipped_ = clip != nullptr;
  clip_ = clip ? *clip : SDL_Rect{0, 0, 0, 0};
  if (record_) record_->push_back({.kind = SdlDrawCall::Kind::Clip, .dst = clip_, .noClip = !clip});
}

void SdlBackend::Fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha, SDL_BlendMode blend) {
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  SDL_SetRenderDrawColor(renderer_, red, green, blue, alpha);
  SDL_RenderFillRect(renderer_, &r);
  if (record_)
    record_->push_back(
        {.kind = SdlDrawCall::Kind::Fill, .dst = r, .blend = blend, .r = red, .g = green, .b = blue, .a = alpha});
  Count(r);
}

void SdlBackend::Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst, double angle, int flip) {
  if (angle == 0 && flip == 0)
    SDL_RenderCopy(renderer_, t, src, &dst);
  else
    SDL_RenderCopyEx(renderer_, t, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  if (record_) {
    SdlDrawCall c{.kind = SdlDrawCall::Kind::Copy, .texture = t, .wholeTexture = !src, .dst = dst, .angle = angle,
                  .flip = flip};
    if (src) c.src = *src;
    SDL_GetTextureBlendMode(t, &c.blend);
    SDL_GetTextureColorMod(t, &c.r, &c.g, &c.b);
    SDL_GetTextureAlphaMod(t, &c.a);
    record_->push_back(c);
  }
  Count(dst);
}

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {}

SdlBackend::~SdlBackend() {
  // After a kill the engine may already be gone: only our own things are let go here.
  audio_.reset();
  stretched_.reset();
  pictures_.reset();
  DropBackdrop();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
}

bool SdlBackend::Init(Engine& engine) {
  engine_ = &engine;
  const std::filesystem::path cacheDir =
      options_.pictureCache ? *options_.pictureCache : PictureCache::DefaultDir();
  // What an earlier run learnt about the fonts is kept beside the cached pictures.
  std::shared_ptr<KnownFonts> known =
      cacheDir.empty() ? nullptr : std::make_shared<KnownFonts>(cacheDir / "fonts.known");
  bool lookedUp = false;
  if (options_.fonts || (known && known->fonts())) {
    std::promise<FontFiles> given;
    given.set_value(options_.fonts ? *options_.fonts : *known->fonts());
    fonts_ = given.get_future().share();
  } else {
    // fontconfig takes a few milliseconds: look while the window opens.
    fonts_ = std::async(std::launch::async, FindFonts).share();
    lookedUp = true;
  }

  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is never a finger
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, options_.title.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SDL BACKEND: no video (") + SDL_GetError() + ")");
    return false;
  }
  videoStarted_ = true;

  int w = std::max(64, options_.width), h = std::max(64, options_.height);
  const char* driver = SDL_GetCurrentVideoDriver();
  bool virtualDisplay = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  virtualDisplay_ = virtualDisplay;
  // Nobody looks at a virtual display: its window surface stays plain memory
  // instead of being shown through an OpenGL texture (which starts a whole GL stack).
  if (virtualDisplay) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect usable;
#ifdef __EMSCRIPTEN__
  const bool fitDesktop = false;  // in a page the window is the canvas, sized by the page
#else
  const bool fitDesktop = !virtualDisplay;
#endif
  if (fitDesktop && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Keep the shape, fit the desktop (a 1280-point-tall window does not fit every screen).
    double k = std::min({1.0, 0.92 * usable.h / h, 0.92 * usable.w / w});
    w = static_cast<int>(w * k);
    h = static_cast<int>(h * k);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    Log::Error(std::string("SDL BACKEND: cannot open the window (") + SDL_GetError() + ")");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 160, 160);
  Uint32 accel = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, accel | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, accel);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::Error(std::string("SDL BACKEND: no renderer (") + SDL_GetError() + ")");
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Trace(std::string("SDL BACKEND: renderer ") + info.name +
               (vsync_ && !software_ ? " with vsync" : ", frames capped at 60 a second"));
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  pictures_ = std::make_unique<SdlPictures>(renderer_, engine.data.Root());
  stretched_ = std::make_unique<StretchedPictures>(renderer_);
  pictures_->SetFonts(fonts_, known, lookedUp);
  if (!cacheDir.empty()) pictures_->SetDiskCache(std::make_unique<PictureCache>(cacheDir));
  UpdateScreen(engine);

  // Opening the sound device takes a few milliseconds: it waits for the first frame.
  soundPending_ = options_.sound && !engine.audio;
  if (!engine.haptics) {
    haptics_.Init();
    engine.haptics = &haptics_;
    ownsHaptics_ = true;
  }
  engine.captureScreen = [this](const std::string& file) {
    if (!renderer_) return false;
    pendingCaptures_.push_back(file);
    return true;
  };
  // Addresses go to the system's browser or store, except on a virtual display
  // (tests and captures), where they are only recorded.
  if (!virtualDisplay_)
    engine.links.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  engine.overlays.measureText = [this](std::string_view text, float px) {
    return pictures_ ? pictures_->MeasureText(text, px) : Vector2{0.55f * px * float(text.size()), px};
  };
  forceRedraw_ = true;
  return true;
}

int SdlBackend::ShowMessage(const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons) {
  std::vector<SDL_MessageBoxButtonData> data;
  const std::vector<std::string> ok = {"OK"};
  const std::vector<std::string>& labels = buttons.empty() ? ok : buttons;
  for (size_t i = 0; i < labels.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, int(i), labels[i].c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_WARNING;
  box.window = window_;
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = int(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    Log::Error(std::string("SDL: no message box could be shown (") + SDL_GetError() + "): " + text);
    return -1;
  }
  return pressed;
}

void SdlBackend::OpenSound(Engine& engine) {
  soundPending_ = false;
  if (engine.audio) return;
  std::string error;
  audio_ = SdlAudioDevice::Open(error);
  if (audio_)
    engine.audio = audio_.get();
  else
    Log::Info("SDL BACKEND: no sound device (" + error + "); sound is off");
}

void SdlBackend::Shutdown(Engine& engine) {
  if (audio_ && engine.audio == audio_.get()) engine.audio = nullptr;
  audio_.reset();
  soundPending_ = false;
  if (ownsHaptics_ && engine.haptics == &haptics_) engine.haptics = nullptr;
  ownsHaptics_ = false;
  engine.captureScreen = nullptr;
  engine.links.opener = nullptr;
  engine.overlays.measureText = nullptr;
  stretched_.reset();
  pictures_.reset();
  DropBackdrop();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
  engine_ = nullptr;
}

void SdlBackend::UpdateScreen(Engine& engine) {
  if (!renderer_) return;
  int dw = 0, dh = 0, ww = 0, wh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || dw <= 0 || dh <= 0) SDL_GetWindowSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  Screen s;
  s.width = dw;
  s.height = dh;
  s.safeArea = {0, 0, float(dw), float(dh)};  // a desktop window has no notch or bars inside it
  float ratio = ww > 0 ? float(dw) / float(ww) : 1.f;
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    s.dpi = ddpi;
  else
    s.dpi = 96.f * ratio;
  forceRedraw_ = true;
  engine.SetScreen(s);
}

Vector2 SdlBackend::ToDrawable(float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  float kx = ww > 0 && engine_ ? float(engine_->screen.width) / ww : 1.f;
  float ky = wh > 0 && engine_ ? float(engine_->screen.height) / wh : 1.f;
  return {x * kx, y * ky};
}

int SdlBackend::PointerIdOf(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 1;  // 0 is the mouse
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, used] : fingers_)
      if (used == id) taken = true;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  forceRedraw_ = true;
  engine.NotifyPause(paused);
}

bool SdlBackend::PumpEvents(Engine& engine) {
  if (!window_) return true;
  engine_ = &engine;
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        keepGoing = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        background_ = true;
        break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        break;
      case SDL_APP_LOWMEMORY:
        if (pictures_) pictures_->Trim();
        if (stretched_) stretched_->Clear();
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (pictures_) pictures_->Clear();
        if (stretched_) stretched_->Clear();
        DropBackdrop();
        forceRedraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        backdropKey_ = heldBackdropKey_ = 0;  // its picture is gone: compose it again
        forceRedraw_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateScreen(engine);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            forceRedraw_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.NotifyFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.NotifyFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            forceRedraw_ = true;
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            hiddenWindow_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
            hiddenWindow_ = false;
            forceRedraw_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button < 0) break;
        engine.input.PushPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0,
                                 ToDrawable(float(e.button.x), float(e.button.y)), button);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))
          engine.input.PushPointer(PointerPhase::Move, 0, ToDrawable(float(e.motion.x), float(e.motion.y)),
                                   (e.motion.state & SDL_BUTTON_LMASK) ? 0 : 1);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = PointerIdOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        Vector2 px{e.tfinger.x * float(engine.screen.width), e.tfinger.y * float(engine.screen.height)};
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        engine.input.PushPointer(phase, id, px, 0);
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        engine.input.PushKey(MapKey(e.key.keysym), e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
  SetPaused(engine, background_ || minimised_ || hiddenWindow_);
  return keepGoing;
}

void SdlBackend::BuildItems(Engine& engine) {
  // What reaches the pixels: whole-pixel rectangles, 8-bit colours and angles to a
  // tenth of a degree, so that a sub-pixel drift does not draw anything again.
  items_.clear();
  Hasher frame;
  frame.Value(engine.screen.width);
  frame.Value(engine.screen.height);
  Uint8 clear[3] = {Byte(clearColor_.r), Byte(clearColor_.g), Byte(clearColor_.b)};
  frame.Bytes(clear, 3);
  frameKey_ = frame.h;
  SDL_Rect screen{0, 0, engine.screen.width, engine.screen.height};
  auto colour = [](Hasher& h, const Color& c) {
    Uint8 b[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    h.Bytes(b, 4);
  };
  auto angle = [](Hasher& h, float a) { h.Value(static_cast<long>(std::lround(a * 10))); };
  // The screen area a rectangle turned by `deg` about its centre can touch.
  auto reach = [](SDL_Rect r, float deg) {
    if (deg == 0) return r;
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, half = 0.5f * std::sqrt(float(r.w * r.w + r.h * r.h)) + 1;
    return SDL_Rect{int(std::floor(cx - half)), int(std::floor(cy - half)), int(std::ceil(2 * half)) + 1,
                    int(std::ceil(2 * half)) + 1};
  };
  auto add = [&](Hasher& h, SDL_Rect bounds, const SDL_Rect& clip) {
    SDL_Rect visible{0, 0, 0, 0};
    if (!SDL_IntersectRect(&bounds, &clip, &visible)) visible = {0, 0, 0, 0};
    h.Value(visible);
    items_.push_back({h.h, visible});
  };
  for (const WorldQuad& q : quads_) {
    Hasher h;
    h.Text(q.resource);
    SDL_Rect r = RoundRect(q.x0, q.y0, q.x1, q.y1);
    h.Value(r);
    angle(h, q.angle);
    h.Value(q.flipX);
    h.Value(q.flipY);
    colour(h, q.color);
    if (q.sprite) {
      colour(h, q.sprite->fallbackColor);
      h.Text(q.sprite->fallbackLabel);
    }
    add(h, reach(r, q.angle), screen);
  }
  std::vector<SDL_Rect> clips{screen};
  for (const DrawCommand& c : overlay_.commands()) {
    SDL_Rect r = RoundRect(c.rect);
    if (c.kind == DrawCommand::Kind::PushClip) {
      SDL_Rect inner{0, 0, 0, 0};
      if (!SDL_IntersectRect(&r, &clips.back(), &inner)) inner = {r.x, r.y, 0, 0};
      clips.push_back(inner);
      continue;
    }
    if (c.kind == DrawCommand::Kind::PopClip) {
      if (clips.size() > 1) clips.pop_back();
      continue;
    }
    Hasher h;
    h.Value(c.kind);
    h.Value(r);
    colour(h, c.color);
    h.Text(c.resource);
    h.Value(c.uv);
    angle(h, c.rotation);
    h.Value(static_cast<long>(std::lround(c.fontPx)));
    h.Value(c.align);
    SDL_Rect bounds = reach(r, c.rotation);
    if (c.kind == DrawCommand::Kind::Text) {
      // A line of text may be wider than its rectangle: take where it really lands.
      int tw = 0, th = 0;
      if (pictures_->Text(c.resource, static_cast<int>(std::lround(c.fontPx)), tw, th))
        bounds = TextPlace(c, r, tw, th);
    }
    add(h, bounds, clips.back());
  }
}

SDL_Rect SdlBackend::TextPlace(const DrawCommand& c, const SDL_Rect& r, int tw, int th) {
  int x = c.align == TextAlign::Left ? r.x : c.align == TextAlign::Right ? r.x + r.w - tw : r.x + (r.w - tw) / 2;
  return {x, r.y + (r.h - th) / 2, tw, th};
}

void SdlBackend::Render(Engine& engine) {
  if (!renderer_) return;
  engine_ = &engine;
  presented_ = false;
  bool away = minimised_ || hiddenWindow_ || background_;
  if (away && pendingCaptures_.empty()) return;  // nobody sees it
  pictures_->BeginFrame();
  Camera* cam = engine.MainCamera();
  clearColor_ = cam ? cam->background : Color{0.08f, 0.1f, 0.14f, 1};
  CollectWorldQuads(engine, engine.time.RealTime(), quads_, &renderers_);
  overlay_.Clear();
  engine.overlays.Run(overlay_);
  BuildItems(engine);

  PlanBackdrop(engine);

  // What changed since the picture on the screen: the old and new places of
  // every item that differs, as a few rectangles. The items are matched in
  // order (a pop-up that comes or goes leaves the others matched). The software
  // renderer keeps its picture between frames, so only those rectangles are
  // drawn again; other renderers draw all.
  bool full = forceRedraw_ || !pendingCaptures_.empty() || frameKey_ != shownFrameKey_;
  DirtyRegion region({0, 0, engine.screen.width, engine.screen.height});
  if (!full) {
    auto add = [&region](const SDL_Rect& r) { region.Add({r.x, r.y, r.w, r.h}); };
    // Each side's items by hash, to find where an item turns up again on the other.
    auto index = [](const std::vector<FrameItem>& items) {
      std::vector<std::pair<uint64_t, size_t>> byHash(items.size());
      for (size_t k = 0; k < items.size(); ++k) byHash[k] = {items[k].hash, k};
      std::sort(byHash.begin(), byHash.end());
      return byHash;
    };
    std::vector<std::pair<uint64_t, size_t>> oldByHash, newByHash;  // made at the first difference
    // The first position at or after `from` of an item that looks like `hash`, or none.
    auto next = [](const std::vector<std::pair<uint64_t, size_t>>& byHash, uint64_t hash, size_t from) -> size_t {
      if (hash == kRedo) return SIZE_MAX;
      auto it = std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, from));
      return it != byHash.end() && it->first == hash ? it->second : SIZE_MAX;
    };
    size_t i = 0, j = 0;
    if (items_.size() == shownItems_.size()) {
      // As many items as on the screen (nearly every frame): the items that
      // differ from the one at their place changed, unless the first of them
      // shows a shift (something came as something else went), which is left
      // to the matching below.
      changed_.clear();
      for (size_t k = 0; k < items_.size(); ++k)
        if (items_[k].hash != shownItems_[k].hash || items_[k].hash == kRedo) changed_.push_back(k);
      bool shifted = false;
      if (!changed_.empty()) {
        size_t k = changed_.front();
        shifted = (k + 1 < items_.size() && (items_[k + 1].hash == shownItems_[k].hash ||
                                             items_[k].hash == shownItems_[k + 1].hash));
      }
      if (!shifted) {
        for (size_t k : changed_) {
          add(items_[k].bounds);
          add(shownItems_[k].bounds);
        }
        i = j = items_.size();
      }
    }
    while (i < items_.size() && j < shownItems_.size()) {
      if (items_[i].hash == shownItems_[j].hash && items_[i].hash != kRedo) {
        ++i;
        ++j;
        continue;
      }
      // Either shown items went (the new item turns up later among them) or new
      // ones came (the shown item turns up later among them): take the shorter skip.
      if (oldByHash.empty() && newByHash.empty()) {
        oldByHash = index(shownItems_);
        newByHash = index(items_);
      }
      size_t k = next(oldByHash, items_[i].hash, j), m = next(newByHash, shownItems_[j].hash, i);
      if (k != SIZE_MAX && (m == SIZE_MAX || k - j <= m - i)) {
        for (; j < k; ++j) add(shownItems_[j].bounds);  // gone
      } else if (m != SIZE_MAX) {
        for (; i < m; ++i) add(items_[i].bounds);  // came
      } else {
        add(items_[i++].bounds);  // changed
        add(shownItems_[j++].bounds);
      }
    }
    for (; i < items_.size(); ++i) add(items_[i].bounds);
    for (; j < shownItems_.size(); ++j) add(shownItems_[j].bounds);
    if (region.Empty()) {
      pictures_->EndFrame();  // nothing to draw: the screen already shows this frame
      forceRedraw_ = redrawNext_;
      redrawNext_ = false;
      stretched_->EndFrame();
      shownItems_.swap(items_);
      return;
    }
    full = !software_ || double(region.Area()) > 0.6 * double(engine.screen.width) * engine.screen.height;
  }
  std::vector<SDL_Rect> areas;
  if (!full)
    for (const PixelRect& r : region.rects()) areas.push_back({r.x, r.y, r.w, r.h});
  stats_ = {};
  redo_.clear();
  DrawFrame(full ? nullptr : &areas);
  stats_.full = full;
  stats_.areas = full ? 0 : int(areas.size());
  stats_.standIns = int(redo_.size());
  lastStats_ = stats_;
  lastDrawnArea_ = full ? double(engine.screen.width) * engine.screen.height : double(region.Area());
  std::vector<std::string> captures;
  captures.swap(pendingCaptures_);
  for (const std::string& file : captures)
    if (!SavePixels(file)) Log::Error("SDL BACKEND: could not capture the screen to " + file);
  SDL_RenderPresent(renderer_);
  presented_ = true;
  presentedWithVsync_ = vsync_ && !software_;
  if (++presentedFrames_ == 1) Log::Trace("SDL BACKEND: first frame presented");
  if (soundPending_) OpenSound(engine);
  shownItems_.swap(items_);
  shownFrameKey_ = frameKey_;
  // What was shown from a texture of another size is drawn again, at its own
  // place only, once the exact size is made.
  for (size_t item : redo_)
    if (item < shownItems_.size()) shownItems_[item].hash = kRedo;
  forceRedraw_ = redrawNext_;
  redrawNext_ = false;
  pictures_->EndFrame();
  stretched_->EndFrame();
}

bool SdlBackend::Screenshot(Engine& engine, const std::string& file) {
  if (!renderer_) {
    Log::Error("SDL BACKEND: no window to capture for " + file);
    return false;
  }
  // The picture on the screen is the scene as it stands (nothing ran since the
  // last frame was presented): draw it again and read it before any present.
  pictures_->BeginFrame();
  Camera* cam = engine.MainCamera();
  clearColor_ = cam ? cam->background : Color{0.08f, 0.1f, 0.14f, 1};
  CollectWorldQuads(engine, engine.time.RealTime(), quads_, &renderers_);
  overlay_.Clear();
  engine.overlays.Run(overlay_);
  BuildItems(engine);
  PlanBackdrop(engine);
  stats_ = {};
  redo_.clear();
  DrawFrame(nullptr);
  bool ok = SavePixels(file);
  pictures_->EndFrame();
  forceRedraw_ = true;
  return ok;
}

bool SdlBackend::SavePixels(const std::string& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
  if (!ok) Log::Error(std::string("SDL BACKEND: cannot read the frame: ") + SDL_GetError());
  ImageLibrary* images = ok ? ImageLibrary::Get() : nullptr;
  if (ok && (!images || !images->SavePng(s, file.c_str()))) {
    if (images) Log::Error("SDL BACKEND: cannot write " + file + ": " + SDL_GetError());
    ok = false;
  }
  SDL_FreeSurface(s);
  return ok;
}

void SdlBackend::DrawFrame(const std::vector<SDL_Rect>* areas) {
  if (!areas) {
    DrawArea(nullptr);
  } else {
    for (const SDL_Rect& area : *areas) DrawArea(&area);
  }
  SetClip(nullptr);
}

bool SdlBackend::Culled(size_t item, const SDL_Rect* area) const {
  if (item >= items_.size()) return false;
  const SDL_Rect& b = items_[item].bounds;
  if (b.w <= 0 || b.h <= 0) return true;  // nothing of it on the screen
  return area && !SDL_HasIntersection(&b, area);
}

void SdlBackend::DrawArea(const SDL_Rect* area) {
  SetClip(area);
  size_t first = 0;
  if (useBackdrop_) {
    // The composed backdrop first, opaque, then its live tiles over it.
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(backdrop_, 255, 255, 255);
    SDL_SetTextureAlphaMod(backdrop_, 255);
    SDL_Rect whole{0, 0, backdropW_, backdropH_};
    Copy(backdrop_, area ? area : &whole, area ? *area : whole);
    for (size_t i = 0; i < backdropCount_ && i < quads_.size(); ++i)
      if (backdropLive_[i] && !Culled(i, area)) DrawQuad(quads_[i], i);
    first = backdropCount_;
  } else if (area) {
    Fill(*area, Byte(clearColor_.r), Byte(clearColor_.g), Byte(clearColor_.b), 255, SDL_BLENDMODE_NONE);
  } else {
    SDL_SetRenderDrawColor(renderer_, Byte(clearColor_.r), Byte(clearColor_.g), Byte(clearColor_.b), 255);
    Clear();
  }
  for (size_t i = first; i < quads_.size(); ++i)
    if (!Culled(i, area)) DrawQuad(quads_[i], i);
  DrawOverlay(overlay_, area);
}

void SdlBackend::PlanBackdrop(Engine& engine) {
  useBackdrop_ = false;
  size_t n = 0;
  while (n < quads_.size() && quads_[n].backdrop) ++n;
  if (n == 0 || !composeBackdrop_ || backdropFailed_ || !SDL_RenderTargetSupported(renderer_)) return;
  // Live: animated tiles, and every later backdrop quad that lies on a live one
  // (drawn over it each time, so that they still stack in order).
  backdropLive_.assign(n, 0);
  std::vector<SDL_Rect> live;
  Hasher key;
  key.Value(engine.screen.width);
  key.Value(engine.screen.height);
  Uint8 clear[3] = {Byte(clearColor_.r), Byte(clearColor_.g), Byte(clearColor_.b)};
  key.Bytes(clear, 3);
  for (size_t i = 0; i < n; ++i) {
    const WorldQuad& q = quads_[i];
    SDL_Rect r = items_[i].bounds;
    bool on = q.animated;
    for (const SDL_Rect& l : live) on = on || SDL_HasIntersection(&r, &l);
    backdropLive_[i] = on;
    key.Value(on);
    if (on) {
      live.push_back(r);
      key.Value(r);
    } else {
      key.Value(items_[i].hash);  // its look and place
    }
  }
  backdropCount_ = n;
  uint64_t k = key.h;
  if (!(backdrop_ && k == backdropKey_)) {
    // Composed only once it has held for a frame: a gliding camera draws layer by
    // layer. The first of a run is composed at once (the first screen stands
    // still), so that its still layers are never made as textures of their own.
    bool held = k == heldBackdropKey_ || backdropCompositions_ == 0;
    heldBackdropKey_ = k;
    if (!held) return;
    bool composed = false;
    backdropKey_ = ComposeBackdrop(engine.screen.width, engine.screen.height, &composed) ? k : 0;
    if (!backdropKey_) {
      // Composed with a piece shown from a texture of another size: this frame
      // draws from it all the same (the very picture layer-by-layer drawing would
      // give), and the next composes again, once that size is made. Drawing layer
      // by layer instead would make the still layers' textures after all.
      if (!composed) return;
      heldBackdropKey_ = k;
      redrawNext_ = true;  // what showed the stand-in is drawn again from the exact backdrop
    }
  }
  useBackdrop_ = true;
}

bool SdlBackend::ComposeBackdrop(int w, int h, bool* composed) {
  if (composed) *composed = false;
  if (w <= 0 || h <= 0) return false;
  if (backdrop_ && (backdropW_ != w || backdropH_ != h)) DropBackdrop();
  if (!backdrop_) {
    Uint32 format = software_ && window_ ? SDL_GetWindowPixelFormat(window_) : Uint32(SDL_PIXELFORMAT_ARGB8888);
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
    backdrop_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!backdrop_) {
      Log::Error(std::string("SDL BACKEND: no picture for the backdrop (") + SDL_GetError() +
                 "); it is drawn layer by layer");
      backdropFailed_ = true;
      return false;
    }
    backdropW_ = w;
    backdropH_ = h;
  }
  // A still first layer covering the whole backdrop at its own size (the sea
  // behind the field) is written in straight from the picture cache, before the
  // backdrop is the target: no texture of it is made (nor its memory held).
  size_t from = 0;
  if (backdropCount_ > 0 && !backdropLive_[0] && CoversWhole(quads_[0], w, h) &&
      pictures_->PictureInto(quads_[0].resource, w, h, backdrop_))
    from = 1;
  if (SDL_SetRenderTarget(renderer_, backdrop_) != 0) {
    Log::Error(std::string("SDL BACKEND: cannot draw the backdrop (") + SDL_GetError() + "); it is drawn layer by layer");
    backdropFailed_ = true;
    DropBackdrop();
    return false;
  }
  SetClip(nullptr);
  if (from == 0) {
    SDL_SetRenderDrawColor(renderer_, Byte(clearColor_.r), Byte(clearColor_.g), Byte(clearColor_.b), 255);
    Clear();
  }
  size_t standIns = redo_.size();
  for (size_t i = from; i < backdropCount_; ++i)
    if (!backdropLive_[i] && !Culled(i, nullptr)) DrawQuad(quads_[i], i);
  SDL_SetRenderTarget(renderer_, nullptr);
  SetClip(nullptr);
  ++backdropCompositions_;
  // A piece shown from a texture of another size: compose again once it is made.
  bool exact = redo_.size() == standIns;
  if (!exact) heldBackdropKey_ = 0;
  if (composed) *composed = true;
  return exact;
}

bool SdlBackend::CoversWhole(const WorldQuad& q, int w, int h) {
  SDL_Rect r = RoundRect(q.x0, q.y0, q.x1, q.y1);
  return r.x == 0 && r.y == 0 && r.w == w && r.h == h && q.angle == 0 && !q.flipX && !q.flipY &&
         Byte(q.color.r) == 255 && Byte(q.color.g) == 255 && Byte(q.color.b) == 255 && Byte(q.color.a) == 255;
}

void SdlBackend::DropBackdrop() {
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  backdropW_ = backdropH_ = 0;
  backdropKey_ = heldBackdropKey_ = 0;
  useBackdrop_ = false;
}

void SdlBackend::DrawQuad(const WorldQuad& q, size_t item) {
  SDL_Rect box = RoundRect(q.x0, q.y0, q.x1, q.y1);
  if (box.w <= 0 || box.h <= 0) return;
  SdlPictures::Drawn d;
  if (!pictures_->Picture(q.resource, box.w, box.h, d)) {
    DrawFallback(q, box);
    return;
  }
  if (!d.exact) redo_.push_back(item);
  SDL_Rect dst = box;
  if (d.fitW < 1 || d.fitH < 1) {
    int fw = std::max(1, static_cast<int>(std::lround(box.w * d.fitW)));
    int fh = std::max(1, static_cast<int>(std::lround(box.h * d.fitH)));
    dst = {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
  }
  Prepare(d.texture, q.color, q.angle != 0);
  Copy(d.texture, nullptr, dst, q.angle, (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0));
}

void SdlBackend::DrawFallback(const WorldQuad& q, const SDL_Rect& box) {
  if (!q.sprite) {  // a tile without its picture: a plain square
    Fill(box, Byte(0.55f * q.color.r), Byte(0.55f * q.color.g), Byte(0.6f * q.color.b), Byte(q.color.a),
         SDL_BLENDMODE_BLEND);
    return;
  }
  int d = std::min(box.w, box.h);
  SDL_Rect dst{box.x + (box.w - d) / 2, box.y + (box.h - d) / 2, d, d};
  const Color& f = q.sprite->fallbackColor;
  Color c{f.r * q.color.r, f.g * q.color.g, f.b * q.color.b, f.a * q.color.a};
  if (SDL_Texture* disc = pictures_->Disc(d)) {
    Modulate(disc, c);
    Copy(disc, nullptr, dst, q.angle);
  }
  const std::string& label = q.sprite->fallbackLabel;
  if (label.empty()) return;
  int px = std::max(6, d * 3 / 10), tw = 0, th = 0;
  SDL_Texture* t = pictures_->Text(label, px, tw, th);
  if (t && tw > d * 0.86f && px > 6) {
    px = std::max(6, static_cast<int>(px * d * 0.86f / tw));
    t = pictures_->Text(label, px, tw, th);
  }
  if (!t) return;
  float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  Color ink = luminance > 0.6f ? Color{0.12f, 0.12f, 0.16f, c.a} : Color{1, 1, 1, c.a};
  Modulate(t, ink);
  SDL_Rect td{dst.x + (d - tw) / 2, dst.y + (d - th) / 2, tw, th};
  Copy(t, nullptr, td);
}

void SdlBackend::DrawOverlay(const DrawList& list, const SDL_Rect* area) {
  clipStack_.clear();
  if (area) clipStack_.push_back(*area);
  size_t base = clipStack_.size();
  size_t item = quads_.size();  // items_ holds the quads, then every command but the clips
  for (const DrawCommand& c : list.commands()) {
    bool clip = c.kind == DrawCommand::Kind::PushClip || c.kind == DrawCommand::Kind::PopClip;
    if (!clip && Culled(item++, area)) continue;
    switch (c.kind) {
      case DrawCommand::Kind::FillRect: {
        SDL_Rect r = RoundRect(c.rect);
        Fill(r, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a), SDL_BLENDMODE_BLEND);
        break;
      }
      case DrawCommand::Kind::Picture: {
        SDL_Rect r = RoundRect(c.rect);
        if (r.w <= 0 || r.h <= 0 || c.uv.w <= 0 || c.uv.h <= 0) break;
        int fullW = static_cast<int>(std::lround(r.w / c.uv.w)), fullH = static_cast<int>(std::lround(r.h / c.uv.h));
        SdlPictures::Drawn d;
        if (!pictures_->Picture(c.resource, fullW, fullH, d)) {
          if (SDL_Texture* disc = pictures_->Disc(std::min(r.w, r.h))) {
            Modulate(disc, {0.6f * c.color.r, 0.6f * c.color.g, 0.7f * c.color.b, c.color.a});
            int dd = std::min(r.w, r.h);
            Copy(disc, nullptr, SDL_Rect{r.x + (r.w - dd) / 2, r.y + (r.h - dd) / 2, dd, dd});
          }
          break;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th);
        SDL_Rect src{static_cast<int>(std::lround(c.uv.x * tw)), static_cast<int>(std::lround(c.uv.y * th)),
                     std::max(1, static_cast<int>(std::lround(c.uv.w * tw))),
                     std::max(1, static_cast<int>(std::lround(c.uv.h * th)))};
        SDL_Rect dst = r;
        if (d.fitW < 1 || d.fitH < 1) {
          int fw = std::max(1, static_cast<int>(std::lround(r.w * d.fitW)));
          int fh = std::max(1, static_cast<int>(std::lround(r.h * d.fitH)));
          dst = {r.x + (r.w - fw) / 2, r.y + (r.h - fh) / 2, fw, fh};
        }
        if (!d.exact) redo_.push_back(item - 1);
        SDL_Texture* t = d.texture;
        const SDL_Rect* from = &src;
        bool opaque = false;
        if (d.exact && c.rotation == 0 && (src.w != dst.w || src.h != dst.h) && software_ && stretched_ &&
            keepStretches_) {
          // Stretched: from the same stretch kept at the drawn size.
          if (SDL_Texture* s = stretched_->Get(c.resource, fullW, fullH, d.texture, src, dst.w, dst.h)) {
            opaque = pictures_->IsOpaque(d.texture);
            t = s;
            from = nullptr;
          }
        }
        Prepare(t, c.color, c.rotation != 0, opaque);
        Copy(t, from, dst, -c.rotation);
        break;
      }
      case DrawCommand::Kind::Text: {
        int tw = 0, th = 0;
        SDL_Texture* t = pictures_->Text(c.resource, static_cast<int>(std::lround(c.fontPx)), tw, th);
        if (!t) break;
        SDL_Rect dst = TextPlace(c, RoundRect(c.rect), tw, th);
        Modulate(t, c.color);
        Copy(t, nullptr, dst);
        break;
      }
      case DrawCommand::Kind::PushClip: {
        SDL_Rect r = RoundRect(c.rect);
        if (!clipStack_.empty()) {
          SDL_Rect out;
          if (!SDL_IntersectRect(&r, &clipStack_.back(), &out)) out = {r.x, r.y, 0, 0};
          r = out;
        }
        clipStack_.push_back(r);
        SetClip(&clipStack_.back());
        break;
      }
      case DrawCommand::Kind::PopClip:
        if (clipStack_.size() > base) clipStack_.pop_back();
        SetClip(clipStack_.empty() ? nullptr : &clipStack_.back());
        break;
    }
  }
  SetClip(area);
  clipStack_.clear();
}

double SdlBackend::FrameWait(double frameSeconds) {
  if (!window_) return 0;
  if (minimised_ || hiddenWindow_ || background_) return kSleepWhileAway;
  if (presented_ && presentedWithVsync_) return 0;  // the present waited for the display
  return std::max(0.0, kFrameCap - frameSeconds);
}

}  // namespace eng
