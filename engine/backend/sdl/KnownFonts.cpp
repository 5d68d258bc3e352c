/*
 * Reads and writes a small text record of tab-separated lines: kind, path and stamp. The
 * constructor stamps each listed path afresh and compares it with the record, accepting the fonts
 * and the library files independently of each other. SetFonts and SetRasteriser replace their part
 * in memory, and Save rewrites the whole record from both.
 */
#include "engine/backend/sdl/KnownFonts.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
constexpr const char* kHeader = "quillmoor fonts 1";

fs::path FromEnv(const char* var, const char* homeRelative, const char* below) {
  // Only an absolute path in the variable counts; otherwise the folder under HOME is used. With
  // neither, the result is empty and Watched leaves it out.
  if (const char* x = std::getenv(var); x && *x == '/') return fs::path(x) / below;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / homeRelative / below;
  return {};
}
}  // namespace

std::string KnownFonts::Stamp(const fs::path& p) {
  std::error_code ec;
  auto status = fs::status(p, ec);
  if (ec || !fs::exists(status)) return "-";
  auto when = fs::last_write_time(p, ec);
  if (ec) return "-";
  // A folder has no size of its own here and is told apart by time alone, as "0:" and its
  // modification time.
  uintmax_t size = fs::is_regular_file(status) ? fs::file_size(p, ec) : 0;
  return std::to_string(ec ? 0 : size) + ":" + std::to_string(static_cast<long long>(when.time_since_epoch().count()));
}

std::vector<KnownFonts::Line> KnownFonts::Watched() {
  // fontconfig reads its configuration from these, and rewrites its caches
  // there whenever fonts come or go.
  std::vector<fs::path> paths = {"/etc/fonts/fonts.conf", "/etc/fonts/conf.d", "/var/cache/fontconfig",
                                 FromEnv("XDG_CACHE_HOME", ".cache", "fontconfig"),
                                 FromEnv("XDG_CONFIG_HOME", ".config", "fontconfig")};
  // A configuration named in the environment is watched too (and another name is another answer).
  for (const char* var : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"})
    if (const char* v = std::getenv(var); v && *v) paths.emplace_back(v);
  std::vector<Line> out;
  for (const fs::path& p : paths)
    if (!p.empty()) out.push_back({"watch", p.string(), Stamp(p)});
  return out;
}

KnownFonts::KnownFonts(fs::path file) : file_(std::move(file)) {
  std::ifstream in(file_);
  if (!in) return;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    Log::Info("SDL BACKEND: the record of known fonts " + file_.string() + " is not ours; fonts are looked up again");
    return;
  }
  FontFiles fonts;
  bool emoji = false, text = false, fontsHold = true, libsHold = true;
  std::vector<Line> watched = Watched();
  size_t watchedSeen = 0;
  std::vector<Line> libs;
  while (std::getline(in, line)) {
    // In "lib\t/a\t5:9" the tabs are at 3 and 6, giving "lib", "/a" and "5:9". With either tab
    // missing, b is npos.
    size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) {
      Log::Info("SDL BACKEND: the record of known fonts " + file_.string() + " is damaged; fonts are looked up again");
      // The members are filled only after the loop, so nothing read so far is kept.
      return;
    }
    Line l{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    // Save writes "-" for an empty path, so a font that was not found last time still counts as a
    // valid answer.
    bool same = l.stamp == (l.path.empty() ? "-" : Stamp(l.path));
    if (l.kind == "emoji" || l.kind == "text") {
      (l.kind == "emoji" ? fonts.emoji : fonts.text) = l.path;
      (l.kind == "emoji" ? emoji : text) = true;
      fontsHold = fontsHold && same;
    } else if (l.kind == "watch") {
      // Compared by position, since Watched lists its paths in a fixed order; a renamed path
      // therefore fails even if its stamp holds.
      bool listed = watchedSeen < watched.size() && watched[watchedSeen].path == l.path;
      fontsHold = fontsHold && listed && same;
      ++watchedSeen;
    } else if (l.kind == "lib") {
      libsHold = libsHold && same && !l.path.empty();
      libs.push_back(l);
    }
  }
  // The count catches paths that are new since the record was written: five watch lines against
  // six paths now means another lookup.
  if (emoji && text && fontsHold && watchedSeen == watched.size()) fonts_ = fonts;
  if (libsHold && !libs.empty()) {
    libs_ = libs;
    // Must be built exactly as in SetRasteriser, which compares the two strings to see whether
    // anything changed.
    for (const Line& l : libs_) rasteriser_ += l.path + "\x1f" + l.stamp + "\n";
  }
}

void KnownFonts::SetFonts(const FontFiles& fonts) {
  fonts_ = fonts;
  Save();
}

std::string KnownFonts::SetRasteriser(const std::string& files) {
  std::vector<Line> libs;
  std::string stamped;
  std::istringstream in(files);
  for (std::string path; std::getline(in, path);) {
    if (path.empty()) continue;
    libs.push_back({"lib", path, Stamp(path)});
    stamped += path + "\x1f" + libs.back().stamp + "\n";
  }
  // Equal stamps mean the record already says this, so the file is not rewritten.
  if (stamped != rasteriser_) {
    libs_ = std::move(libs);
    rasteriser_ = stamped;
    Save();
  }
  return stamped;
}

void KnownFonts::Save() const {
  std::ostringstream out;
  out << kHeader << "\n";
  if (fonts_) {
    out << "emoji\t" << fonts_->emoji << "\t" << (fonts_->emoji.empty() ? "-" : Stamp(fonts_->emoji)) << "\n";
    out << "text\t" << fonts_->text << "\t" << (fonts_->text.empty() ? "-" : Stamp(fonts_->text)) << "\n";
    for (const Line& l : Watched()) out << l.kind << "\t" << l.path << "\t" << l.stamp << "\n";
  }
  for (const Line& l : libs_) out << l.kind << "\t" << l.path << "\t" << l.stamp << "\n";
  // Whole files only: another run never reads half of one.
  fs::path tmp = file_;
  // The process id keeps two runs saving at once from writing to the same temporary file.
  tmp += ".tmp" + std::to_string(::getpid());
  std::error_code ec;
  {
    std::ofstream f(tmp, std::ios::trunc);
    f << out.str();
    if (!f.flush()) {
      f.close();
      fs::remove(tmp, ec);
      return;
    }
  }
  // The rename replaces the old record in one step; if it fails, the old one stays and the
  // temporary file is removed.
  fs::rename(tmp, file_, ec);
  if (ec) fs::remove(tmp, ec);
}

}  // namespace eng
