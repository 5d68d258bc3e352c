// Progress that cannot be saved, as the player meets it: the banner once commits
// have failed for a second, the driver's "save" member, and quitting, which tries
// once more and, with a window, asks before the unsaved progress is given up.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SaveHealthBanner.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

// The headless backend behind a pretend window whose message boxes answer as told.
class AskingBackend final : public eng::IBackend {
 public:
  std::vector<int> answers;  // taken in order; -1 once used up
  std::vector<std::string> asked;
  bool Init(eng::Engine& e) override { return inner_.Init(e); }
  bool PumpEvents(eng::Engine& e) override { return inner_.PumpEvents(e); }
  void Render(eng::Engine& e) override { inner_.Render(e); }
  bool Screenshot(eng::Engine&, const std::string&) override { return false; }
  bool HasWindow() const override { return true; }
  int ShowMessage(const std::string&, const std::string& text, const std::vector<std::string>&) override {
    asked.push_back(text);
    if (answers.empty()) return -1;
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

 private:
  eng::HeadlessBackend inner_;
};

// Holds the save file's write lock, as another program would.
class Blocker {
 public:
  explicit Blocker(const std::string& file) {
    sqlite3_open(file.c_str(), &db_);
    ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Blocker() { Release(); }
  void Release() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  bool ok = false;

 private:
  sqlite3* db_ = nullptr;
};

class SaveHealthTest : public ::testing::Test {
 public:
  void Start() {
    AppOptions o;
    o.dataDir = dir.path().string();
    auto b = std::make_unique<AskingBackend>();
    backend = b.get();
    app = std::make_unique<Application>(o, std::move(b), std::make_unique<eng::ManualWallClock>());
    ASSERT_TRUE(app->Start());
    banner = app->engine().scenes.Current()->FindObjectOfType<SaveHealthBanner>(true);
    ASSERT_NE(banner, nullptr);
  }
  // Frames of 1/60 s, each with a change to save.
  bool Frames(int n) {
    for (int i = 0; i < n; ++i) {
      app->engine().prefs->SetInt("tick", ++tick);
      if (!app->Frame(1.0 / 60)) return false;
    }
    return true;
  }
  std::string File() const { return (dir.path() / "prefs.sqlite3").string(); }

  qmtest::TempDir dir;
  std::unique_ptr<Application> app;
  AskingBackend* backend = nullptr;
  SaveHealthBanner* banner = nullptr;
  int64_t tick = 0;
};

TEST_F(SaveHealthTest, TheBannerShowsAfterASecondOfFailedCommitsAndGoesWithTheFirstGoodOne) {
  Start();
  ASSERT_TRUE(Frames(5));
  EXPECT_FALSE(banner->Shown());
  Blocker blocker(File());
  ASSERT_TRUE(blocker.ok);
  eng::LogCapture log;
  ASSERT_TRUE(Frames(30));
  EXPECT_FALSE(banner->Shown());  // half a second: not yet
  auto save = ScriptDriver::Dump(app->engine())["save"];
  EXPECT_EQ(save["ok"], false);
  EXPECT_EQ(save["reason"], "another program is using the save");
  ASSERT_TRUE(Frames(45));
  EXPECT_TRUE(banner->Shown());
  EXPECT_EQ(banner->message->Plain(), "Your progress is not being saved: another program is using the save.");
  blocker.Release();
  ASSERT_TRUE(Frames(2));  // the frame's commit succeeds at its end; the banner goes in the next
  EXPECT_FALSE(banner->Shown());
  save = ScriptDriver::Dump(app->engine())["save"];
  EXPECT_EQ(save["ok"], true);
  EXPECT_TRUE(save["reason"].is_null());
  EXPECT_EQ(app->engine().prefs->GetInt("tick"), tick);
}

TEST_F(SaveHealthTest, QuittingWhileCommitsFailAsksAndKeepingOnPlayingKeepsTheSession) {
  Start();
  ASSERT_TRUE(Frames(2));
  auto blocker = std::make_unique<Blocker>(File());
  ASSERT_TRUE(blocker->ok);
  ASSERT_TRUE(Frames(2));
  eng::LogCapture log;
  backend->answers = {0};  // keep playing
  app->engine().RequestQuit();
  EXPECT_TRUE(Frames(1));
  ASSERT_EQ(backend->asked.size(), 1u);
  EXPECT_NE(backend->asked[0].find("another program is using the save"), std::string::npos);

  // Mended while the game runs on: the next quit asks nothing and everything is there.
  blocker.reset();
  app->engine().RequestQuit();
  EXPECT_FALSE(Frames(1));
  EXPECT_EQ(backend->asked.size(), 1u);
  const int64_t last = tick;
  app->Quit();
  app.reset();
  Start();
  EXPECT_EQ(app->engine().prefs->GetInt("tick"), last);

  // Locked again, and this time the player lets it go.
  blocker = std::make_unique<Blocker>(File());
  ASSERT_TRUE(Frames(2));
  backend->answers = {1};
  app->engine().RequestQuit();
  EXPECT_FALSE(Frames(1));
  EXPECT_TRUE(log.Contains("the player quit without saving"));
}

// File modes bind everyone but root, and the tests may run as root: the read-only
// save is played by a throwaway unprivileged user then, in a child process.
constexpr uid_t kNobody = 65534;

bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

bool CanBecomeUnprivileged() {
  pid_t child = fork();
  if (child == 0) _exit(BecomeUnprivileged() && geteuid() != 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void GiveAway(const std::filesystem::path& root) {
  if (geteuid() != 0) return;
  (void)chown(root.c_str(), kNobody, kNobody);
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    (void)lchown(e.path().c_str(), kNobody, kNobody);
}

// What went wrong in the child, one line each; empty when all went as it should.
class Problems {
 public:
  void Check(bool ok, const std::string& what) {
    if (!ok) text += what + "\n";
  }
  std::string text;
};

// The save file can only be read when the game starts: the progress in it loads, the
// banner and the dump say why nothing is saved, and once the player makes the file
// writable again the whole session reaches it, also from the quit that asked first.
// Quitting for good while it stays read-only loses the session and nothing older.
std::string PlayAReadOnlySave(SaveHealthTest& t) {
  Problems p;
  auto save = [&] { return ScriptDriver::Dump(t.app->engine())["save"]; };
  auto mode = [&](mode_t m) { return chmod(t.File().c_str(), m) == 0; };
  t.Start();
  t.app->engine().prefs->SetInt("coins_mark", 41);
  t.Frames(2);
  t.app->Quit();
  t.app.reset();
  GiveAway(t.dir.path());
  p.Check(mode(0444), "cannot make the file read-only");
  if (!BecomeUnprivileged()) return "cannot become an unprivileged user";
  p.Check(access(t.File().c_str(), W_OK) != 0, "the file can still be written");

  eng::LogCapture log;
  t.Start();
  p.Check(t.app->engine().prefs->GetInt("coins_mark") == 41, "the progress in the read-only file did not load");
  t.Frames(75);
  p.Check(t.banner->Shown(), "no banner after more than a second of failed commits");
  p.Check(t.banner->message->Plain() == "Your progress is not being saved: the save file is read-only.",
          "banner text: " + t.banner->message->Plain());
  p.Check(save()["ok"] == false && save()["reason"] == "the save file is read-only", "dump save: " + save().dump());
  p.Check(log.Contains("can only be read"), "no log line about the read-only file");

  p.Check(mode(0644), "cannot make the file writable again");
  t.Frames(2);
  p.Check(!t.banner->Shown(), "the banner stayed once the file could be written");
  p.Check(save()["ok"] == true && save()["reason"].is_null(), "dump save once writable: " + save().dump());

  // Read-only again: the quit asks, the player keeps playing, mends it and quits.
  t.app->Quit();
  t.app.reset();
  p.Check(mode(0444), "cannot make the file read-only again");
  t.Start();
  t.Frames(3);
  t.backend->answers = {0};
  t.app->engine().RequestQuit();
  p.Check(t.Frames(1), "the game quit although the player kept playing");
  p.Check(t.backend->asked.size() == 1 && t.backend->asked[0].find("read-only") != std::string::npos,
          "the quit did not ask why");
  p.Check(mode(0644), "cannot make the file writable");
  t.app->engine().RequestQuit();
  p.Check(!t.Frames(1), "the quit did not happen once the file was writable");
  p.Check(t.backend->asked.size() == 1, "asked again although it saved");
  t.app->Quit();
  t.app.reset();
  const int64_t kept = t.tick;
  t.Start();
  p.Check(t.app->engine().prefs->GetInt("tick") == kept, "the session was not kept once writable");

  // Read-only to the end: what was saved before stays.
  t.app->Quit();
  t.app.reset();
  p.Check(mode(0444), "cannot make the file read-only a third time");
  t.Start();
  t.Frames(3);
  t.backend->answers = {1};
  t.app->engine().RequestQuit();
  p.Check(!t.Frames(1), "the player could not quit");
  t.app->Quit();
  t.app.reset();
  t.Start();
  p.Check(t.app->engine().prefs->GetInt("tick") == kept && t.app->engine().prefs->GetInt("coins_mark") == 41,
          "older progress was lost with the session");
  t.app->Quit();
  t.app.reset();
  return p.text;
}

TEST_F(SaveHealthTest, AReadOnlySaveIsReportedAndTheSessionIsKeptOnceItCanBeWritten) {
  if (!CanBecomeUnprivileged()) GTEST_SKIP() << "cannot run as an unprivileged user here (no setuid)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string problems = PlayAReadOnlySave(*this);
        std::fputs(problems.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(problems.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm
