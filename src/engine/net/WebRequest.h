#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One HTTP request carried out in the background by libcurl, on a network thread shared by all
// requests. Nothing blocks: Send hands it over, and Poll (once a frame) tells whether it has
// ended. Connecting, the TLS handshake and loading the certificate store all happen on that
// thread. HTTPS certificates and host names are always verified.
//
//   auto request = std::make_unique<WebRequest>(url, "PUT");
//   request->SetBody(json);
//   request->SetRequestHeader("Content-Type", "application/json");
//   request->Send();
//   co_await WaitUntil{[&] { return request->Poll(); }};
//   Log::Info("Status Code: " + std::to_string(request->responseCode()));
//
// Main thread only; several requests may be in flight at once. Destroying a request in
// flight abandons it.
class WebRequest {
 public:
  static constexpr double kDefaultTimeoutSeconds = 10.0;
  // A response body longer than this ends the transfer with an error: a broken or hostile
  // server cannot make the game hold more than this much of its reply.
  static constexpr std::size_t kMaxResponseBytes = 1 << 20;

  WebRequest(std::string url, std::string method);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Before Send.
  void SetBody(std::string bytes) { body_ = std::move(bytes); }
  void SetRequestHeader(std::string name, std::string value);
  void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
  // Trust these certificate authorities instead of the system's (a PEM file, or a folder
  // prepared for OpenSSL). Empty keeps the system's.
  void SetCaFile(std::string path) { caFile_ = std::move(path); }
  void SetCaPath(std::string folder) { caPath_ = std::move(folder); }

  // Starts the transfer. A request that cannot start is done at once with status 0.
  void Send();
  // Looks without waiting; true once the transfer has ended (with a response or not).
  bool Poll();

  bool isDone() const { return done_; }
  // The HTTP status of the response; 0 when no response arrived.
  long responseCode() const { return responseCode_; }
  // The response body as received (at most kMaxResponseBytes).
  const std::string& text() const { return response_; }
  // Why no response arrived (empty when one did).
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }

  // The transfer's state, shared with the network thread while it runs.
  struct Handles;

 private:
  void Fail(std::string reason);
  void Release();

  std::string url_;
  std::string method_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
  std::string caFile_;
  std::string caPath_;

  std::shared_ptr<Handles> handles_;
  std::string response_;
  std::string error_;
  long responseCode_ = 0;
  bool sent_ = false;
  bool started_ = false;  // handed to the network thread
  bool done_ = false;
};

}  // namespace engine
