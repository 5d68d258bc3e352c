#pragma once
// The real window: an SDL window and renderer that draw the world's tile layers
// and sprites through the main camera, then the overlay list (the UI) on top;
// mouse, touch and keys become the engine's pointer and key events; window and
// application notices become focus and pause; SDL's audio callback plays the
// sounds.
//
// The window is 720 x 1280 by default, resizable (portrait or landscape) and
// high-DPI aware: the engine's screen is the drawable size in pixels. Frames are
// paced by vsync when the renderer has it, else capped at 60 per second; a frame
// that would look exactly like the one on the screen is not drawn again, and a
// hidden or minimised window sleeps between frames.
//
// Drawing again only what changed: every drawn thing is hashed with its place;
// the places of the things that differ from the picture on the screen make a
// few dirty rectangles (DirtyRegion), and the software renderer, which keeps its
// picture between frames, draws only those. The backdrop layers at the back
// (Tilemap::backdrop, SpriteRenderer::backdrop) are composed once into one
// opaque picture of the screen's size, copied whole or in part each time, and
// composed again only when they have changed and then held still for a frame;
// their animated tiles (and what lies on them) are drawn over it each time.
#include <SDL2/SDL.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/FontFinder.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlPictures.h"
#include "engine/backend/sdl/StretchedPictures.h"
#include "engine/backend/sdl/WorldQuads.h"
#include "engine/core/Screen.h"
#include "engine/haptics/Haptics.h"
#include "engine/render/DrawList.h"

namespace eng {

// One drawing call of a frame, as SDL was asked for it: benchmarks count them and
// replay them with plain SDL calls.
struct SdlDrawCall {
  enum class Kind { Clear, Clip, Fill, Copy } kind = Kind::Copy;
  SDL_Texture* texture = nullptr;  // Copy
  bool wholeTexture = true;        // Copy: src unused
  SDL_Rect src{0, 0, 0, 0};
  SDL_Rect dst{0, 0, 0, 0};        // Fill, Copy; Clip: the clip (w 0 and `noClip` for none)
  bool noClip = false;
  double angle = 0;
  int flip = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // Fill: the colour; Copy: the texture's modulation
};

// What the last presented frame cost: calls that put pixels on the target
// (clears, fills, copies) and the pixels they covered inside the clip.
struct SdlDrawStats {
  long calls = 0;
  double pixels = 0;
  bool full = false;  // the whole screen was drawn again
  int areas = 0;      // the separate rectangles drawn again (0 when full)
  int standIns = 0;   // pictures shown from a texture of another size (drawn again next frame)
};

struct SdlBackendOptions {
  int width = 720;  // window size in screen points (fitted to the desktop when larger)
  int height = 1280;
  std::string title = "Quillmoor Idle";
  bool vsync = true;
  bool sound = true;
  bool hidden = false;  // no visible window (tools)
  // Font files to use instead of asking fontconfig (tests: an empty path is a missing font).
  std::optional<FontFiles> fonts;
  // Where rasterised pictures are kept between runs: unset for the user's cache
  // folder (PictureCache::DefaultDir), an empty path for none.
  std::optional<std::filesystem::path> pictureCache;
};

class SdlBackend final : public IBackend {
 public:
  explicit SdlBackend(SdlBackendOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window and the renderer; sets the engine's screen, haptics,
  // capture hook and text measure. The sound device is opened (when it can be)
  // and given to the engine once the first frame is presented.
  bool Init(Engine& engine) override;
  bool PumpEvents(Engine& engine) override;
  void Render(Engine& engine) override;
  // The picture of the last presented frame, drawn again off screen and saved as PNG.
  bool Screenshot(Engine& engine, const std::string& file) override;
  // SDL's message box, over the window when there is one; works before Init too.
  int ShowMessage(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) override;
  bool HasWindow() const override { return window_ != nullptr; }
  double FrameWait(double frameSeconds) override;
  void Shutdown(Engine& engine) override;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SdlPictures* pictures() const { return pictures_.get(); }
  bool softwareRenderer() const { return software_; }
  bool vsync() const { return vsync_; }
  bool hasSound() const { return audio_ != nullptr; }
  // Whether the backdrop is drawn from its composed picture, and how often it was composed.
  bool backdropComposed() const { return useBackdrop_; }
  // Off: the backdrop is drawn layer by layer (benchmarks compare the two).
  void SetComposeBackdrop(bool on) {
    composeBackdrop_ = on;
    forceRedraw_ = true;
  }
  long backdropCompositions() const { return backdropCompositions_; }
  // Off: stretched pictures are scaled by every copy instead of copied from
  // their stretch kept at the drawn size (tests compare the two).
  void SetKeepStretches(bool on) {
    keepStretches_ = on;
    forceRedraw_ = true;
  }
  const StretchedPictures* stretches() const { return stretched_.get(); }
  // Whether the last Render drew and presented (false when the frame was unchanged).
  bool presentedLastFrame() const { return presented_; }
  long presentedFrames() const { return presentedFrames_; }
  // Pixels the last presented frame drew again (all of the screen, or the part that changed).
  double lastDrawnArea() const { return lastDrawnArea_; }
  // Quads of the world drawn by the last Render.
  const std::vector<WorldQuad>& lastQuads() const { return quads_; }
  // Draws the next frame even when it looks unchanged.
  void ForceRedraw() { forceRedraw_ = true; }
  // The cost of the last presented frame.
  const SdlDrawStats& lastDrawStats() const { return lastStats_; }
  // Every drawing call of the frames from now on is appended to `calls` (nullptr stops).
  void RecordDrawCalls(std::vector<SdlDrawCall>* calls) { record_ = calls; }

 private:
  void UpdateScreen(Engine& engine);
  Vector2 ToDrawable(float windowX, float windowY) const;
  int PointerIdOf(SDL_FingerID finger, bool create);
  void SetPaused(Engine& engine, bool paused);
  void SetHidden(Engine& engine, bool hidden);
  void OpenSound(Engine& engine);
  // Draws the frame (world, then overlay) into the current target: all of it, or
  // only `areas` (the rest of the target keeps what it shows).
  void DrawFrame(const std::vector<SDL_Rect>* areas);
  void DrawArea(const SDL_Rect* area);
  // `item` is the quad's index among items_: a quad shown from a stand-in is drawn again next frame.
  void DrawQuad(const WorldQuad& q, size_t item);
  void DrawFallback(const WorldQuad& q, const SDL_Rect& dst);
  void DrawOverlay(const DrawList& list, const SDL_Rect* area);
  bool Culled(size_t item, const SDL_Rect* area) const;
  // Decides whether this frame draws the backdrop from its composed picture
  // (composing it when it has held still), after BuildItems.
  void PlanBackdrop(Engine& engine);
  // True when every piece was drawn at its exact size; `composed` says whether
  // the backdrop holds the composition at all (then usable for this frame).
  bool ComposeBackdrop(int w, int h, bool* composed = nullptr);
  // Whether `q` is drawn unturned, untinted and exactly over a w x h picture at 0, 0.
  static bool CoversWhole(const WorldQuad& q, int w, int h);
  void DropBackdrop();
  static SDL_Rect TextPlace(const DrawCommand& c, const SDL_Rect& r, int tw, int th);
  // `opaque`: the texture is known to be opaque (else the pictures are asked).
  void Prepare(SDL_Texture* t, const Color& c, bool rotated, bool opaque = false);
  // Every drawing call goes through these: they count (and record) what is drawn.
  void Clear();
  void SetClip(const SDL_Rect* clip);
  void Fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha, SDL_BlendMode blend);
  void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst, double angle = 0, int flip = 0);
  void Count(const SDL_Rect& dst);
  // One drawn thing of the frame: what it looks like (hashed) and where it lands.
  struct FrameItem {
    uint64_t hash;
    SDL_Rect bounds;
  };
  void BuildItems(Engine& engine);
  bool SavePixels(const std::string& file);

  SdlBackendOptions options_;
  Engine* engine_ = nullptr;
  bool videoStarted_ = false;
  bool virtualDisplay_ = false;  // the offscreen or dummy video driver
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  bool vsync_ = false;
  std::unique_ptr<SdlPictures> pictures_;
  std::unique_ptr<StretchedPictures> stretched_;
  std::unique_ptr<SdlAudioDevice> audio_;
  bool soundPending_ = false;
  TraceHaptics haptics_;
  bool ownsHaptics_ = false;
  std::shared_future<FontFiles> fonts_;

  std::vector<WorldQuad> quads_;
  WorldRenderers renderers_;
  DrawList overlay_;
  Color clearColor_{0.08f, 0.1f, 0.14f, 1};
  std::vector<SDL_Rect> clipStack_;
  std::vector<std::string> pendingCaptures_;
  std::vector<FrameItem> items_, shownItems_;  // this frame's, and those on the screen
  uint64_t frameKey_ = 0, shownFrameKey_ = 0;    // screen size and background colour
  double lastDrawnArea_ = 0;
  std::vector<size_t> redo_;  // items drawn from stand-ins this frame
  std::vector<size_t> changed_;  // items that differ from the shown ones at their place
  // The composed backdrop: the leading backdrop quads, which of them are drawn
  // over it each time (animated, or on an animated one), what it shows (a hash).
  SDL_Texture* backdrop_ = nullptr;
  int backdropW_ = 0, backdropH_ = 0;
  size_t backdropCount_ = 0;
  std::vector<char> backdropLive_;
  uint64_t backdropKey_ = 0, heldBackdropKey_ = 0;
  bool useBackdrop_ = false, backdropFailed_ = false, composeBackdrop_ = true;
  bool keepStretches_ = true;
  long backdropCompositions_ = 0;
  SdlDrawStats stats_, lastStats_;  // the frame being drawn, the last presented
  std::vector<SdlDrawCall>* record_ = nullptr;
  SDL_Rect clip_{0, 0, 0, 0};
  bool clipped_ = false;
  bool forceRedraw_ = true;
  bool redrawNext_ = false;  // the next presented frame is drawn whole
  bool presented_ = false;
  bool presentedWithVsync_ = false;
  long presentedFrames_ = 0;

  bool paused_ = false;      // the game was told it is paused (background, minimised, hidden)
  bool minimised_ = false;
  bool hiddenWindow_ = false;
  bool background_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace eng
