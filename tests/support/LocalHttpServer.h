/*
 * The constructor binds a loopback socket, reads back its port and starts one thread, which takes
 * connections one after another until the request limit, the deadline or the destructor's flag
 * ends its loop. The stop flag and the request count are atomic because both threads use them; the
 * socket and the answer stay unchanged while the thread runs.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of the game's web requests: it
// answers every GET with the status and body it was given (or holds the
// connection without answering, to test timeouts), serves at most
// `maxRequests` requests and stops by itself after `lifetime` at the latest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace qmtest {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool silent = false;  // accept and never answer
  };

  explicit LocalHttpServer(Answer answer, int maxRequests = 4,
                           std::chrono::milliseconds lifetime = std::chrono::milliseconds(8000))
      : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 4);
    thread_ = std::thread([this, maxRequests, lifetime] { Serve(maxRequests, lifetime); });
  }
  ~LocalHttpServer() {
    // The flag goes up before the join, which would otherwise wait for the deadline or the request
    // limit; the socket closes last, when the thread no longer polls it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string Url(const std::string& path = "/promo.txt") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_.load(); }

 private:
  void Serve(int maxRequests, std::chrono::milliseconds lifetime) {
    const auto end = std::chrono::steady_clock::now() + lifetime;
    while (!stop_ && requests_ < maxRequests && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      // The short wait lets an idle loop recheck the flag and the deadline every 50 ms.
      if (::poll(&p, 1, 50) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // Counted on accept, so a client that sends nothing counts too.
      ++requests_;
      char buffer[4096];
      pollfd c{client, POLLIN, 0};
      if (::poll(&c, 1, 1000) > 0) (void)::recv(client, buffer, sizeof(buffer), 0);
      // A silent answer occupies the only serving thread until stop or deadline, so the count
      // stays at 1 even with a limit of 4.
      if (answer_.silent) {
        while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        std::string reply = "HTTP/1.1 " + std::to_string(answer_.status) + " X\r\nContent-Type: text/plain\r\n" +
                            "Content-Length: " + std::to_string(answer_.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + answer_.body;
        size_t sent = 0;
        while (sent < reply.size()) {
          // A send may take only part of the reply; MSG_NOSIGNAL turns a client that hung up into
          // an error instead of a SIGPIPE.
          ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      }
      ::close(client);
    }
  }

  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace qmtest
