#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbwander::test {

// An HTTP server on 127.0.0.1 that misbehaves on purpose, one thread per connection, so that
// it can hold many clients at once. It reads each request whole, then, by its mode:
//   Answer   sends the reply at once and closes;
//   Silent   never answers and holds the connection until the client goes;
//   Trickle  sends the reply one byte every `byteDelay`;
//   Endless  announces `endlessBytes` of body and sends it until the client stops reading.
class HostileHttpServer {
 public:
  enum class Mode { Answer, Silent, Trickle, Endless };
  struct Reply {
    int status = 200;
    std::string headers;  // extra header lines, each ending in "\r\n"
    std::string body = "ok";
  };

  explicit HostileHttpServer(Mode mode);  // replies 200 "ok"
  HostileHttpServer(Mode mode, Reply reply);
  ~HostileHttpServer();
  HostileHttpServer(const HostileHttpServer&) = delete;
  HostileHttpServer& operator=(const HostileHttpServer&) = delete;

  std::string baseUrl() const;
  std::vector<std::string> paths() const;        // of the requests read, in order
  std::vector<std::string> bodies() const;       // of the requests read, in order
  int connections() const { return accepted_; }  // accepted so far
  int openConnections() const { return open_; }
  int mostOpenAtOnce() const { return mostOpen_; }
  std::size_t bytesSent() const { return sent_; }

  std::chrono::milliseconds byteDelay{5};
  std::size_t endlessBytes = std::size_t{256} << 20;

 private:
  void Accept();
  void Serve(int fd);
  bool ReadRequest(int fd);
  bool SendAll(int fd, const char* data, std::size_t size);
  void HoldUntilClosed(int fd);

  Mode mode_;
  Reply reply_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> open_{0};
  std::atomic<int> mostOpen_{0};
  std::atomic<std::size_t> sent_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<std::string> bodies_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace orbwander::test
