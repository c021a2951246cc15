// WebRequest in a browser: the page's fetch() carries the request, the browser does TLS and
// checks certificates with its own store (the CA settings are for the desktop's libcurl), and
// its cross-origin rules apply. A request the browser refuses (no network, a server that does
// not allow this page's origin) ends with status 0 and the browser's reason, like a transfer
// that never got an answer.

#include "engine/net/WebRequest.h"

#include <emscripten/emscripten.h>

#include <string>

namespace engine {
namespace {

// Transfers live in Module.orbwanderFetches by number until the C++ side takes their result.
// The blocks are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, orbwander_fetch_start,
      (const char* url, const char* method, const char* headerLines, const char* body, int bodySize,
       int timeoutMs, int maxBytes),
      {
        var fetches = Module.orbwanderFetches || (Module.orbwanderFetches = {next: 1});
        var id = fetches.next++;
        var entry = {done: false, status: 0, error: "", body: new Uint8Array(0), abort: null};
        fetches[id] = entry;
        var finish = function(status, error, bytes) {
          if (entry.done) return;
          entry.done = true;
          entry.status = status;
          entry.error = error;
          if (bytes) entry.body = bytes;
        };
        var target = UTF8ToString(url);
        var options = {method: UTF8ToString(method), headers: {}, redirect: "manual", mode: "cors",
                       credentials: "omit", cache: "no-store"};
        var lines = UTF8ToString(headerLines).split("\n");
        for (var i = 0; i + 1 < lines.length; i += 2) options.headers[lines[i]] = lines[i + 1];
        if (bodySize > 0 || options.method === "PUT" || options.method === "POST") {
          options.body = HEAPU8.slice(body, body + bodySize);
        }
        var protocol = "";
        try {
          protocol = new URL(target, typeof location !== "undefined" ? location.href : undefined).protocol;
        } catch (e) {
          finish(0, "not a URL: " + e.message);
          return id;
        }
        if (protocol !== "http:" && protocol !== "https:") {
          finish(0, "only http and https requests are made");
          return id;
        }
        if (typeof fetch !== "function") {
          finish(0, "this page has no fetch()");
          return id;
        }
        var controller = typeof AbortController === "function" ? new AbortController() : null;
        var timer = 0;
        if (controller) {
          options.signal = controller.signal;
          entry.abort = function() { controller.abort(); };
          timer = setTimeout(function() {
            finish(0, "timed out after " + timeoutMs + " ms");
            controller.abort();
          }, timeoutMs);
        }
        fetch(target, options).then(function(response) {
          if (response.type === "opaqueredirect") {
            throw new Error("the server answered with a redirect, which is not followed");
          }
          var length = Number(response.headers.get("Content-Length") || 0);
          if (length > maxBytes) throw new Error("the response is longer than " + maxBytes + " bytes");
          return response.arrayBuffer().then(function(buffer) {
            if (buffer.byteLength > maxBytes) throw new Error("the response is longer than " + maxBytes + " bytes");
            finish(response.status, "", new Uint8Array(buffer));
          });
        }).catch(function(error) {
          // A TypeError is all a page learns of a refusal: no network, or the cross-origin rules.
          var why = error && error.name === "TypeError"
                        ? "the browser refused the request (no network, or the server does not allow this page's origin): " + error.message
                        : (error && error.message ? error.message : String(error));
          finish(0, why);
        }).finally(function() {
          if (timer) clearTimeout(timer);
        });
        return id;
      });

EM_JS(int, orbwander_fetch_done, (int id), {
  var entry = Module.orbwanderFetches && Module.orbwanderFetches[id];
  return !entry || entry.done;
});

EM_JS(int, orbwander_fetch_status, (int id), {
  var entry = Module.orbwanderFetches[id];
  return entry ? entry.status : 0;
});

EM_JS(int, orbwander_fetch_body_size, (int id), {
  var entry = Module.orbwanderFetches[id];
  return entry ? entry.body.length : 0;
});

EM_JS(void, orbwander_fetch_body, (int id, char* buffer), {
  var entry = Module.orbwanderFetches[id];
  if (entry) HEAPU8.set(entry.body, buffer);
});

EM_JS(int, orbwander_fetch_error_size, (int id), {
  var entry = Module.orbwanderFetches[id];
  return entry ? lengthBytesUTF8(entry.error) : 0;
});

EM_JS(void, orbwander_fetch_error, (int id, char* buffer, int size), {
  var entry = Module.orbwanderFetches[id];
  stringToUTF8(entry ? entry.error : "", buffer, size);
});

// Forgets the transfer; one still running is aborted.
EM_JS(void, orbwander_fetch_release, (int id), {
  var fetches = Module.orbwanderFetches;
  var entry = fetches && fetches[id];
  if (!entry) return;
  if (!entry.done && entry.abort) entry.abort();
  delete fetches[id];
});
// clang-format on

}  // namespace

// The browser's transfer: its number in Module.orbwanderFetches.
struct WebRequest::Handles {
  int id = 0;
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() { Release(); }

void WebRequest::Fail(std::string reason) {
  error_ = std::move(reason);
  responseCode_ = 0;
  done_ = true;
  handles_.reset();
}

void WebRequest::Release() {
  if (handles_ && started_) orbwander_fetch_release(handles_->id);
  handles_.reset();
}

void WebRequest::Send() {
  if (sent_) return;
  sent_ = true;
  std::string headerLines;
  for (const auto& [name, value] : headers_) {
    // A line break would end the header early: such a header is not sent.
    if (name.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      return Fail("header '" + name + "' holds a line break");
    }
    headerLines += name + "\n" + value + "\n";
  }
  handles_ = std::make_shared<Handles>();
  const int timeoutMs = static_cast<int>(timeoutSeconds_ * 1000.0);
  handles_->id = orbwander_fetch_start(url_.c_str(), method_.c_str(), headerLines.c_str(), body_.data(),
                                       static_cast<int>(body_.size()), timeoutMs > 0 ? timeoutMs : 1,
                                       static_cast<int>(kMaxResponseBytes));
  body_.clear();
  started_ = true;
}

bool WebRequest::Poll() {
  if (done_) return true;
  if (!handles_) return false;  // not sent yet
  const int id = handles_->id;
  if (!orbwander_fetch_done(id)) return false;
  responseCode_ = orbwander_fetch_status(id);
  response_.assign(static_cast<size_t>(orbwander_fetch_body_size(id)), '\0');
  if (!response_.empty()) orbwander_fetch_body(id, response_.data());
  const int errorSize = orbwander_fetch_error_size(id);
  std::string error(static_cast<size_t>(errorSize) + 1, '\0');
  orbwander_fetch_error(id, error.data(), errorSize + 1);
  error.resize(static_cast<size_t>(errorSize));
  error_ = std::move(error);
  orbwander_fetch_release(id);
  done_ = true;
  handles_.reset();
  return true;
}

}  // namespace engine
