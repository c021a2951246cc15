#include "engine/net/WebRequest.h"

#include <string>
#include <utility>

namespace engine {

// The same on every transport: a header named twice keeps its last value.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  for (auto& [n, v] : headers_) {
    if (n == name) {
      v = std::move(value);
      return;
    }
  }
  headers_.emplace_back(std::move(name), std::move(value));
}

}  // namespace engine
