// Stand-in for the libcurl transfer in builds without libcurl (the browser build, until its
// fetch-backed request lands): every request ends at once without a response, which the
// callers already treat as a failed upload.
#include "engine/net/WebRequest.h"

namespace engine {

struct WebRequest::Handles {};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() { Release(); }

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  for (auto& [n, v] : headers_) {
    if (n == name) {
      v = std::move(value);
      return;
    }
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Fail(std::string reason) {
  error_ = std::move(reason);
  responseCode_ = 0;
  done_ = true;
  handles_.reset();
}

void WebRequest::Release() {
  handles_.reset();
  started_ = false;
}

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  Fail("network requests are unavailable in this build");
}

bool WebRequest::Poll() { return done_; }

}  // namespace engine
