#include "engine_net/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace orbwander::test {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The caller owns the returned context. It takes its own references to the certificate and key, so
// both are freed here either way; the free functions accept null, which covers PEM text that did
// not parse. A key that does not match the certificate is refused as well.
SSL_CTX* MakeContext(const TestHttpServer::Tls& tls) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) throw std::runtime_error("test server: no TLS context");
  BIO* certBio = BIO_new_mem_buf(tls.certPem.data(), static_cast<int>(tls.certPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  BIO_free(certBio);
  BIO* keyBio = BIO_new_mem_buf(tls.keyPem.data(), static_cast<int>(tls.keyPem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  BIO_free(keyBio);
  const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) {
    SSL_CTX_free(ctx);
    throw std::runtime_error("test server: bad certificate or key");
  }
  return ctx;
}

}  // namespace

// Names match in any case and the first match wins. A missing header and one with an empty value
// both give an empty string.
std::string TestHttpServer::Request::Header(const std::string& name) const {
  for (const auto& [n, v] : headers) {
    if (Lower(n) == Lower(name)) return v;
  }
  return {};
}

TestHttpServer::TestHttpServer(int status, std::string body, std::optional<Tls> tls)
    : status_(status), body_(std::move(body)) {
  if (tls) tls_ = MakeContext(*tls);
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("test server: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so servers can run side by side; getsockname then
  // reads back which one it was.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("test server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because Run uses the socket and the TLS context at once.
  thread_ = std::thread([this] { Run(); });
}

// The thread has to be joined before anything is closed, as it still uses these descriptors and
// the context. When idle it notices `stop_` within about 20 ms.
TestHttpServer::~TestHttpServer() {
  stop_ = true;
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listenFd_);
  if (tls_) SSL_CTX_free(tls_);
}

std::string TestHttpServer::baseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestHttpServer::Run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The short timeout lets the loop look at `stop_` again even if no client comes.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // A silent server accepts but does not answer. The socket stays open until the destructor,
    // since closing it would end the client's wait.
    if (silent_) {
      held_.push_back(fd);
      continue;
    }
    timeval timeout{2, 0};  // a client that stops talking does not hang the test
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    Serve(fd);
    ::close(fd);
  }
}

// Closing `fd` is left to Run: SSL_free does not close a descriptor given through SSL_set_fd.
void TestHttpServer::Serve(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(tls_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      // A client that rejects the certificate ends up here. The thread's OpenSSL error queue is
      // emptied so that old errors do not affect the next connection.
      ++refusedHandshakes_;
      ERR_clear_error();
      SSL_free(ssl);
      return;
    }
  }
  Request request;
  if (ReadRequest(fd, ssl, request)) {
    {
      // Stored before the reply goes out, so a client that has its answer will find its request in
      // requests().
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                              " Test\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body_.size()) +
                              "\r\nConnection: close\r\n\r\n" + body_;
    if (ssl) {
      SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    } else {
      ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}

// Returns false if the client closes, times out or sends a malformed request line; Serve then
// neither records nor answers it.
bool TestHttpServer::ReadRequest(int fd, SSL* ssl, Request& out) {
  std::string data;
  auto readSome = [&]() {
    char buffer[4096];
    const long n = ssl ? SSL_read(ssl, buffer, sizeof buffer) : ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t headEnd;
  // A read may end anywhere, so `data` can already hold part of the body when the blank line is
  // found.
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readSome()) return false;
  }
  const std::string head = data.substr(0, headEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  // For `GET /a?b=1 HTTP/1.1` the spaces are at 3 and 10, so the path is the 6 characters from
  // index 4.
  const std::size_t sp1 = requestLine.find(' ');
  const std::size_t sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  out.method = requestLine.substr(0, sp1);
  out.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t contentLength = 0;
  // `lineEnd` stands on the line break before the next header, hence the + 2. The last header has
  // no break after it, as `head` was cut there, and runs to the end.
  while (lineEnd != std::string::npos && lineEnd < head.size()) {
    const std::size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line = head.substr(lineEnd + 2, (next == std::string::npos ? head.size() : next) - lineEnd - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      out.headers.emplace_back(line.substr(0, colon), value);
      if (Lower(line.substr(0, colon)) == "content-length") contentLength = std::stoul(value);
    }
    lineEnd = next;
  }
  // The 4 is the length of the blank-line separator. Without a Content-Length header the body is
  // taken as empty.
  while (data.size() < headEnd + 4 + contentLength) {
    if (!readSome()) return false;
  }
  out.body = data.substr(headEnd + 4, contentLength);
  return true;
}

}  // namespace orbwander::test
