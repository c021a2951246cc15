/*
 * Carries HTTP requests over libcurl on one background thread. Send fills a Handles block with
 * everything curl will point into and queues it; the thread's loop adds it to the multi handle,
 * drives it and publishes the outcome through Finish; Poll then moves the result into the request.
 * The two threads share only the mutex-guarded queues and stop flag, and each Handles block, whose
 * `done` flag passes its results over. Shared ownership keeps that block alive until both sides
 * let go.
 */
#include "engine/net/WebRequest.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace engine {
namespace {
std::once_flag global_init;

// What Collect needs. `tooLarge` lets the loop tell its own refusal from other failed transfers.
struct Collector {
  std::string* response = nullptr;
  bool tooLarge = false;
};

// Curl calls this for each piece of the body, on the network thread. Returning fewer bytes than
// were offered makes curl fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* collector = static_cast<Collector*>(user);
  const size_t bytes = size * count;
  // Compares with the room left, which cannot go below zero because the response never passes the
  // limit. With 1048000 of 1048576 bytes held, 576 more fit and 577 are refused.
  if (bytes > WebRequest::kMaxResponseBytes - collector->response->size()) {
    collector->tooLarge = true;
    return 0;  // ends the transfer
  }
  collector->response->append(data, bytes);
  return bytes;
}
}  // namespace

// One transfer, made ready on the main thread and then carried out by the network thread.
// What the network thread writes is read by the main thread only once `done` is set.
struct WebRequest::Handles {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Curl keeps pointers to this, the collector and the error buffer without copying them, so they
  // must not move or die before the transfer ends.
  std::string body;
  std::string response;
  Collector collector;
  char errorText[CURL_ERROR_SIZE] = {};
  long responseCode = 0;
  std::string error;
  std::atomic<bool> done{false};

  // The easy handle goes first because it still refers to the header list.
  ~Handles() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

// The thread that moves every transfer on. Connecting, the TLS handshake and loading the
// certificate store (tens of milliseconds for the system's) all happen here, never in a frame.
// Its one multi handle also keeps the loaded store for the transfers after the first.
class NetworkThread {
 public:
  using Transfer = std::shared_ptr<WebRequest::Handles>;

  static NetworkThread& Shared() {
    static NetworkThread thread;
    return thread;
  }

  // False when the transfer cannot be carried (no multi handle).
  bool Start(Transfer transfer) {
    if (!multi_) return false;
    {
      std::lock_guard lock(mutex_);
      starting_.push_back(std::move(transfer));
    }
    // Breaks the loop's poll, which could otherwise sleep for up to a second before it sees the
    // queue.
    curl_multi_wakeup(multi_);
    return true;
  }

  // The transfer is dropped wherever it is; its handle is cleaned up on this thread.
  void Abandon(Transfer transfer) {
    if (!multi_) return;
    {
      std::lock_guard lock(mutex_);
      abandoned_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
  }

  ~NetworkThread() {
    if (!multi_) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    // After the join no other thread touches running_ or the multi handle. Transfers must leave
    // the multi handle before their easy handles are cleaned up.
    thread_.join();
    for (auto& [easy, transfer] : running_) curl_multi_remove_handle(multi_, easy);
    running_.clear();
    curl_multi_cleanup(multi_);
  }

 private:
  NetworkThread() : multi_(curl_multi_init()) {
    // Started in the body, when the members that Loop uses are already built.
    if (multi_) thread_ = std::thread([this] { Loop(); });
  }

  // The release store comes last: whoever sees `done` through an acquire load also sees the code,
  // error and response written before it.
  static void Finish(const Transfer& transfer, long code, std::string error) {
    transfer->responseCode = code;
    transfer->error = std::move(error);
    transfer->done.store(true, std::memory_order_release);
  }

  void Loop() {
    std::vector<Transfer> starting;
    std::vector<Transfer> abandoned;
    for (;;) {
      {
        // The lock covers only the swaps, so the main thread does not wait for network work in
        // Start or Abandon.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        starting.swap(starting_);
        abandoned.swap(abandoned_);
      }
      // Starts before abandons: a request abandoned at once was queued to start first.
      for (Transfer& transfer : starting) {
        if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
          Finish(transfer, 0, "cannot start the transfer");
          continue;
        }
        running_.emplace(transfer->easy, std::move(transfer));
      }
      starting.clear();
      for (const Transfer& transfer : abandoned) {
        // Nothing is erased when the transfer has already ended, and then it has left the multi
        // handle too.
        if (running_.erase(transfer->easy) > 0) curl_multi_remove_handle(multi_, transfer->easy);
      }
      abandoned.clear();  // the last owner: the handle is cleaned up here

      int active = 0;
      if (curl_multi_perform(multi_, &active) != CURLM_OK) {
        // A failure of the multi handle itself ends every running transfer, so that none is polled
        // forever.
        for (auto& [easy, transfer] : running_) {
          curl_multi_remove_handle(multi_, easy);
          Finish(transfer, 0, "the transfer failed");
        }
        running_.clear();
      }
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = running_.find(message->easy_handle);
        if (it == running_.end()) continue;
        Transfer transfer = std::move(it->second);
        running_.erase(it);
        // Copied now, because removing the handle below invalidates the message.
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi_, transfer->easy);
        // Any HTTP status counts as success here: a 404 ends with code 404 and an empty error.
        if (result == CURLE_OK) {
          long code = 0;
          curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
          Finish(transfer, code, {});
        } else if (transfer->collector.tooLarge) {
          Finish(transfer, 0,
                 "the response is longer than " + std::to_string(WebRequest::kMaxResponseBytes) + " bytes");
        } else {
          Finish(transfer, 0, transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result));
        }
      }
      // Sleeps until a socket is ready, a curl timer is due or a wakeup comes, for 1000 ms at
      // most.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<Transfer> starting_;
  std::vector<Transfer> abandoned_;
  bool stopping_ = false;
  std::map<CURL*, Transfer> running_;  // this thread's only
  std::thread thread_;
};

}  // namespace

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() { Release(); }

// Ends the request on the main thread; the next Poll returns true at once.
void WebRequest::Fail(std::string reason) {
  error_ = std::move(reason);
  responseCode_ = 0;
  done_ = true;
  handles_.reset();
}

void WebRequest::Release() {
  // Once started, the easy handle may be in use on the network thread, so that thread must drop
  // it. One never started is freed right here.
  if (handles_ && started_) NetworkThread::Shared().Abandon(std::move(handles_));
  handles_.reset();
}

void WebRequest::Send() {
  // A request is good for one Send; repeats are ignored, even after a failure.
  if (sent_) return;
  sent_ = true;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  handles_ = std::make_shared<Handles>();
  handles_->easy = curl_easy_init();
  if (!handles_->easy) return Fail("cannot create a transfer");

  CURL* easy = handles_->easy;
  handles_->body = std::move(body_);
  bool ok = true;
  // One failed option leaves `ok` false, whatever the later ones return.
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_URL, url_.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, handles_->errorText));
  set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str()));
  // PUT and POST carry a body even when it is empty. These options alone would make the request a
  // POST; CURLOPT_CUSTOMREQUEST keeps the chosen method.
  if (!handles_->body.empty() || method_ == "PUT" || method_ == "POST") {
    set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, handles_->body.data()));
    set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(handles_->body.size())));
  }
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect));
  handles_->collector.response = &handles_->response;
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &handles_->collector));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0)));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!caFile_.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str()));
  if (!caPath_.empty()) set(curl_easy_setopt(easy, CURLOPT_CAPATH, caPath_.c_str()));
  // No "Expect: 100-continue" round trip for a small body.
  handles_->headers = curl_slist_append(handles_->headers, "Expect:");
  // Curl copies each line, so the temporary string may go.
  for (const auto& [name, value] : headers_) {
    handles_->headers = curl_slist_append(handles_->headers, (name + ": " + value).c_str());
  }
  set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles_->headers));
  if (!ok) return Fail("cannot configure the transfer");
  // Passes a second reference; this request keeps its own for Poll to read.
  if (!NetworkThread::Shared().Start(handles_)) return Fail("cannot start the transfer");
  started_ = true;
}

bool WebRequest::Poll() {
  if (done_) return true;
  if (!handles_) return false;  // not sent yet
  // Pairs with the release store in Finish. Past this point the network thread writes nothing more
  // here, so the strings can be moved out.
  if (!handles_->done.load(std::memory_order_acquire)) return false;
  responseCode_ = handles_->responseCode;
  error_ = std::move(handles_->error);
  response_ = std::move(handles_->response);
  done_ = true;
  handles_.reset();
  return true;
}

}  // namespace engine
