#pragma once
// Designer data: JSON assets loaded by resource path ("configs/Quillmoor_IdleConfig"
// is <assets>/configs/Quillmoor_IdleConfig.json). Errors name the file and the
// JSON path of the fault; callers fall back as their asset's behaviour says.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct DataError {
  std::string file;      // the asset file
  std::string jsonPath;  // JSON pointer of the fault ("" for the whole file)
  std::string message;
  std::string ToString() const;
};

// True when `file` is a regular file; otherwise false with `problem` saying what it is
// instead ("missing asset", "is a folder, not a file", ...). Never throws.
bool IsReadableFile(const std::filesystem::path& file, std::string& problem);

// The folder the designer data was installed to (set by the build).
const char* DefaultAssetDir();

class DataAssets {
 public:
  explicit DataAssets(std::filesystem::path root = DefaultAssetDir()) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  void SetRoot(std::filesystem::path root) { root_ = std::move(root); cache_.clear(); }

  std::filesystem::path FileOf(const std::string& resourcePath, const std::string& ext = ".json") const;
  bool Exists(const std::string& resourcePath, const std::string& ext = ".json") const;

  // The parsed JSON of an asset (cached), or nothing with `error` filled: a missing
  // file, a folder or other non-file in its place, unreadable or malformed JSON, or
  // JSON nested deeper than 64 levels. Never throws.
  std::optional<nlohmann::json> Load(const std::string& resourcePath, DataError* error = nullptr) const;

  // One asset of a folder: its resource path ("prizes/Coins") and its JSON.
  struct FolderAsset {
    std::string resourcePath;
    nlohmann::json json;
  };
  // Every asset directly in the folder `resourceFolder` ("prizes"), sorted by file
  // name (provided assets of that folder included). Each file that cannot be read
  // or parsed is left out and reported on its own in `errors`; a missing folder
  // gives nothing and one error.
  std::vector<FolderAsset> LoadFolder(const std::string& resourceFolder, std::vector<DataError>* errors = nullptr) const;

  // Tests and tools may provide an asset without a file.
  void Provide(const std::string& resourcePath, nlohmann::json value) { cache_[resourcePath] = std::move(value); }

 private:
  std::filesystem::path root_;
  mutable std::map<std::string, nlohmann::json> cache_;
};

// Reads fields from a JSON object while remembering where a fault was, so that a
// loader can report "file: /elements/3/key: expected a string".
class JsonReader {
 public:
  JsonReader(const nlohmann::json& j, std::string file, std::string path = "")
      : j_(&j), file_(std::move(file)), path_(std::move(path)) {}

  const nlohmann::json& json() const { return *j_; }
  const std::string& path() const { return path_; }
  bool ok() const { return !error_; }
  const std::optional<DataError>& error() const { return error_; }

  bool Has(const char* key) const { return j_->is_object() && j_->contains(key); }
  JsonReader Child(const char* key) const;
  JsonReader At(size_t index) const;

  // Typed getters: the default when the key is absent; a wrong type records an error.
  float Float(const char* key, float def = 0);
  double Double(const char* key, double def = 0);
  int64_t Int(const char* key, int64_t def = 0);
  bool Bool(const char* key, bool def = false);
  std::string String(const char* key, const std::string& def = "");

  void Fail(const std::string& key, const std::string& message);
  void Adopt(const JsonReader& child) {
    if (!error_ && child.error_) error_ = child.error_;
  }

 private:
  const nlohmann::json* j_;  // not owned; the JSON outlives the reader
  std::string file_;
  std::string path_;
  std::optional<DataError> error_;
};

}  // namespace eng
