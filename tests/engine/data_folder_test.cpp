/*
 * Loads whole folders of JSON assets and checks what ends up in the list, in which order, and
 * which faults are reported beside it. Each test points a DataAssets at its own temporary folder,
 * then compares the list LoadFolder returns with the errors it collects.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/DataAssets.h"
#include "tests/support/TempDir.h"

namespace eng {
namespace {

// The stream creates no folders, so the parents come first; it is a temporary, closed before the
// function returns.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(DataFolder, EveryAssetOfTheFolderInFileNameOrderEachFaultOnItsOwn) {
  qmtest::TempDir dir;
  Write(dir.path() / "prizes" / "b_second.json", R"({"n": 2})");
  Write(dir.path() / "prizes" / "a_first.json", R"({"n": 1})");
  Write(dir.path() / "prizes" / "broken.json", R"({"n": )");
  Write(dir.path() / "prizes" / "also_broken.json", "[1, 2");
  Write(dir.path() / "prizes" / "notes.txt", "not an asset");
  Write(dir.path() / "prizes" / "deeper" / "c.json", R"({"n": 3})");
  DataAssets assets(dir.path());
  // Has no file on disk, yet is listed and sorted between a_first and b_second.
  assets.Provide("prizes/ab_provided", nlohmann::json{{"n", 9}});

  std::vector<DataError> errors;
  // notes.txt and the file in the subfolder appear neither as assets nor as errors.
  auto list = assets.LoadFolder("prizes/", &errors);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].resourcePath, "prizes/a_first");
  EXPECT_EQ(list[1].resourcePath, "prizes/ab_provided");
  EXPECT_EQ(list[2].resourcePath, "prizes/b_second");
  EXPECT_EQ(list[2].json["n"], 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].file.find("also_broken.json"), std::string::npos) << errors[0].ToString();
  EXPECT_NE(errors[1].file.find("broken.json"), std::string::npos) << errors[1].ToString();
}

TEST(DataFolder, AMissingFolderOrOneOutsideTheAssetsGivesNothingAndOneError) {
  qmtest::TempDir dir;
  DataAssets assets(dir.path());
  for (const char* folder : {"astronaut_prizes", "../prizes"}) {
    std::vector<DataError> errors;
    EXPECT_TRUE(assets.LoadFolder(folder, &errors).empty()) << folder;
    EXPECT_EQ(errors.size(), 1u) << folder;
  }
}

}  // namespace
}  // namespace eng
