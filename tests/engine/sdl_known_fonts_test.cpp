// The record of the fonts and the font library an earlier run found: it holds
// exactly while what it was made from is unchanged, and a damaged record is
// never used.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/backend/sdl/KnownFonts.h"
#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Checks which parts of a stored KnownFonts record survive a change to the files or the
// environment behind it. The fixture fills a temporary directory with four small files, and Write
// records their paths through one KnownFonts object. The tests then read through a new object on
// the same record path, so the answers come from the file and not from memory.
class KnownFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"emoji.ttf", "text.ttf", "libttf.so", "libft.so"}) std::ofstream(dir.path() / f) << f;
    // The record depends on this variable, so a value inherited from the shell must not reach the
    // tests.
    unsetenv("FONTCONFIG_FILE");
  }
  void TearDown() override { unsetenv("FONTCONFIG_FILE"); }
  // A record written by a run that looked the fonts up and loaded the library.
  void Write() {
    KnownFonts k(record);
    k.SetFonts(FontFiles{path("emoji.ttf"), path("text.ttf")});
    k.SetRasteriser(path("libttf.so") + "\n" + path("libft.so") + "\n");
  }
  std::string path(const char* f) const { return (dir.path() / f).string(); }
  void Touch(const char* f) {
    // Moves only the timestamp, five seconds on from the old one; content and size stay the same,
    // so the time alone has to reveal the change.
    fs::last_write_time(dir.path() / f, fs::last_write_time(dir.path() / f) + std::chrono::seconds(5));
  }

  qmtest::TempDir dir{"qm-known-fonts"};
  // Declared after dir, because its initialiser uses dir.path().
  fs::path record = dir.path() / "fonts.known";
};

TEST_F(KnownFontsTest, WhatARunLearntHoldsUntilWhatItCameFromChanges) {
  {
    KnownFonts nothing(record);
    EXPECT_FALSE(nothing.fonts()) << "nothing is known before a run wrote it";
    EXPECT_EQ(nothing.rasteriser(), "");
  }
  struct Case {
    const char* what;
    std::function<void()> change;
    // The two halves are judged apart: a touched text.ttf drops the fonts but keeps the library.
    bool fontsHold, libraryHolds;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, true, true},
      {"the text font rewritten", [&] { Touch("text.ttf"); }, false, true},
      {"the emoji font removed", [&] { fs::remove(dir.path() / "emoji.ttf"); }, false, true},
      {"the font library replaced", [&] { std::ofstream(dir.path() / "libft.so") << "a newer one"; }, true, false},
      {"another fontconfig configuration", [&] { setenv("FONTCONFIG_FILE", path("text.ttf").c_str(), 1); }, false,
       true},
  };
  for (const Case& c : cases) {
    // Restores what the case before changed: the emoji.ttf removed in the third case exists again
    // for the fourth.
    SetUp();
    Write();
    c.change();
    KnownFonts again(record);
    EXPECT_EQ(bool(again.fonts()), c.fontsHold) << c.what;
    if (again.fonts()) {
      EXPECT_EQ(again.fonts()->emoji, path("emoji.ttf")) << c.what;
      EXPECT_EQ(again.fonts()->text, path("text.ttf")) << c.what;
    }
    EXPECT_EQ(!again.rasteriser().empty(), c.libraryHolds) << c.what;
    EXPECT_EQ(again.rasteriser().find(path("libft.so")) != std::string::npos, c.libraryHolds) << c.what;
    TearDown();
  }
}

TEST_F(KnownFontsTest, AMissingFontIsRememberedAsMissing) {
  {
    KnownFonts k(record);
    // An empty path records that no emoji font was found, which differs from fonts() being empty,
    // where nothing is known.
    k.SetFonts(FontFiles{"", path("text.ttf")});
  }
  KnownFonts again(record);
  ASSERT_TRUE(again.fonts());
  EXPECT_EQ(again.fonts()->emoji, "");
  EXPECT_EQ(again.rasteriser(), "") << "no library was recorded";
}

TEST_F(KnownFontsTest, ADamagedRecordIsNotUsed) {
  for (const char* bytes : {"", "quillmoor fonts 1\nemoji no tabs here\n", "some other file\n",
                            "quillmoor fonts 1\ntext\t/x\n"}) {
    Write();
    std::ofstream(record, std::ios::trunc) << bytes;
    LogCapture log;
    KnownFonts k(record);
    EXPECT_FALSE(k.fonts()) << bytes;
    EXPECT_EQ(k.rasteriser(), "") << bytes;
  }
}

}  // namespace
}  // namespace eng
