// How the driver reads its script lines: words split at any white space (tabs,
// runs of spaces, a carriage return), "#" starts a comment, blank lines count
// in the line numbers of the error messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/time/WallClock.h"
#include "tests/support/TempDir.h"

namespace qm {
namespace {

// Plays `script` on a fresh game; the standard output and error are returned.
struct Played {
  int status = 0;
  std::string out, err;
};
Played Play(const std::string& text) {
  qmtest::TempDir dir("qm-script-words");
  AppOptions options;
  options.headless = true;
  options.dataDir = dir.path().string();
  auto clock = std::make_shared<eng::ManualWallClock>();
  auto makeApp = [&] {
    return std::make_unique<Application>(options, std::make_unique<eng::HeadlessBackend>(),
                                         std::make_unique<eng::SharedWallClock>(clock));
  };
  std::ostringstream out, err;
  ScriptDriver driver(makeApp, clock, out, err);
  std::istringstream script(text);
  Played p;
  p.status = driver.Run(script);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(ScriptWordsTest, WordsAreSplitAtAnyWhiteSpace) {
  Played p = Play(
      "frames\t2\n"
      "   frames   1  # one more\n"
      "\n"
      "\t frames 3 \r\n"
      "# only a comment\n"
      "\vdump\f\n");
  EXPECT_EQ(p.status, 0) << p.err;
  auto dump = nlohmann::json::parse(p.out, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << p.out;
  EXPECT_NEAR(dump.value("time", 0.0), 6 / 60.0, 1e-9);
}

TEST(ScriptWordsTest, ExtraWordsAndUnknownCommandsAreBadLinesWithTheirNumber) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"frames 1\n\n  # note\nnosuch\targ\n", "line 4: unknown command \"nosuch\""},
      {"frames\t1 2\n", "line 1: usage: frames N"},
      {"\n\tframes\n", "line 2: usage: frames N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Played p = Play(c.script);
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(c.error), std::string::npos) << p.err;
  }
}

}  // namespace
}  // namespace qm
