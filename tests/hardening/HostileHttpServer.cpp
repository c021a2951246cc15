/*
 * Listens on a loopback port and gives each accepted connection its own thread, which reads one
 * request, records it and then answers as the mode says. The accepting thread and the connection
 * threads share atomic counters and, under a mutex, the recorded paths and bodies. Their loops
 * poll with a short timeout and check one stop flag, which lets the destructor end and join them.
 */
#include "hardening/HostileHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace orbwander::test {
namespace {

// Bounds how long an idle loop takes to notice stop_.
constexpr int kPollMilliseconds = 10;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

HostileHttpServer::HostileHttpServer(Mode mode) : HostileHttpServer(mode, Reply{}) {}

HostileHttpServer::HostileHttpServer(Mode mode, Reply reply) : mode_(mode), reply_(std::move(reply)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("hostile server: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port is left at 0, so the system picks a free one and getsockname reads it back for
  // baseUrl.
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("hostile server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

HostileHttpServer::~HostileHttpServer() {
  // The acceptor is joined first because it alone appends to connections_; after that the list can
  // be walked without a lock.
  stop_ = true;
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  ::close(listenFd_);
}

std::string HostileHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> HostileHttpServer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

std::vector<std::string> HostileHttpServer::bodies() const {
  std::lock_guard lock(mutex_);
  return bodies_;
}

void HostileHttpServer::Accept() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMilliseconds) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    const int now = ++open_;
    int most = mostOpen_;
    // Raises the maximum without a lock. A failed exchange reloads `most`: with now 4 and most 3,
    // if another thread stores 5 first, the loop sees 5 and leaves it.
    while (now > most && !mostOpen_.compare_exchange_weak(most, now)) {
    }
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
      --open_;
    });
  }
}

void HostileHttpServer::Serve(int fd) {
  if (!ReadRequest(fd)) return;
  // The extra headers follow the status line directly, so each must bring its own line end.
  std::string head = "HTTP/1.1 " + std::to_string(reply_.status) + " Hostile\r\n" + reply_.headers;
  switch (mode_) {
    case Mode::Silent: HoldUntilClosed(fd); return;
    case Mode::Answer:
    case Mode::Trickle: {
      const std::string whole = head + "Content-Length: " + std::to_string(reply_.body.size()) +
                                "\r\nConnection: close\r\n\r\n" + reply_.body;
      if (mode_ == Mode::Answer) {
        SendAll(fd, whole.data(), whole.size());
        return;
      }
      // The status line and headers are trickled as well, not just the body.
      for (const char c : whole) {
        if (!SendAll(fd, &c, 1)) return;
        std::this_thread::sleep_for(byteDelay);
      }
      return;
    }
    case Mode::Endless: {
      head += "Content-Length: " + std::to_string(endlessBytes) + "\r\nConnection: close\r\n\r\n";
      if (!SendAll(fd, head.data(), head.size())) return;
      const std::string chunk(64 * 1024, 'x');
      for (std::size_t left = endlessBytes; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        if (!SendAll(fd, chunk.data(), n)) return;
        left -= n;
      }
      return;
    }
  }
}

// Collects bytes until the head and the announced body are both there, then records the request.
// Returns false if the client goes or the server stops first.
bool HostileHttpServer::ReadRequest(int fd) {
  std::string data;
  std::size_t headEnd = std::string::npos;
  std::size_t contentLength = 0;
  while (!stop_) {
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = Lower(data.substr(0, headEnd));
      // The leading line break ties the match to the start of a header line; 17 is the length of
      // the searched text, so the number is parsed from just after the colon.
      const std::size_t at = head.find("\r\ncontent-length:");
      if (at != std::string::npos) contentLength = std::stoul(head.substr(at + 17));
    }
    // The 4 is the blank line's "\r\n\r\n": a head ending at 40 with a body of 5 needs 49 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + contentLength) {
      const std::size_t sp1 = data.find(' ');
      const std::size_t sp2 = data.find(' ', sp1 + 1);
      // One lock covers both appends, so an index names the same request in both lists.
      std::lock_guard lock(mutex_);
      paths_.push_back(data.substr(sp1 + 1, sp2 - sp1 - 1));
      bodies_.push_back(data.substr(headEnd + 4, contentLength));
      return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMilliseconds) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

bool HostileHttpServer::SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0 && !stop_) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, kPollMilliseconds) <= 0) continue;
    if (p.revents & (POLLERR | POLLHUP)) return false;
    // MSG_DONTWAIT keeps a full socket buffer from blocking past stop_, and MSG_NOSIGNAL turns a
    // closed peer into an error instead of SIGPIPE.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    // Counts what the kernel took, which can be more than the client has read.
    sent_ += static_cast<std::size_t>(n);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return size == 0;
}

void HostileHttpServer::HoldUntilClosed(int fd) {
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMilliseconds) <= 0) continue;
    char buffer[256];
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;  // the client went
  }
}

}  // namespace orbwander::test
