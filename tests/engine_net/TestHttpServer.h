#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <openssl/types.h>

namespace orbwander::test {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) running on its own thread for one test:
// records every request it receives and answers each with a fixed status and body, then
// closes the connection. With certificates it speaks HTTPS only.
class TestHttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of a header (names compared without case), or empty.
    std::string Header(const std::string& name) const;
  };
  struct Tls {
    std::string certPem;
    std::string keyPem;
  };

  explicit TestHttpServer(int status = 200, std::string body = "ok", std::optional<Tls> tls = std::nullopt);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const;
  std::vector<Request> requests() const;
  // TLS handshakes that failed (the client refused the certificate).
  // The client may give up before the server thread has noted its refusal: this waits a
  // little (at most two seconds) for the first one.
  int refusedHandshakes() const {
    for (int i = 0; i < 200 && refusedHandshakes_ == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return refusedHandshakes_;
  }
  // Accept connections but never answer them.
  void SetSilent(bool silent) { silent_ = silent; }

 private:
  void Run();
  void Serve(int fd);
  bool ReadRequest(int fd, SSL* ssl, Request& out);

  int status_;
  std::string body_;
  SSL_CTX* tls_ = nullptr;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<int> refusedHandshakes_{0};
  std::vector<int> held_;  // silent mode's open connections (server thread only)
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace orbwander::test
