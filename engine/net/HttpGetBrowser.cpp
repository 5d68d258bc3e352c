// The browser build has no worker threads and no libcurl: every request ends
// at once without an answer, as a network failure would.
#include "engine/net/HttpGet.h"

namespace eng {

HttpGet::HttpGet(std::string url, Limits limits) : url_(std::move(url)), limits_(limits) {
  HttpResult r;
  r.error = "web requests are not available in the browser build";
  result_ = std::move(r);
  done_ = true;
}

HttpGet::~HttpGet() = default;

void HttpGet::Run() {}

std::optional<HttpResult> HttpGet::Poll() {
  if (taken_) return std::nullopt;
  taken_ = true;
  return std::move(result_);
}

}  // namespace eng
