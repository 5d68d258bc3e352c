#pragma once
// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes; for tests and benchmarks that need real files.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qmtest {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "qm-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qmtest
