#pragma once
// Text keys -> the player's language. Tables are JSON objects of strings under
// assets/locales/: "<lang>.json" plus every "<lang>/*.json", merged. A missing
// key shows the key itself and logs one line (once per key).
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Localization {
 public:
  // Loads the tables of `language` from `localesDir`; returns false (with a log
  // line) when nothing could be read. Missing or malformed files are skipped and
  // listed in Problems().
  bool Load(const std::filesystem::path& localesDir, const std::string& language = "en");
  // "file: what is wrong" for each table of the last Load that could not be used:
  // "<lang>.json" missing, or any table that is not a readable JSON object.
  const std::vector<std::string>& Problems() const { return problems_; }

  // Adds or replaces one entry (tests, generated texts).
  void Set(const std::string& key, const std::string& text) { table_[key] = text; }

  // The text of `key`, or the key itself when there is none.
  const std::string& Get(const std::string& key) const;
  bool Has(const std::string& key) const { return table_.count(key) != 0; }

  const std::string& Language() const { return language_; }
  // Decimal separator of numbers shown to the player ("." for en).
  char DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(char c) { decimalSeparator_ = c; }

 private:
  std::unordered_map<std::string, std::string> table_;
  std::vector<std::string> problems_;
  mutable std::set<std::string> reported_;
  mutable std::mutex reportMutex_;
  std::string language_ = "en";
  char decimalSeparator_ = '.';
};

}  // namespace eng
