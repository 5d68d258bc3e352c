// The program in its window on the offscreen driver: the driver's commands run
// frame by frame (screenshot included, restart and kill open a new window), and
// the plain window run quits as the player would when the system asks it to.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qm_window_run_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs the program with the window drivers of CI; returns its exit status.
  int Run(const std::string& args, std::string* out = nullptr) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" +
                      (dir / "cache").string() + "' '" + QM_BINARY + "' " + args + " > '" + (dir / "out").string() +
                      "' 2> '" + (dir / "err").string() + "'";
    int status = std::system(cmd.c_str());
    if (out) {
      std::ifstream f(dir / "out");
      std::stringstream ss;
      ss << f.rdbuf();
      *out = ss.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() {
    std::ifstream f(dir / "err");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

TEST_F(WindowRunTest, TheDriverRunsInTheWindowAndItsScreenshotShowsTheGame) {
  fs::path script = dir / "script.txt";
  fs::path shot = dir / "shot.png", again = dir / "again.png";
  std::ofstream(script) << "wait 0.5\nscreenshot " << shot.string() << "\npref-set k int 5\nrestart\npref k\n"
                        << "frames 2\nscreenshot " << again.string() << "\n";
  std::string out;
  ASSERT_EQ(Run("--data-dir '" + (dir / "data").string() + "' --script '" + script.string() + "'", &out), 0) << Err();
  EXPECT_NE(out.find("{\"key\":\"k\",\"value\":5}"), std::string::npos) << out;
  for (const fs::path& file : {shot, again}) {
    SDL_Surface* img = IMG_Load(file.string().c_str());
    ASSERT_NE(img, nullptr) << file;
    EXPECT_EQ(img->w, 720);
    EXPECT_EQ(img->h, 1280);
    // The game draws something: not one flat colour.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    const Uint8* p = static_cast<const Uint8*>(rgb->pixels);
    int differing = 0;
    for (int y = 0; y < rgb->h; y += 40)
      for (int x = 0; x < rgb->w; x += 40) {
        const Uint8* q = p + y * rgb->pitch + x * 3;
        differing += std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]) + std::abs(q[2] - p[2]) > 30;
      }
    EXPECT_GT(differing, 20) << file;
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(img);
  }

  // A screenshot into a folder that does not exist is a bad line: status 2.
  std::ofstream(script) << "frames 1\nscreenshot " << (dir / "no/such/folder/x.png").string() << "\n";
  EXPECT_EQ(Run("--data-dir '" + (dir / "data").string() + "' --script '" + script.string() + "'"), 2);
  EXPECT_NE(Err().find("line 2: "), std::string::npos) << Err();
}

TEST_F(WindowRunTest, AStartShowsAFrameBeforeTheGameAndLoadsTheImageAndFontLibrariesOnlyToDraw) {
  fs::path script = dir / "script.txt";
  std::ofstream(script) << "frames 1\n";  // the first frame makes every picture at its size
  struct Case {
    const char* run;
    bool rasterises;  // the picture cache is empty on the first run, warm on the second
  };
  for (const Case& c : {Case{"first", true}, Case{"second", false}}) {
    ASSERT_EQ(Run("--trace --data-dir '" + (dir / c.run).string() + "' --script '" + script.string() + "'"), 0)
        << Err();
    const std::string err = Err();
    size_t firstFrame = err.find("SDL BACKEND: first frame presented");
    size_t gameBuilt = err.find("SCREEN: ");  // the main screen fits itself to the window
    ASSERT_NE(firstFrame, std::string::npos) << c.run << "\n" << err;
    ASSERT_NE(gameBuilt, std::string::npos) << c.run << "\n" << err;
    EXPECT_LT(firstFrame, gameBuilt) << c.run << ": the start scene is on the screen before the game is built";
    EXPECT_EQ(err.find("SDL BACKEND: loaded SDL2_image") != std::string::npos, c.rasterises) << c.run << "\n" << err;
    EXPECT_EQ(err.find("SDL BACKEND: rasterised") != std::string::npos, c.rasterises) << c.run;
    // Texts and emoji come from the cache too: no fontconfig, no font library.
    EXPECT_EQ(err.find("SDL BACKEND: loaded SDL2_ttf") != std::string::npos, c.rasterises) << c.run << "\n" << err;
    EXPECT_EQ(err.find("SDL BACKEND: loaded fontconfig") != std::string::npos, c.rasterises) << c.run;
  }
}

TEST_F(WindowRunTest, TheWindowRunQuitsAsThePlayerWouldWhenTheSystemAsks) {
  std::string cmd = std::string("exec env SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ") +
                    "XDG_CACHE_HOME='" + (dir / "cache").string() + "' '" + QM_BINARY + "' --data-dir '" +
                    (dir / "data").string() + "' 2> '" + (dir / "err").string() + "'";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait until the game has written its first save, then ask it to stop.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(dir / "data" / "prefs.sqlite3") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal instead of quitting: " << Err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << Err();
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite3"));
}

}  // namespace
