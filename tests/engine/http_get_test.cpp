// The web GET against a small server on 127.0.0.1 that the test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/HttpGet.h"
#include "tests/support/LocalHttpServer.h"

namespace {

// Waits (bounded) for the request's result on this thread, as the game's frames do.
eng::HttpResult Await(eng::HttpGet& request) {
  // 400 waits of 25 ms bound the whole wait at roughly 10 s.
  for (int i = 0; i < 400; ++i) {
    // A result is handed over once, so it is returned from this very call and not polled for
    // again.
    if (auto r = request.Poll()) return *r;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ADD_FAILURE() << "the request never ended";
  return {};
}

TEST(HttpGetTest, AnswersWithinTheLimitsArriveAndEverythingElseFailsWithAReason) {
  struct Case {
    const char* name;
    qmtest::LocalHttpServer::Answer answer;
    bool ok;
    const char* error;
  };
  // Each error is a fragment to find: "imeout" matches with either case of its first letter. The
  // 70 * 1024 = 71680 byte body exceeds the limit of 65536 set below.
  const Case cases[] = {
      {"plain text", {200, "levels 1, 2\n", false}, true, ""},
      {"empty body", {200, "", false}, true, ""},
      {"not found", {404, "missing", false}, false, "HTTP status 404"},
      {"too big", {200, std::string(70 * 1024, 'x'), false}, false, "larger than"},
      {"no answer", {200, "", true}, false, "imeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qmtest::LocalHttpServer server(c.answer, 1, std::chrono::milliseconds(3000));
    eng::HttpGet request(server.Url(), {1000, 1000, 64 * 1024});
    eng::HttpResult r = Await(request);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.body, c.answer.body);
    }
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_FALSE(request.Poll().has_value());  // handed over once
  }
}

TEST(HttpGetTest, OnlyWebAddressesAreFetchedAndAnAbortedRequestEndsAtOnce) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not an address"}) {
    // A refused address still arrives as a failed result through Poll, like other failures.
    eng::HttpGet request(url);
    EXPECT_FALSE(Await(request).ok) << url;
  }
  qmtest::LocalHttpServer server({200, "", true}, 1, std::chrono::milliseconds(3000));
  const auto start = std::chrono::steady_clock::now();
  {
    eng::HttpGet request(server.Url(), {5000, 5000, 1024});
    // Gives the request time to get under way, so that the destructor has something to abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }  // destroyed while waiting for the answer
  // 2500 ms is below both the server's 3000 and the request's 5000, so a destructor that sat out
  // either would fail here. The server is destroyed only after this check.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

}  // namespace
