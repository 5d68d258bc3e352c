// Start-up and memory of the game in its window against the bare SDL program
// (bench/bare_window), both on SDL's offscreen video driver with the software
// renderer:
//  - cold start to the first presented frame (goal <= 1.3x the bare program's);
//  - cold start to the whole game screen drawn: the main screen's first frame
//    with every picture at its size (goal <= 2.5x the bare program's first frame);
//  - peak resident memory of a run that shows the game screen for 60 frames,
//    against the bare program showing 60 frames (goal <= 1.5x), each measured by
//    bench/peak_memory in a process of its own.
// Runs alternate between the programs so that the load of a shared machine hits
// them alike; every figure is the median of the runs with its range, and the
// load average is printed with them, and the ratio of each game run to the bare
// run beside it (median and range: the pairs share the machine's moment). The
// game runs a first start (a new data folder) on a warm picture cache, and the
// same on an empty one as a figure; a second start (the data folder of a first
// run) is a figure too. Last, the stamps of one warm start: when each of its
// trace lines arrived (`bench_startup --stamps` prints them all).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The moments of one run, in seconds from its start (negative: never seen).
struct Moments {
  double firstFrame = -1;   // the backend's trace line of its first presented frame
  double wholeScreen = -1;  // the first line on standard output
  int status = -1;
  std::vector<std::pair<double, std::string>> lines;  // standard error's lines and when they came
};

// Runs `args` with `env` added, watching standard error for a line that starts
// with `firstFrameLine` and standard output for its first line.
Moments TimeRun(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& firstFrameLine) {
  Moments m;
  // The given entries first: a lookup takes the first of a name.
  std::vector<std::string> envStore(env.begin(), env.end());
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& v : envStore) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0) return m;
  if (pipe(err) != 0) return m;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
  pid_t pid = -1;
  auto t0 = Clock::now();
  int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    return m;
  }
  auto since = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  std::string errLine;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, 20000) <= 0) break;
    char buf[4096];
    if (fds[0].revents) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) outOpen = false, fds[0].fd = -1;
      else if (m.wholeScreen < 0 && std::memchr(buf, '\n', size_t(n))) m.wholeScreen = since();
      if (!outOpen) close(out[0]);
    }
    if (fds[1].revents && errOpen) {
      ssize_t n = read(err[0], buf, sizeof buf);
      if (n <= 0) {
        errOpen = false;
        close(err[0]);
      } else if (m.wholeScreen < 0 || m.firstFrame < 0) {
        for (ssize_t i = 0; i < n; ++i) {
          if (buf[i] != '\n') {
            errLine += buf[i];
            continue;
          }
          if (errLine.rfind(firstFrameLine, 0) == 0 && m.firstFrame < 0) m.firstFrame = since();
          if (m.wholeScreen < 0) m.lines.push_back({since(), errLine});
          errLine.clear();
        }
      }
    }
    if (!outOpen && !errOpen) break;
  }
  if (outOpen) close(out[0]);
  if (errOpen) close(err[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid) m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return m;
}

// Peak resident memory in KiB of `args`, measured by the launcher in a process of its own.
long PeakKb(const std::string& launcher, std::vector<std::string> args, const std::vector<std::string>& env) {
  std::string cmd;
  for (const auto& e : env) cmd += e + " ";
  cmd += "'" + launcher + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  FILE* p = popen(("env " + cmd).c_str(), "r");
  if (!p) return -1;
  long kb = -1;
  int status = -1;
  if (std::fscanf(p, "%ld %d", &kb, &status) != 2) kb = -1;
  pclose(p);
  return status == 0 ? kb : -1;
}

struct Spread {
  double median = 0, low = 0, high = 0;
};
Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v[v.size() / 2], v.front(), v.back()};
}

void Print(const std::string& label, const Spread& s, double scale, const char* unit) {
  char text[160];
  std::snprintf(text, sizeof text, "%s [%.4g-%.4g]", label.c_str(), s.low * scale, s.high * scale);
  qmbench::PrintFigure(text, s.median * scale, unit);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qm-bench-startup-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool allStamps = argc > 1 && std::strcmp(argv[1], "--stamps") == 0;
#ifndef QM_PEAK_MEMORY
  std::printf("start-up figures need the window build\n");
  return 0;
#else
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string game = QM_BINARY, bare = QM_BARE_WINDOW, launcher = QM_PEAK_MEMORY;
  const std::string traceLine = "SDL BACKEND: first frame presented";
  TempDir tmp;
  fs::path shot = tmp.path / "whole_screen.txt", sixty = tmp.path / "sixty_frames.txt";
  // The driver prints the preference's line once the main screen's first frame is presented.
  std::ofstream(shot) << "frames 1\npref bench_whole_screen\n";
  std::ofstream(sixty) << "frames 60\n";
  std::printf("load average before: %s\n", LoadAverage().c_str());

  fs::path warm = tmp.path / "cache-warm";
  auto gameRun = [&](const fs::path& data, const fs::path& cache) {
    return TimeRun({game, "--trace", "--data-dir", data.string(), "--script", shot.string()},
                   {"XDG_CACHE_HOME=" + cache.string()}, traceLine);
  };
  Moments fill = gameRun(tmp.path / "data-fill", warm);
  // The memory runs show 60 frames: the warm cache holds what they draw too.
  if (fill.status == 0)
    fill.status = TimeRun({game, "--data-dir", (tmp.path / "data-fill60").string(), "--script", sixty.string()},
                          {"XDG_CACHE_HOME=" + warm.string()}, traceLine)
                      .status;
  if (fill.status != 0) {
    std::printf("the game did not run (status %d)\n", fill.status);
    return 1;
  }

  constexpr int kRuns = 15;
  std::vector<double> first, whole, firstEmpty, wholeEmpty, firstSecond, wholeSecond, bareFirst;
  std::vector<double> pairFirst, pairWhole;  // each game run against the bare run beside it
  for (int i = 0; i < kRuns; ++i) {
    fs::path data = tmp.path / ("data" + std::to_string(i));
    Moments g = gameRun(data, warm);
    Moments b = TimeRun({bare, "--frames", "1"}, {}, "\x01");
    Moments again = gameRun(data, warm);
    Moments e = gameRun(tmp.path / ("data-empty" + std::to_string(i)), tmp.path / ("cache-empty" + std::to_string(i)));
    b.firstFrame = b.wholeScreen;  // the bare program prints its line at its first frame
    if (g.status != 0 || b.status != 0 || e.status != 0 || again.status != 0 || g.firstFrame < 0 ||
        g.wholeScreen < 0 || b.wholeScreen < 0) {
      std::printf("start runs failed (game %d, bare %d)\n", g.status, b.status);
      return 1;
    }
    first.push_back(g.firstFrame);
    whole.push_back(g.wholeScreen);
    firstEmpty.push_back(e.firstFrame);
    wholeEmpty.push_back(e.wholeScreen);
    firstSecond.push_back(again.firstFrame);
    wholeSecond.push_back(again.wholeScreen);
    bareFirst.push_back(b.wholeScreen);
    pairFirst.push_back(g.firstFrame / b.wholeScreen);
    pairWhole.push_back(g.wholeScreen / b.wholeScreen);
  }
  Spread gf = Of(first), gw = Of(whole), bf = Of(bareFirst);
  Print("cold start to first frame, game", gf, 1e3, "ms");
  Print("cold start to whole game screen drawn, game", gw, 1e3, "ms");
  Print("cold start to first frame, bare SDL", bf, 1e3, "ms");
  Print("cold start to first frame, game with an empty picture cache", Of(firstEmpty), 1e3, "ms");
  Print("cold start to whole game screen, game with an empty picture cache", Of(wholeEmpty), 1e3, "ms");
  Print("second start to first frame, game (saved field)", Of(firstSecond), 1e3, "ms");
  Print("second start to whole game screen, game (saved field)", Of(wholeSecond), 1e3, "ms");
  qmbench::PrintRatio("cold start to first frame game / bare", gf.median / bf.median, "<=", 1.3);
  qmbench::PrintRatio("cold start to whole game screen / bare first frame", gw.median / bf.median, "<=", 2.5);
  Print("cold start to first frame game / bare, paired runs", Of(pairFirst), 1, "x");
  Print("cold start to whole game screen / bare first frame, paired runs", Of(pairWhole), 1, "x");

  // Where one warm start spends its time: its trace lines as they came.
  Moments one = gameRun(tmp.path / "data-stamps", warm);
  std::printf("stamps of one warm start (ms):\n");
  for (const auto& [when, line] : one.lines) {
    bool key = line.rfind("SDL BACKEND:", 0) == 0 || line.rfind("SCREEN:", 0) == 0 || line.rfind("SCENES:", 0) == 0;
    if (allStamps || key) std::printf("  %7.2f  %s\n", when * 1e3, line.c_str());
  }
  std::printf("  %7.2f  whole game screen drawn\n", one.wholeScreen * 1e3);

  // Peak memory, each program in a process of its own.
  std::vector<double> gameKb, bareKb;
  for (int i = 0; i < 5; ++i) {
    long g = PeakKb(launcher,
                    {game, "--data-dir", (tmp.path / ("mem" + std::to_string(i))).string(), "--script", sixty.string()},
                    {"XDG_CACHE_HOME=" + warm.string()});
    long b = PeakKb(launcher, {bare, "--frames", "60"}, {});
    if (g < 0 || b < 0) {
      std::printf("peak memory runs failed\n");
      return 1;
    }
    gameKb.push_back(double(g));
    bareKb.push_back(double(b));
  }
  Spread gm = Of(gameKb), bm = Of(bareKb);
  Print("peak memory, game screen for 60 frames", gm, 1.0 / 1024, "MB");
  Print("peak memory, bare SDL for 60 frames", bm, 1.0 / 1024, "MB");
  qmbench::PrintRatio("peak memory game / bare", gm.median / bm.median, "<=", 1.5);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
#endif
}
