// The window against a bare SDL program (bench/bare_window) and a bare loop of
// plain SDL calls, all on SDL's offscreen video driver with the software renderer:
//  - the real main screen (the game's own scenes, background and UI) on a saved
//    10 x 10 field: one full redraw against a bare loop drawing the same pictures
//    layer by layer with plain SDL calls and the same blend modes (goal <= 2 ms
//    and <= 1.5x), its draw calls and the megapixels they cover;
//  - idle CPU of the game's own process on that saved field, paced by its own
//    loop, nothing touched (goal <= 5 % of a core), with what it drew meanwhile.
// Processes are started with posix_spawn and measured with /proc; the in-process
// figures are thread CPU time, interleaved in batches, medians. Cold start and
// peak memory are bench_startup's (each process measured on its own).
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "bench/bench_util.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/time/WallClock.h"
#include "tests/support/SavedField.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the saved field

constexpr int kSide = 10;

// A returning player's 10 x 10 field, written into `dataDir` the way the save
// store keeps it: the VIP tile in the corner and an element on every other
// cell (so that no crate falls and nothing asks to be touched).
bool SeedSavedField(const fs::path& dataDir) {
  std::string failure;
  auto store = eng::SqlitePreferenceStore::Open(dataDir, nullptr, &failure);
  if (!store) {
    std::fprintf(stderr, "bench_window: cannot write the save: %s\n", failure.c_str());
    return false;
  }
  qmtest::WriteSavedField(*store, kSide);
  store->Flush();
  return store->Health().ok;
}

// A fresh copy of the seeded save (each run of the game changes its own copy).
fs::path CopyOfSave(const fs::path& seeded, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  fs::copy_file(seeded / eng::SqlitePreferenceStore::kFileName, to / eng::SqlitePreferenceStore::kFileName, ec);
  return to;
}

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---------------------------------------------------------------- processes

struct ProcResult {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKb = 0;
  int status = -1;
};

// Starts a program with its output to /dev/null, or to a pipe whose reading end
// is put in *out. `extraEnv` entries ("NAME=value") are added to the environment.
pid_t Spawn(const std::vector<std::string>& args, int* out = nullptr, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (auto& x : extraEnv)
      if (v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStore.push_back(v);
  }
  for (auto& x : extraEnv) envStore.push_back(x);
  std::vector<char*> envp;
  for (auto& v : envStore) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  int fds[2] = {-1, -1};
  if (out && pipe(fds) != 0) return -1;
  pid_t pid = -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (out) {
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  if (out) {
    close(fds[1]);
    *out = fds[0];
  }
  return pid;
}

ProcResult Wait(pid_t pid, std::chrono::steady_clock::time_point started) {
  ProcResult r;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  r.cpuSeconds = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
  r.maxRssKb = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

// CPU seconds (all threads) of a running process, from /proc.
double ProcCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; rest >> w;) f.push_back(w);
  if (f.size() < 13) return 0;
  double ticks = double(sysconf(_SC_CLK_TCK));
  return (std::stod(f[11]) + std::stod(f[12])) / ticks;  // utime, stime
}

// Share of one core a process uses from `settle` seconds after its start for `window` seconds.
double IdleShare(const std::vector<std::string>& args, double settle, double window) {
  pid_t pid = Spawn(args);
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  double c0 = ProcCpu(pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(window));
  double c1 = ProcCpu(pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);  // SDL turns it into SDL_QUIT: the program quits as the player would
  Wait(pid, t0);
  return (c1 - c0) / wall;
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qm-bench-window-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// ---------------------------------------------------------------- the real screen in this process

// The game in its window on this thread, on a manual clock.
struct GameRun {
  std::unique_ptr<qm::Application> app;
  eng::ManualWallClock* clock = nullptr;
  eng::SdlBackend* backend = nullptr;
  bool Start(const fs::path& dataDir, const fs::path& cache) {
    qm::AppOptions o;
    o.dataDir = dataDir.string();
    o.seed = 7;
    eng::SdlBackendOptions b;
    b.vsync = false;
    b.sound = false;
    b.pictureCache = cache;
    auto owned = std::make_unique<eng::SdlBackend>(b);
    backend = owned.get();
    auto c = std::make_unique<eng::ManualWallClock>();
    clock = c.get();
    app = std::make_unique<qm::Application>(o, std::move(owned), std::move(c));
    return app->Start();
  }
  void Frame(double dt = 1.0 / 60) {
    clock->Advance(dt);
    app->Frame(dt);
  }
  ~GameRun() {
    if (app) app->Quit();
  }
};

// Plain SDL calls replaying recorded drawing calls: what a hand-written program
// drawing the same pictures in the same order with the same blend modes does.
void BareReplay(SDL_Renderer* r, const std::vector<eng::SdlDrawCall>& calls) {
  for (const auto& c : calls) switch (c.kind) {
      case eng::SdlDrawCall::Kind::Clear:
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderClear(r);
        break;
      case eng::SdlDrawCall::Kind::Clip: SDL_RenderSetClipRect(r, c.noClip ? nullptr : &c.dst); break;
      case eng::SdlDrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &c.dst);
        break;
      case eng::SdlDrawCall::Kind::Copy:
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        if (c.angle == 0 && c.flip == 0)
          SDL_RenderCopy(r, c.texture, c.wholeTexture ? nullptr : &c.src, &c.dst);
        else
          SDL_RenderCopyEx(r, c.texture, c.wholeTexture ? nullptr : &c.src, &c.dst, c.angle, nullptr,
                           static_cast<SDL_RendererFlip>(c.flip));
        break;
    }
  SDL_RenderPresent(r);
}

// The calls that put something on the screen: a program drawing the pictures by
// hand does not draw what lies outside the window or its clip.
std::vector<eng::SdlDrawCall> Visible(const std::vector<eng::SdlDrawCall>& calls, int w, int h) {
  std::vector<eng::SdlDrawCall> out;
  SDL_Rect screen{0, 0, w, h}, clip = screen;
  for (const auto& c : calls) {
    if (c.kind == eng::SdlDrawCall::Kind::Clip) {
      clip = screen;
      if (!c.noClip && !SDL_IntersectRect(&c.dst, &screen, &clip)) clip = {0, 0, 0, 0};
    } else if (c.kind != eng::SdlDrawCall::Kind::Clear && !SDL_HasIntersection(&c.dst, &clip)) {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

struct CallFigures {
  long calls = 0;
  double mpx = 0;
};
CallFigures Tally(const std::vector<eng::SdlDrawCall>& calls, int w, int h) {
  CallFigures f;
  SDL_Rect screen{0, 0, w, h}, clip = screen;
  for (const auto& c : calls) {
    if (c.kind == eng::SdlDrawCall::Kind::Clip) {
      clip = screen;
      if (!c.noClip && !SDL_IntersectRect(&c.dst, &screen, &clip)) clip = {0, 0, 0, 0};
      continue;
    }
    ++f.calls;
    SDL_Rect dst = c.kind == eng::SdlDrawCall::Kind::Clear ? screen : c.dst, seen;
    const SDL_Rect& within = c.kind == eng::SdlDrawCall::Kind::Clear ? screen : clip;
    if (SDL_IntersectRect(&dst, &within, &seen)) f.mpx += double(seen.w) * seen.h / 1e6;
  }
  return f;
}

struct ScreenFigures {
  bool ok = false;
  double redrawMs = 0, bareMs = 0, ownReplayMs = 0;
  CallFigures game, bare;
  // Playing on with nothing touched (on the manual clock, as fast as it goes).
  double workShare = 0;       // CPU seconds per second of play
  double presentedPerS = 0;   // frames drawn and presented per second of play
  double fullPerS = 0;        // of which full redraws
  double mpxPerS = 0;         // megapixels covered per second of play
  double callsPerS = 0;
  double stillFrameMs = 0;  // median CPU of a frame that draws nothing (update, collect, compare)
  double drawnFrameMs = 0;  // and of one that draws
};

ScreenFigures MeasureScreen(const fs::path& seeded, const fs::path& tmp) {
  ScreenFigures f;
  GameRun run;
  if (!run.Start(CopyOfSave(seeded, tmp / "screen-data"), tmp / "screen-cache")) return f;
  for (int i = 0; i < 240; ++i) run.Frame();  // the camera settles, every picture is made at its size
  eng::Engine& engine = run.app->engine();
  eng::SdlBackend& backend = *run.backend;
  SDL_Renderer* r = backend.renderer();

  // The bare loop's pictures: the calls of one full drawing with the backdrop
  // drawn layer by layer (sky, sea, island tiles), keeping only what shows.
  std::vector<eng::SdlDrawCall> layered, calls;
  backend.SetComposeBackdrop(false);
  backend.RecordDrawCalls(&layered);
  backend.Render(engine);
  backend.RecordDrawCalls(nullptr);
  backend.SetComposeBackdrop(true);
  for (int i = 0; i < 3; ++i) run.Frame();  // composed again
  std::vector<eng::SdlDrawCall> bare = Visible(layered, engine.screen.width, engine.screen.height);
  // The game's own full redraw.
  backend.ForceRedraw();
  backend.RecordDrawCalls(&calls);
  backend.Render(engine);
  backend.RecordDrawCalls(nullptr);
  if (std::getenv("QM_BENCH_CALLS")) {  // lists the calls on standard error
    for (const auto& c : calls) {
      int tw = 0, th = 0;
      if (c.texture) SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
      std::fprintf(stderr, "%d tex %p %dx%d dst %d,%d %dx%d blend %d a %d angle %.1f src %d\n", int(c.kind),
                   (void*)c.texture, tw, th, c.dst.x, c.dst.y, c.dst.w, c.dst.h, int(c.blend), c.a, c.angle,
                   c.wholeTexture ? 0 : 1);
    }
  }
  f.game = Tally(calls, engine.screen.width, engine.screen.height);
  f.bare = Tally(bare, engine.screen.width, engine.screen.height);

  // The game's own calls replayed: what the engine adds on top of its drawing.
  std::vector<eng::SdlDrawCall> own = Visible(calls, engine.screen.width, engine.screen.height);
  constexpr int kBatch = 30, kBatches = 11;
  std::vector<double> ours, theirs, replayed;
  for (int b = 0; b < kBatches; ++b) {
    double t0 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) {
      backend.ForceRedraw();
      backend.Render(engine);
    }
    double t1 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) BareReplay(r, bare);
    double t2 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) BareReplay(r, own);
    double t3 = ThreadCpu();
    ours.push_back((t1 - t0) / kBatch * 1e3);
    theirs.push_back((t2 - t1) / kBatch * 1e3);
    replayed.push_back((t3 - t2) / kBatch * 1e3);
  }
  f.redrawMs = Median(ours);
  f.bareMs = Median(theirs);
  f.ownReplayMs = Median(replayed);

  // Ten seconds of play (two profit periods) with nothing touched.
  constexpr int kFrames = 600;
  long presented = 0, full = 0, drawCalls = 0;
  double mpx = 0;
  backend.ForceRedraw();
  run.Frame();
  std::vector<double> still, drawn;
  double t0 = ThreadCpu();
  for (int i = 0; i < kFrames; ++i) {
    double f0 = ThreadCpu();
    run.Frame();
    (backend.presentedLastFrame() ? drawn : still).push_back((ThreadCpu() - f0) * 1e3);
    if (!backend.presentedLastFrame()) continue;
    ++presented;
    const eng::SdlDrawStats& s = backend.lastDrawStats();
    if (std::getenv("QM_BENCH_FRAMES"))  // lists the idle frames on standard error
      std::fprintf(stderr, "frame %d: %s, %d areas, %ld calls, %.3f Mpx, %d stand-ins, %.3f ms\n", i,
                   s.full ? "full" : "part", s.areas, s.calls, s.pixels / 1e6, s.standIns, drawn.back());
    full += s.full ? 1 : 0;
    mpx += s.pixels / 1e6;
    drawCalls += s.calls;
  }
  double seconds = kFrames / 60.0;
  f.workShare = (ThreadCpu() - t0) / seconds;
  f.presentedPerS = presented / seconds;
  f.fullPerS = full / seconds;
  f.mpxPerS = mpx / seconds;
  f.callsPerS = drawCalls / seconds;
  f.stillFrameMs = Median(still);
  f.drawnFrameMs = Median(drawn);
  f.ok = true;
  return f;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

bool ScreenSection(const fs::path& seeded, const fs::path& tmp) {
  // The real main screen on the saved field: a full redraw against the bare loop.
  ScreenFigures f = MeasureScreen(seeded, tmp);
  if (!f.ok) {
    std::printf("the game did not start on the saved field\n");
    return false;
  }
  std::printf("figure: load average at the screen figures = %s (1, 5, 15 min)\n", LoadAverage().c_str());
  qmbench::PrintFigure("full redraw, real screen, saved 10 x 10: draw calls", double(f.game.calls), "");
  qmbench::PrintFigure("full redraw, real screen, saved 10 x 10: blitted", f.game.mpx, "Mpx");
  qmbench::PrintFigure("full redraw, bare loop, same pictures: draw calls", double(f.bare.calls), "");
  qmbench::PrintFigure("full redraw, bare loop, same pictures: blitted", f.bare.mpx, "Mpx");
  qmbench::PrintFigure("full redraw CPU, real screen (collect, compare, draw, present)", f.redrawMs, "ms");
  qmbench::PrintFigure("full redraw CPU, bare loop drawing the same pictures", f.bareMs, "ms");
  qmbench::PrintFigure("full redraw CPU, the game's own calls replayed by the bare loop", f.ownReplayMs, "ms");
  qmbench::PrintRatio("full redraw real screen / 2 ms", f.redrawMs / 2.0, "<=", 1.0);
  qmbench::PrintRatio("full redraw real screen / bare loop", f.redrawMs / f.bareMs, "<=", 1.5);
  qmbench::PrintFigure("idle play, in process: CPU per second of play", f.workShare * 100, "% of a core");
  qmbench::PrintFigure("idle play, in process: frames presented", f.presentedPerS, "per s");
  qmbench::PrintFigure("idle play, in process: full redraws", f.fullPerS, "per s");
  qmbench::PrintFigure("idle play, in process: blitted", f.mpxPerS, "Mpx per s");
  qmbench::PrintFigure("idle play, in process: draw calls", f.callsPerS, "per s");
  qmbench::PrintFigure("idle play, in process: CPU of a frame that draws nothing (median)", f.stillFrameMs, "ms");
  qmbench::PrintFigure("idle play, in process: CPU of a frame that draws (median)", f.drawnFrameMs, "ms");

  return true;
}

bool IdleSection(const std::string& game, const std::string& bare, const fs::path& seeded, const fs::path& tmp) {
  // Idle: the game's own process on the saved field, paced by its own loop, from
  // 3 s after its start for 10 s (two profit periods), three runs.
  std::vector<double> idle;
  for (int i = 0; i < 3; ++i)
    idle.push_back(IdleShare({game, "--data-dir", CopyOfSave(seeded, tmp / ("idle" + std::to_string(i))).string()},
                             3.0, 10.0));
  double bareIdle = IdleShare({bare, "--seconds", "30"}, 3.0, 10.0);
  std::sort(idle.begin(), idle.end());
  std::printf("figure: load average at the idle figures = %s (1, 5, 15 min)\n", LoadAverage().c_str());
  qmbench::PrintFigure("idle CPU, bare SDL clearing and presenting at 60 fps", bareIdle * 100, "% of a core");
  char range[96];
  std::snprintf(range, sizeof range, "%% of a core [%.1f-%.1f]", idle.front() * 100, idle.back() * 100);
  qmbench::PrintFigure("idle CPU, game on the saved 10 x 10 field", Median(idle) * 100, range);
  qmbench::PrintRatio("idle CPU share of a core, real screen, saved 10 x 10", Median(idle), "<=", 0.05);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides on the offscreen driver and the software renderer, children included.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string game = QM_BINARY, bare = QM_BARE_WINDOW;
  TempDir tmp;
  // Rasterised pictures go to the run's own folder, never the user's cache.
  setenv("XDG_CACHE_HOME", (tmp.path / "cache").string().c_str(), 1);

  // The saved 10 x 10 field every later run starts from (a copy each time).
  fs::path seeded = tmp.path / "seeded";
  if (!SeedSavedField(seeded)) return 1;
  // --only screen | idle: just that part.
  if (argc >= 3 && std::strcmp(argv[1], "--only") == 0) {
    std::string only = argv[2];
    return (only == "screen" ? ScreenSection(seeded, tmp.path) : IdleSection(game, bare, seeded, tmp.path)) ? 0 : 1;
  }

  if (!ScreenSection(seeded, tmp.path) || !IdleSection(game, bare, seeded, tmp.path)) return 1;
  return 0;
}
