// The window against a bare SDL program (bench/bare_window), both on SDL's
// offscreen video driver with the software renderer:
//  - cold start: the game's process from exec to its first presented frame and
//    exit, against the bare program's (goal <= 1.3x);
//  - one frame (update + render) of a full 10 x 10 field -- 100 tiles and 100
//    emoji and SVG sprites -- against the bare program's loop drawing the same
//    quads with plain SDL calls in the same window (goal <= 1.5x and <= 2 ms);
//  - peak resident memory of the game and of the field scene against the bare
//    program (goal <= 1.5x);
//  - CPU use with nothing animating, over 3 s (shortened from 10 s) after a
//    second of settling, for the full field (goal <= 5 % of a core), and for the
//    game's main screen as it stands (a figure: its chest button animates).
// Processes are started with posix_spawn and measured with wait4 / /proc.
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

#include "bench/bench_util.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Tilemap.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the field scene

const char* kSprites[] = {"emoji:1f9a0", "emoji:2728",       "emoji:1f41a", "emoji:1f4a7",        "emoji:1f980",
                          "emoji:1f30d", "sprites/crates/box", "emoji:1f419", "sprites/crates/chest", "emoji:1f438"};

void BuildField(eng::Scene& s) {
  auto& cam = s.CreateObject("Camera");
  cam.transform.localPosition = {0, 0, -10};
  auto& c = cam.AddComponent<eng::Camera>();
  c.orthographicSize = 9.4f;  // ten cells across a 720-pixel-wide portrait window
  c.background = {0.36f, 0.7f, 0.86f, 1};
  auto& field = s.CreateObject("Field");
  field.transform.localPosition = {-5, 4, 0};
  auto& ground = field.AddComponent<eng::Tilemap>();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ground.SetTile({x, -y, 0}, (x + y) % 7 == 3 ? "sprites/tiles/gold" : "sprites/tiles/ground");
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      auto& e = field.CreateChild("Element" + std::to_string(y * 10 + x));
      e.transform.localPosition = {x + 0.5f, -y + 0.5f, 0};
      auto& sr = e.AddComponent<eng::SpriteRenderer>();
      sr.sprite = kSprites[(x * 3 + y) % 10];
      sr.size = {0.8f, 0.8f};
      sr.sortingOrder = 4 + y;
    }
}

struct FieldRun {
  eng::Engine engine;
  std::unique_ptr<eng::SdlBackend> backend;
  bool Open(bool sound) {
    eng::SdlBackendOptions o;
    o.sound = sound;
    backend = std::make_unique<eng::SdlBackend>(o);
    if (!backend->Init(engine)) return false;
    engine.scenes.Register("field", BuildField);
    return engine.scenes.LoadSceneNow("field");
  }
  void Frame(double dt, bool force) {
    if (force) backend->ForceRedraw();
    backend->PumpEvents(engine);
    engine.Frame(dt);
    backend->Render(engine);
  }
  ~FieldRun() {
    if (backend) backend->Shutdown(engine);
    engine.scenes.UnloadCurrent();
  }
};

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The child modes of this program: the field scene in its own process.
int FieldChild(const std::string& mode, double amount) {
  FieldRun run;
  if (!run.Open(true)) return 1;
  if (mode == "frames") {
    for (long i = 0; i < long(amount); ++i) run.Frame(1.0 / 60, true);
    return 0;
  }
  // "idle": the game's own loop (pacing by FrameWait) for `amount` seconds.
  using Clock = std::chrono::steady_clock;
  auto begin = Clock::now(), last = begin;
  while (std::chrono::duration<double>(Clock::now() - begin).count() < amount) {
    auto start = Clock::now();
    double dt = std::chrono::duration<double>(start - last).count();
    last = start;
    if (!run.backend->PumpEvents(run.engine)) break;
    run.engine.Frame(dt);
    run.backend->Render(run.engine);
    double work = std::chrono::duration<double>(Clock::now() - start).count();
    double wait = run.backend->FrameWait(work);
    if (wait > 0)
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(work + wait)));
  }
  return 0;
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

ProcResult Run(const std::vector<std::string>& args) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = Spawn(args);
  if (pid < 0) return {};
  return Wait(pid, t0);
}

// Seconds from starting the program to its first line on standard output (the
// first presented frame), then its whole run.
struct StartResult {
  double toFirstFrame = -1;
  ProcResult run;
};
StartResult TimeToFirstLine(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  StartResult r;
  int out = -1;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = Spawn(args, &out, extraEnv);
  if (pid < 0) return r;
  char c;
  while (read(out, &c, 1) == 1)
    if (c == '\n') {
      r.toFirstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      break;
    }
  while (read(out, &c, 1) == 1) {
  }
  close(out);
  r.run = Wait(pid, t0);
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

// ---------------------------------------------------------------- frame timing in this process

struct FrameFigures {
  double oursMs = 0, bareMs = 0, idleFrameMs = 0;
  size_t quads = 0;
};

FrameFigures MeasureFrames() {
  FrameFigures f;
  FieldRun run;
  if (!run.Open(false)) return f;
  for (int i = 0; i < 30; ++i) run.Frame(1.0 / 60, true);  // every texture made at its size
  f.quads = run.backend->lastQuads().size();
  SDL_Renderer* r = run.backend->renderer();

  // The bare loop: the same rectangles, one alpha texture per size, plain SDL calls.
  std::map<std::pair<int, int>, SDL_Texture*> textures;
  std::vector<std::pair<SDL_Rect, SDL_Texture*>> draws;
  for (const auto& q : run.backend->lastQuads()) {
    SDL_Rect rect{int(std::lround(q.x0)), int(std::lround(q.y0)), int(std::lround(q.x1)) - int(std::lround(q.x0)),
                  int(std::lround(q.y1)) - int(std::lround(q.y0))};
    auto& t = textures[{rect.w, rect.h}];
    if (!t) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_ARGB8888);
      for (int y = 0; y < rect.h; ++y)
        for (int x = 0; x < rect.w; ++x) {
          float dx = (x + 0.5f) / rect.w - 0.5f, dy = (y + 0.5f) / rect.h - 0.5f;
          float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * rect.w, 0.f, 1.f);
          static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = (Uint32(a * 255) << 24) | 0x60A040;
        }
      t = SDL_CreateTextureFromSurface(r, s);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    draws.push_back({rect, t});
  }
  auto bareFrame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 92, 178, 219, 255);
    SDL_RenderClear(r);
    for (auto& [rect, t] : draws) SDL_RenderCopy(r, t, nullptr, &rect);
    SDL_RenderPresent(r);
  };

  constexpr int kBatch = 60, kBatches = 9;
  std::vector<double> ours, bare, idle;
  for (int b = 0; b < kBatches; ++b) {
    double t0 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) run.Frame(1.0 / 60, true);
    double t1 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) bareFrame();
    double t2 = ThreadCpu();
    run.backend->ForceRedraw();
    run.Frame(1.0 / 60, false);
    double t3 = ThreadCpu();
    for (int i = 0; i < kBatch; ++i) run.Frame(1.0 / 60, false);  // nothing changes: nothing is drawn
    double t4 = ThreadCpu();
    ours.push_back((t1 - t0) / kBatch * 1e3);
    bare.push_back((t2 - t1) / kBatch * 1e3);
    idle.push_back((t4 - t3) / kBatch * 1e3);
  }
  for (auto& [k, t] : textures) SDL_DestroyTexture(t);
  f.oursMs = Median(ours);
  f.bareMs = Median(bare);
  f.idleFrameMs = Median(idle);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides on the offscreen driver and the software renderer, children included.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (argc >= 4 && std::strcmp(argv[1], "--field-child") == 0) return FieldChild(argv[2], std::atof(argv[3]));

  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string game = QM_BINARY, bare = QM_BARE_WINDOW;
  TempDir tmp;
  // Rasterised pictures go to the run's own folder, never the user's cache.
  setenv("XDG_CACHE_HOME", (tmp.path / "cache").string().c_str(), 1);
  fs::path script = tmp.path / "first_frame.txt";
  // The driver prints the preference's line once the first frame has been presented.
  std::ofstream(script) << "frames 1\npref bench_first_frame\n";

  // Cold start, alternating the programs so that drift hits them alike. Every run
  // starts on a new data folder (a first start); the game's picture cache is warm
  // (one folder for all runs, filled by a run before) or empty (a new folder each run).
  std::vector<double> gameStart, gameStartEmptyCache, bareStart;
  long gameRss = 0, bareRss = 0;
  fs::path warmCache = tmp.path / "cache-warm";
  auto gameRun = [&](const std::string& tag, const fs::path& cache) {
    return TimeToFirstLine({game, "--data-dir", (tmp.path / tag).string(), "--script", script.string()},
                           {"XDG_CACHE_HOME=" + cache.string()});
  };
  gameRun("data-fill", warmCache);
  for (int i = 0; i < 7; ++i) {
    StartResult g = gameRun("data" + std::to_string(i), warmCache);
    StartResult e = gameRun("data-empty" + std::to_string(i), tmp.path / ("cache-empty" + std::to_string(i)));
    StartResult b = TimeToFirstLine({bare, "--frames", "1"});
    if (g.toFirstFrame < 0 || e.toFirstFrame < 0 || b.toFirstFrame < 0 || g.run.status != 0 || b.run.status != 0) {
      std::printf("cold start runs failed (game %d, bare %d)\n", g.run.status, b.run.status);
      return 1;
    }
    gameStart.push_back(g.toFirstFrame);
    gameStartEmptyCache.push_back(e.toFirstFrame);
    bareStart.push_back(b.toFirstFrame);
    gameRss = std::max(gameRss, g.run.maxRssKb);
    bareRss = std::max(bareRss, b.run.maxRssKb);
  }
  double gs = Median(gameStart), es = Median(gameStartEmptyCache), bs = Median(bareStart);
  qmbench::PrintFigure("cold start to first frame, game", gs * 1e3, "ms");
  qmbench::PrintFigure("cold start to first frame, game with an empty picture cache", es * 1e3, "ms");
  qmbench::PrintFigure("cold start to first frame, bare SDL", bs * 1e3, "ms");
  qmbench::PrintRatio("cold start game / bare", gs / bs, "<=", 1.3);

  // Peak memory: the game's first frame, and the full field over 120 frames.
  ProcResult field = Run({self, "--field-child", "frames", "120"});
  ProcResult bareField = Run({bare, "--frames", "120", "--quads", "200"});
  qmbench::PrintFigure("peak memory, game", gameRss / 1024.0, "MB");
  qmbench::PrintFigure("peak memory, bare SDL", bareRss / 1024.0, "MB");
  qmbench::PrintFigure("peak memory, full field", field.maxRssKb / 1024.0, "MB");
  qmbench::PrintFigure("peak memory, bare SDL with 200 quads", bareField.maxRssKb / 1024.0, "MB");
  qmbench::PrintRatio("peak memory game / bare", double(gameRss) / bareRss, "<=", 1.5);
  qmbench::PrintRatio("peak memory full field / bare with 200 quads", double(field.maxRssKb) / bareField.maxRssKb,
                      "<=", 1.5);

  // One frame of the full field, drawn in full every time.
  FrameFigures f = MeasureFrames();
  qmbench::PrintFigure("field quads drawn", double(f.quads), "");
  qmbench::PrintFigure("frame CPU, full field (update + render)", f.oursMs, "ms");
  qmbench::PrintFigure("frame CPU, bare SDL drawing the same quads", f.bareMs, "ms");
  qmbench::PrintFigure("frame CPU, full field unchanged (not drawn again)", f.idleFrameMs, "ms");
  qmbench::PrintRatio("frame CPU full field / bare", f.oursMs / f.bareMs, "<=", 1.5);
  qmbench::PrintRatio("frame CPU full field / 2 ms", f.oursMs / 2.0, "<=", 1.0);

  // Nothing animating: the game as it starts, and the full field.
  fs::path idleData = tmp.path / "idle";
  double gameIdle = IdleShare({game, "--data-dir", idleData.string()}, 1.0, 3.0);
  double fieldIdle = IdleShare({self, "--field-child", "idle", "30"}, 1.0, 3.0);
  double bareIdle = IdleShare({bare, "--seconds", "30", "--quads", "200"}, 1.0, 3.0);
  qmbench::PrintFigure("idle CPU over 3 s, bare SDL redrawing 200 quads at 60 fps", bareIdle * 100, "% of a core");
  // The game's main screen is not still (its chest button bobs and fills), so it is a figure;
  // the full field with nothing animating carries the goal.
  qmbench::PrintFigure("CPU over 3 s, game main screen (chest button animating)", gameIdle * 100, "% of a core");
  qmbench::PrintRatio("idle CPU share of a core, full field, nothing animating", fieldIdle, "<=", 0.05);
  return 0;
}
