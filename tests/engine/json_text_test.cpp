// Reading JSON with the nesting limit, the saved order of a large object, and
// designer data whose file is a folder, missing or nested too deep.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/DataAssets.h"
#include "engine/data/JsonText.h"
#include "tests/support/TempDir.h"

namespace eng {
namespace {

// Nested(2) is "[[]]"; depth 0 gives empty text.
std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

TEST(JsonTextTest, NestingUpToTheLimitReadsAndDeeperIsMalformed) {
  struct Case {
    std::string text;
    bool ok;
    const char* error;
  };
  // The object counts as a level too: around MAX_JSON_DEPTH arrays it makes 65, one too many. The
  // 100000 levels would strain the stack of a reader that recursed without a limit.
  const std::vector<Case> cases = {
      {Nested(MAX_JSON_DEPTH), true, ""},
      {Nested(MAX_JSON_DEPTH + 1), false, "nested deeper than 64 levels"},
      {Nested(100000), false, "nested deeper than 64 levels"},
      {"{\"a\":" + Nested(MAX_JSON_DEPTH) + "}", false, "nested deeper than 64 levels"},
      {"{\"a\": [1, 2,", false, "malformed JSON"},
      {"", false, "malformed JSON"},
  };
  for (const Case& c : cases) {
    // The deepest case is 200000 characters long, too much for a failure message.
    SCOPED_TRACE(c.text.substr(0, 80));
    std::string error;
    auto j = ParseJson(c.text, error);
    EXPECT_EQ(j.has_value(), c.ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(JsonTextTest, TopLevelKeysComeInTheirWrittenOrderOnce) {
  // The repeated "b" keeps its first place, and the nested keys z, y and q are left out.
  EXPECT_EQ(TopLevelKeyOrder(R"({"b":"1","a":{"z":1,"y":2},"c":[{"q":1}],"b":"2"})"),
            (std::vector<std::string>{"b", "a", "c"}));
  // An array, a text cut short and one nested too deep all give an empty list.
  EXPECT_TRUE(TopLevelKeyOrder("[1,2]").empty());
  EXPECT_TRUE(TopLevelKeyOrder(R"({"a":)").empty());
  EXPECT_TRUE(TopLevelKeyOrder("{\"a\":" + Nested(100000) + "}").empty());
}

TEST(DataAssetsTest, AFileThatCannotBeReadIsReportedWithItsName) {
  qmtest::TempDir dir;
  // A folder that bears an asset's file name; this also creates "configs", which the streams below
  // need.
  std::filesystem::create_directories(dir.path() / "configs" / "Folder.json");
  std::ofstream(dir.path() / "configs" / "Deep.json") << Nested(70);
  std::ofstream(dir.path() / "configs" / "Good.json") << R"({"a": 1})";
  DataAssets data(dir.path());
  struct Case {
    const char* path;
    const char* message;
  };
  // Asset paths carry no ".json"; the store adds it, as FileOf shows when the error's file is
  // compared.
  for (const Case& c : std::vector<Case>{{"configs/Folder", "is a folder, not a file"},
                                         {"configs/Deep", "nested deeper than 64 levels"},
                                         {"configs/Missing", "missing asset"}}) {
    SCOPED_TRACE(c.path);
    DataError error;
    EXPECT_FALSE(data.Load(c.path, &error));
    EXPECT_EQ(error.file, data.FileOf(c.path).string());
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
  // The same object still loads a good file after three failures.
  auto good = data.Load("configs/Good");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->at("a"), 1);
}

}  // namespace
}  // namespace eng
