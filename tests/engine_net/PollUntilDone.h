#pragma once

#include <chrono>
#include <thread>

#include "engine/net/WebRequest.h"

namespace orbwander::test {

// Polls as a frame loop would, a millisecond apart, until the request ends or `limit` passes.
inline bool PollUntilDone(engine::WebRequest& request, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!request.Poll()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace orbwander::test
