#include "engine/net/HttpGet.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace eng {

namespace {

std::once_flag curlStarted;

struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooBig = false;
  const std::atomic<bool>* abort = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooBig = true;
    return 0;  // ends the transfer
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort->load() ? 1 : 0;
}

bool HttpScheme(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

HttpGet::HttpGet(std::string url, Limits limits) : url_(std::move(url)), limits_(limits) {
  std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  worker_ = std::thread([this] { Run(); });
}

HttpGet::~HttpGet() {
  abort_ = true;
  if (worker_.joinable()) worker_.join();
}

void HttpGet::Run() {
  HttpResult r;
  if (!HttpScheme(url_)) {
    r.error = "only http and https addresses are fetched";
  } else if (CURL* curl = curl_easy_init()) {
    Transfer t;
    t.maxBytes = limits_.maxBytes;
    t.abort = &abort_;
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the answer is larger than " + std::to_string(limits_.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.error = curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
      r.error = "HTTP status " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(t.body);
    }
    curl_easy_cleanup(curl);
  } else {
    r.error = "the web request could not be set up";
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(r);
  }
  done_ = true;
}

std::optional<HttpResult> HttpGet::Poll() {
  if (!done_.load()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  if (taken_) return std::nullopt;
  taken_ = true;
  return std::move(result_);
}

}  // namespace eng
