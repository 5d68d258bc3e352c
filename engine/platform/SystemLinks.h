#pragma once
// Addresses and store links the game asks the system to open, and launches of
// the system's review flow. Only http:, https: and market: addresses without
// blanks or control characters are ever opened; anything else is refused with
// a log line. Every accepted request is recorded in order (the headless driver
// prints the record); a window backend sets `opener` to hand it to the system.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SystemLinks {
 public:
  static constexpr const char* REVIEW = "review";

  // Whether `url` may be opened.
  static bool AllowedAddress(std::string_view url);

  // Opens `url` when allowed; false (with a log line) when refused or when the
  // system could not open it.
  bool Open(const std::string& url);
  // Records one launch of the review flow.
  void LaunchReview();

  const std::vector<std::string>& opened() const { return opened_; }

  // Hands an accepted address to the system; empty: only recorded.
  std::function<bool(const std::string&)> opener;

 private:
  std::vector<std::string> opened_;
};

}  // namespace eng
