/*
 * Tests an address by scheme and bytes, then records it, then calls the opener if one is set;
 * review launches join the same list.
 */
#include "engine/platform/SystemLinks.h"

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace eng {

bool SystemLinks::AllowedAddress(std::string_view url) {
  const auto colon = url.find(':');
  // Something must follow the colon: "http:" is refused here, "http:x" goes on.
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    // Unsigned, so UTF-8 bytes from 0x80 up pass instead of comparing as negative.
    return u <= 0x20 || u == 0x7f;
  });
}

bool SystemLinks::Open(const std::string& url) {
  if (!AllowedAddress(url)) {
    // The address may come from a server: only its length is told.
    Log::Error("SYSTEM LINKS: refused to open an address that is not http:, https: or market: (" +
               std::to_string(url.size()) + " characters)");
    return false;
  }
  // Recorded before the opener runs, so an address it fails on stays listed.
  opened_.push_back(url);
  if (opener && !opener(url)) {
    Log::Error("SYSTEM LINKS: the system could not open " + url);
    return false;
  }
  return true;
}

void SystemLinks::LaunchReview() { opened_.emplace_back(REVIEW); }

}  // namespace eng
