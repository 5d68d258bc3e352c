#pragma once
// What the window learnt about its fonts in an earlier run, kept beside the
// picture cache: the font files fontconfig chose, and the files of the library
// that turns them into pixels. A start that finds them still true needs neither
// fontconfig nor the font library to name its cached texts and emoji.
//
// Each file is kept with its size and modification time. The fonts hold while
// those files, fontconfig's configuration and its cache folders (which change
// whenever fonts are installed or removed) are as they were; the library holds
// while its files are. A damaged or stale record is simply not used.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/FontFinder.h"

namespace eng {

class KnownFonts {
 public:
  // Reads `file` (missing is fine: nothing is known yet).
  explicit KnownFonts(std::filesystem::path file);

  // The fonts found last time, when nothing that could change fontconfig's answer has changed.
  const std::optional<FontFiles>& fonts() const { return fonts_; }
  void SetFonts(const FontFiles& fonts);
  // The font library's files with their stamps, one a line ("" when unknown or changed).
  const std::string& rasteriser() const { return rasteriser_; }
  // Records the library's files (one path a line) and returns their stamped form.
  std::string SetRasteriser(const std::string& files);

  // "<size>:<mtime>" of a file or folder, "-" when it is not there.
  static std::string Stamp(const std::filesystem::path& p);

 private:
  struct Line {
    std::string kind, path, stamp;
  };
  static std::vector<Line> Watched();
  void Save() const;

  std::filesystem::path file_;
  std::optional<FontFiles> fonts_;
  std::string rasteriser_;
  std::vector<Line> libs_;
};

}  // namespace eng
