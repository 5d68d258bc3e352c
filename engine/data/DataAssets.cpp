/*
 * Loads JSON assets from a root folder and reads typed fields out of them. Load checks the cache,
 * then the path and the file, and caches only what parsed, while LoadFolder gathers names from
 * disk and cache and passes each through Load. JsonReader then walks the parsed value, carrying
 * the file name and a JSON path along so that a fault can say where it lies. Problems come back as
 * DataError values or a recorded first error, and the typed getters fall back to the caller's
 * default.
 */
#include "engine/data/DataAssets.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/data/JsonText.h"

namespace eng {

namespace {
// One static null value, so a reader for an absent child still points at JSON that outlives it.
const nlohmann::json& NullJson() {
  static const nlohmann::json n;
  return n;
}
}  // namespace

std::string DataError::ToString() const {
  std::string s = file;
  if (!jsonPath.empty()) s += ": " + jsonPath;
  return s + ": " + message;
}

const char* DefaultAssetDir() { return QM_ASSET_DIR; }

std::filesystem::path DataAssets::FileOf(const std::string& resourcePath, const std::string& ext) const {
  return root_ / (resourcePath + ext);
}

bool DataAssets::Exists(const std::string& resourcePath, const std::string& ext) const {
  // The cache is keyed without an extension and holds only JSON, so other extensions go straight
  // to the disk.
  if (ext == ".json" && cache_.count(resourcePath)) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(FileOf(resourcePath, ext), ec);
}

std::optional<nlohmann::json> DataAssets::Load(const std::string& resourcePath, DataError* error) const {
  auto it = cache_.find(resourcePath);
  // A cached asset answers before any path or file check, which is how provided assets work
  // without a file.
  if (it != cache_.end()) return it->second;
  auto file = FileOf(resourcePath);
  auto fail = [&](std::string message) -> std::optional<nlohmann::json> {
    if (error) *error = {file.string(), "", std::move(message)};
    return std::nullopt;
  };
  // A resource path never leaves the asset folder.
  if (resourcePath.find("..") != std::string::npos) return fail("resource path leaves the asset folder");
  std::string problem;
  if (!IsReadableFile(file, problem)) return fail(problem);
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be opened");
  std::string why;
  auto j = ParseJson(in, why);
  if (!j) return fail(why);
  if (in.bad()) return fail("cannot be read");
  // Reached only on success: a failed load is not remembered, and the next call tries the disk
  // again.
  cache_[resourcePath] = *j;
  return j;
}

bool IsReadableFile(const std::filesystem::path& file, std::string& problem) {
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) {
    // A plain "no such file" error counts as missing; other errors, such as denied access, keep
    // the system's message.
    problem = ec && ec != std::errc::no_such_file_or_directory ? "cannot be examined: " + ec.message()
                                                               : "missing asset";
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    problem = "is a folder, not a file";
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    problem = "is not a regular file";
    return false;
  }
  return true;
}

std::vector<DataAssets::FolderAsset> DataAssets::LoadFolder(const std::string& resourceFolder,
                                                           std::vector<DataError>* errors) const {
  // Trailing slashes go, so "prizes/" and "prizes" build the same cache keys.
  std::string folder = resourceFolder;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::filesystem::path dir = root_ / folder;
  auto report = [errors](DataError e) {
    if (errors) errors->push_back(std::move(e));
  };
  if (folder.find("..") != std::string::npos) {
    report({dir.string(), "", "resource path leaves the asset folder"});
    return {};
  }
  // File names (without ".json") of the folder, from the disk and the provided assets.
  std::set<std::string> names;
  const std::string prefix = folder + "/";
  // Only direct children count: for "prizes/", the key "prizes/Coins" gives "Coins", while
  // "prizes/sets/Gold" is skipped for its second slash.
  for (const auto& [path, json] : cache_)
    if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos)
      names.insert(path.substr(prefix.size()));
  std::error_code ec;
  bool listed = false;
  if (std::filesystem::is_directory(dir, ec)) {
    listed = true;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      std::error_code fileEc;
      if (!entry.is_regular_file(fileEc) || entry.path().extension() != ".json") continue;
      // An asset both cached and on disk gives one name in the set, and Load then returns the
      // cached value.
      names.insert(entry.path().stem().string());
    }
    if (ec) report({dir.string(), "", "the folder could not be listed: " + ec.message()});
  }
  // An existing but empty folder is no error, nor is a missing one that has provided assets.
  if (!listed && names.empty()) {
    report({dir.string(), "", "missing asset folder"});
    return {};
  }
  std::vector<FolderAsset> out;
  for (const std::string& name : names) {
    DataError error;
    auto json = Load(prefix + name, &error);
    if (json)
      out.push_back({prefix + name, std::move(*json)});
    else
      report(std::move(error));
  }
  return out;
}

// An absent key gives a reader on null rather than a failure, so lookups can be chained and end in
// defaults. The child records errors on its own; the parent learns of them only through Adopt.
JsonReader JsonReader::Child(const char* key) const {
  std::string p = path_ + "/" + key;
  if (j_->is_object() && j_->contains(key)) return JsonReader(j_->at(key), file_, p);
  return JsonReader(NullJson(), file_, p);
}

// Extends the path with the index: element 3 under "/elements" becomes "/elements/3". An index
// past the end, or a value that is no array, reads as null.
JsonReader JsonReader::At(size_t index) const {
  std::string p = path_ + "/" + std::to_string(index);
  if (j_->is_array() && index < j_->size()) return JsonReader(j_->at(index), file_, p);
  return JsonReader(NullJson(), file_, p);
}

void JsonReader::Fail(const std::string& key, const std::string& message) {
  // Only the first fault is kept. An empty key blames the reader's own value instead of one of its
  // fields.
  if (!error_) error_ = DataError{file_, path_ + (key.empty() ? "" : "/" + key), message};
}

float JsonReader::Float(const char* key, float def) { return static_cast<float>(Double(key, def)); }

double JsonReader::Double(const char* key, double def) {
  // An explicit null counts as absent in all the typed getters, so it gives the default without an
  // error.
  if (!Has(key) || j_->at(key).is_null()) return def;
  const auto& v = j_->at(key);
  if (!v.is_number()) {
    Fail(key, "expected a number");
    return def;
  }
  return v.get<double>();
}

int64_t JsonReader::Int(const char* key, int64_t def) {
  if (!Has(key) || j_->at(key).is_null()) return def;
  const auto& v = j_->at(key);
  if (v.is_number_integer()) return v.get<int64_t>();
  // Accepts a float with a whole value: 3.0 survives the round trip through int64_t and gives 3,
  // while 3.5 comes back as 3.0, differs and is reported.
  if (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<int64_t>(v.get<double>())))
    return static_cast<int64_t>(v.get<double>());
  Fail(key, "expected an integer");
  return def;
}

bool JsonReader::Bool(const char* key, bool def) {
  if (!Has(key) || j_->at(key).is_null()) return def;
  const auto& v = j_->at(key);
  if (!v.is_boolean()) {
    Fail(key, "expected true or false");
    return def;
  }
  return v.get<bool>();
}

std::string JsonReader::String(const char* key, const std::string& def) {
  if (!Has(key) || j_->at(key).is_null()) return def;
  const auto& v = j_->at(key);
  if (!v.is_string()) {
    Fail(key, "expected a string");
    return def;
  }
  return v.get<std::string>();
}

}  // namespace eng
