/*
 * Runs one web request on a worker thread and hands its result to the polling thread. The
 * constructor starts Run, which checks the scheme, loads libcurl if needed, performs the transfer
 * and stores a result on success and failure alike. libcurl calls back into OnData for the body
 * and OnProgress for aborting, both sharing the Transfer on Run's stack. The result is guarded by
 * the mutex and announced by the done flag.
 */
#include "engine/net/HttpGet.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

#include "engine/platform/SharedLibrary.h"

namespace eng {

namespace {

// libcurl, loaded by the first request's worker thread: a start never waits for
// it and the thirty libraries it brings (TLS, Kerberos, LDAP, ...).
struct Curl {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*init)() = nullptr;
  CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*perform)(CURL*) = nullptr;
  CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*strerror)(CURLcode) = nullptr;
  void (*cleanup)(CURL*) = nullptr;
  bool ok = false;
};

const Curl& LoadCurl() {
  static Curl curl;
  static std::once_flag loaded;
  // Requests that start together wait here for a single load. A failed load is remembered as well,
  // so later requests fail at once without another try.
  std::call_once(loaded, [] {
    SharedLibrary so = SharedLibrary::Open({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
    if (!so.loaded()) return;
    so.Get(curl.globalInit, "curl_global_init");
    so.Get(curl.init, "curl_easy_init");
    so.Get(curl.setopt, "curl_easy_setopt");
    so.Get(curl.perform, "curl_easy_perform");
    so.Get(curl.getinfo, "curl_easy_getinfo");
    so.Get(curl.strerror, "curl_easy_strerror");
    so.Get(curl.cleanup, "curl_easy_cleanup");
    // The global set-up comes last in the chain, so it is called only when every function was
    // found.
    curl.ok = curl.globalInit && curl.init && curl.setopt && curl.perform && curl.getinfo && curl.strerror &&
              curl.cleanup && curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return curl;
}

struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooBig = false;
  const std::atomic<bool>* abort = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit: with 65536 allowed and 60000
  // held, a block of 5536 fits and one of 5537 ends the transfer.
  if (t->body.size() + n > t->maxBytes) {
    t->tooBig = true;
    return 0;  // ends the transfer
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A value other than zero makes libcurl abort the transfer.
  return t->abort->load() ? 1 : 0;
}

bool HttpScheme(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

HttpGet::HttpGet(std::string url, Limits limits) : url_(std::move(url)), limits_(limits) {
  worker_ = std::thread([this] { Run(); });
}

HttpGet::~HttpGet() {
  // The flag must be set before joining; otherwise the wait could last until the transfer ends or
  // times out by itself.
  abort_ = true;
  if (worker_.joinable()) worker_.join();
}

void HttpGet::Run() {
  HttpResult r;
  CURL* curl = nullptr;
  if (!HttpScheme(url_)) {
    r.error = "only http and https addresses are fetched";
  } else if (const Curl& api = LoadCurl(); !api.ok) {
    r.error = "the web library (libcurl) is not available";
  } else if ((curl = api.init())) {
    Transfer t;
    t.maxBytes = limits_.maxBytes;
    t.abort = &abort_;
    api.setopt(curl, CURLOPT_URL, url_.c_str());
    api.setopt(curl, CURLOPT_HTTPGET, 1L);
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    // This can refuse only an answer whose size is known beforehand; OnData enforces the limit for
    // the others.
    api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    api.setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    api.setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl calls the progress function only when this option is off, and aborting depends on
    // that call.
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = api.perform(curl);
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested first because a block refused by OnData also comes back as a general write error,
    // which would hide the real reason.
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the answer is larger than " + std::to_string(limits_.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.error = api.strerror(code);
    } else if (r.status < 200 || r.status > 299) {
      // Redirects are not followed, so a 301 ends here as an error.
      r.error = "HTTP status " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(t.body);
    }
    api.cleanup(curl);
  } else {
    r.error = "the web request could not be set up";
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(r);
  }
  // Set only after the result is stored, so a Poll that sees the flag also finds the result.
  done_ = true;
}

std::optional<HttpResult> HttpGet::Poll() {
  if (!done_.load()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  if (taken_) return std::nullopt;
  // Needed because an optional that was moved from still counts as holding a value.
  taken_ = true;
  return std::move(result_);
}

}  // namespace eng
