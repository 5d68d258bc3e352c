// Progress that cannot be saved, as the player meets it: the banner once commits
// have failed for a second, the driver's "save" member, and quitting, which tries
// once more and, with a window, asks before the unsaved progress is given up.
#include <gtest/gtest.h>
#include <sqlite3.h>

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
 protected:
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

}  // namespace
}  // namespace qm
