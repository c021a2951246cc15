#include "engine/net/WebRequest.h"

#include <mutex>
#include <string>

#include <curl/curl.h>

namespace engine {
namespace {
std::once_flag global_init;

struct Collector {
  std::string* response = nullptr;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* collector = static_cast<Collector*>(user);
  const size_t bytes = size * count;
  if (bytes > WebRequest::kMaxResponseBytes - collector->response->size()) {
    collector->tooLarge = true;
    return 0;  // ends the transfer
  }
  collector->response->append(data, bytes);
  return bytes;
}
}  // namespace

struct WebRequest::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Collector collector;
  char errorText[CURL_ERROR_SIZE] = {};
};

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
  Release();
}

void WebRequest::Release() {
  if (!handles_) return;
  if (handles_->multi && handles_->easy) curl_multi_remove_handle(handles_->multi, handles_->easy);
  if (handles_->easy) curl_easy_cleanup(handles_->easy);
  if (handles_->multi) curl_multi_cleanup(handles_->multi);
  curl_slist_free_all(handles_->headers);
  delete handles_;
  handles_ = nullptr;
}

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  handles_ = new Handles;
  handles_->multi = curl_multi_init();
  handles_->easy = curl_easy_init();
  if (!handles_->multi || !handles_->easy) return Fail("cannot create a transfer");

  CURL* easy = handles_->easy;
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_URL, url_.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, handles_->errorText));
  set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str()));
  if (!body_.empty() || method_ == "PUT" || method_ == "POST") {
    set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data()));
    set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size())));
  }
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect));
  handles_->collector.response = &response_;
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &handles_->collector));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0)));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!caFile_.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str()));
  if (!caPath_.empty()) set(curl_easy_setopt(easy, CURLOPT_CAPATH, caPath_.c_str()));
  // No "Expect: 100-continue" round trip for a small body.
  handles_->headers = curl_slist_append(handles_->headers, "Expect:");
  for (const auto& [name, value] : headers_) {
    handles_->headers = curl_slist_append(handles_->headers, (name + ": " + value).c_str());
  }
  set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles_->headers));
  if (!ok) return Fail("cannot configure the transfer");
  if (curl_multi_add_handle(handles_->multi, easy) != CURLM_OK) return Fail("cannot start the transfer");
}

bool WebRequest::Poll() {
  if (done_) return true;
  if (!handles_) return false;  // not sent yet
  int running = 0;
  if (curl_multi_perform(handles_->multi, &running) != CURLM_OK) {
    Fail("the transfer failed");
    return true;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(handles_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    if (result == CURLE_OK) {
      long code = 0;
      curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &code);
      responseCode_ = code;
      done_ = true;
      Release();
    } else if (handles_->collector.tooLarge) {
      Fail("the response is longer than " + std::to_string(kMaxResponseBytes) + " bytes");
    } else {
      Fail(handles_->errorText[0] ? handles_->errorText : curl_easy_strerror(result));
    }
    return true;
  }
  return false;
}

}  // namespace engine
