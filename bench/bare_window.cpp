// The reference for the window benchmarks: the least a program needs to show
// frames with SDL -- a window, a renderer, clear and present -- optionally
// drawing N alpha-blended textured quads of the field's size each frame, the
// way a hand-written SDL loop would. Frames are capped at 60 a second like the
// game's when the renderer has no vsync.
//   bare_window [--frames N] [--seconds S] [--quads N]
// Ends after N presented frames, after S seconds, or on SDL_QUIT (SIGTERM).
// Prints "first frame" to standard output once the first frame is presented.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  long frames = -1;
  double seconds = -1;
  int quads = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::atol(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--quads")) quads = std::atoi(argv[i + 1]);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  // Like the game: a virtual display's window surface stays plain memory.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);

  // One soft-edged disc texture at a field cell's size (69 px), drawn `quads` times on a 10-wide grid.
  const int cell = 69;
  SDL_Texture* tex = nullptr;
  if (quads > 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cell, cell, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        float dx = x + 0.5f - cell / 2.f, dy = y + 0.5f - cell / 2.f;
        float a = std::fmin(1.f, std::fmax(0.f, cell / 2.f - std::sqrt(dx * dx + dy * dy)));
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = (Uint32(a * 255) << 24) | 0x40A0E0;
      }
    tex = SDL_CreateTextureFromSurface(renderer, s);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }

  Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
  long presented = 0;
  bool running = true;
  while (running) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < quads; ++i) {
      SDL_Rect r{15 + (i % 10) * cell, 200 + (i / 10 % 10) * cell, cell, cell};
      SDL_RenderCopy(renderer, tex, nullptr, &r);
    }
    SDL_RenderPresent(renderer);
    if (++presented == 1) {
      std::printf("first frame\n");  // the benchmark times the start to this line
      std::fflush(stdout);
    }
    if (frames >= 0 && presented >= frames) break;
    double now = double(SDL_GetPerformanceCounter() - start) / freq;
    if (seconds >= 0 && now >= seconds) break;
    if (!vsync) {
      double work = double(SDL_GetPerformanceCounter() - frameStart) / freq;
      if (work < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - work) * 1000));
    }
  }
  if (tex) SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
