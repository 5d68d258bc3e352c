#pragma once
// The desktop transport of the analytics services: what a provider would send
// goes to "analytics.jsonl" in the data folder, one JSON line per call
// ({"provider":..,"event":..,"params":{..}} or {"provider":..,"property":..,"value":..}).
// The file is only appended to, never read back. When it cannot be written the
// failure is logged once and the lines are lost; play goes on.
#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qm {

class AnalyticsFile {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  // `dataDir` empty: nothing is written (tests of the providers' logic).
  explicit AnalyticsFile(std::filesystem::path dataDir);

  void WriteEvent(const std::string& provider, const std::string& event, nlohmann::ordered_json params);
  void WriteProperty(const std::string& provider, const std::string& property, nlohmann::ordered_json value);

  const std::filesystem::path& path() const { return path_; }
  bool failed() const { return failureLogged_; }

 private:
  void WriteLine(const nlohmann::ordered_json& line);
  std::filesystem::path path_;
  bool failureLogged_ = false;
};

// A parameter value as text (strings as they are, numbers in their usual form,
// bools as "True"/"False"); nothing for a value of another type.
std::optional<std::string> AnalyticsText(const std::any& value);
// A parameter value as JSON, keeping strings, whole numbers, fractions and bools;
// any other value as its text, an empty or unknown one as "".
nlohmann::ordered_json AnalyticsJson(const std::any& value);

}  // namespace qm
