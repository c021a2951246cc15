#pragma once

#include <string>

namespace engine {

// Progress of something that finishes over several frames (a scene load). Sequences wait on
// it with `co_await operation`.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // True when it ended without doing its work (an unknown scene name).
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

  void SetProgress(float p) { progress_ = p < 0 ? 0 : (p > 1 ? 1 : p); }
  void Finish() {
    progress_ = 1;
    done_ = true;
  }
  void Fail(std::string reason) {
    error_ = std::move(reason);
    failed_ = true;
    done_ = true;
  }

 private:
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace engine
