#pragma once
// One plain GET request of a small text file on its own worker thread. The
// main thread polls for the result, so nothing the request produces touches
// the game off the main thread. Only http: and https: are fetched, without
// following redirects, within connect and total timeouts and a size limit.
// Destroying a request aborts it and waits for its thread to end.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

struct HttpResult {
  bool ok = false;       // a complete 2xx answer within the limits
  long status = 0;       // the HTTP status, 0 when none arrived
  std::string body;      // the answer's body (only when ok)
  std::string error;     // why not ok
};

class HttpGet {
 public:
  struct Limits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    size_t maxBytes = 64 * 1024;
  };

  HttpGet(std::string url, Limits limits);
  explicit HttpGet(std::string url) : HttpGet(std::move(url), Limits{}) {}
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  // The result, once, when the request has ended; nothing before (and after it was taken).
  std::optional<HttpResult> Poll();
  bool done() const { return done_.load(); }

 private:
  void Run();
  std::string url_;
  Limits limits_;
  std::atomic<bool> abort_{false};
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::optional<HttpResult> result_;
  bool taken_ = false;
  std::thread worker_;
};

}  // namespace eng
